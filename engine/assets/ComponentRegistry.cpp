/*
 * Holds the shared component registry and the helpers that turn JSON field values into colours and
 * object references. Both helpers return an empty text on success and write their output only
 * then.
 */
#include "engine/assets/ComponentRegistry.h"

#include <cctype>

#include "engine/assets/JsonValueText.h"

namespace engine {

// Built on first call, so code running during static initialisation can use it whatever the file
// order.
ComponentRegistry& ComponentRegistry::Global() {
  static ComponentRegistry registry;
  return registry;
}

namespace detail {

std::string ParseHexColor(const std::string& text, Color& out) {
  auto bad = [&] { return "expected a colour \"#rrggbb\" or \"#rrggbbaa\", found \"" + text + "\""; };
  if (text.size() != 7 && text.size() != 9) return bad();
  if (text[0] != '#') return bad();
  float c[4] = {1, 1, 1, 1};
  // One pass per pair of digits: "#ff8000" gives 1, 128/255 and 0, and alpha keeps its preset 1.
  for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
    int v = 0;
    for (size_t k = 0; k < 2; ++k) {
      char ch = static_cast<char>(std::tolower(static_cast<unsigned char>(text[1 + i * 2 + k])));
      int d = (ch >= '0' && ch <= '9') ? ch - '0' : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10 : -1;
      if (d < 0) return bad();
      v = v * 16 + d;
    }
    c[i] = static_cast<float>(v) / 255.f;
  }
  out = {c[0], c[1], c[2], c[3]};
  return {};
}

std::string ReadRefPath(const nlohmann::json& j, std::string& path) {
  if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string()) {
    return "expected a reference {\"ref\": \"Path/To/Object\"}, found " + JsonValueText(j);
  }
  path = j["ref"].get<std::string>();
  return {};
}

}  // namespace detail
}  // namespace engine
