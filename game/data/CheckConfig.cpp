#include "game/data/CheckConfig.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "game/data/ConfigCtl.h"

namespace tolvek {

int RunCheckConfig(const std::string& file) { return RunCheckConfig(file, std::cout, std::cerr); }

int RunCheckConfig(const std::string& file, std::ostream& out, std::ostream& err) {
  // A file named on the command line, not a packaged asset, so it is read directly.
  std::ifstream stream(file, std::ios::binary);
  std::ostringstream text;
  if (stream) text << stream.rdbuf();
  if (!stream || stream.bad()) {
    err << file << ": cannot be read\n";
    return 1;
  }
  const ConfigLoadResult result = ConfigCtl::Instance().LoadFromText(text.str(), file);
  if (!result.Ok()) {
    err << result.Error->Message() << "\n";
    return 1;
  }
  for (const auto& [table, rows] : ConfigCtl::Instance().TableRowCounts()) out << table << ": " << rows << "\n";
  return 0;
}

}  // namespace tolvek
