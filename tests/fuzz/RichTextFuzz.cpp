// Screen and description texts from arbitrary bytes: every byte of the input that is not a matched tag comes out as
// text, in order.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/ui/RichText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view markup(reinterpret_cast<const char*>(data), size);
  const auto runs = engine::ui::ParseRichText(markup, engine::Color{1, 1, 1, 1}, 20.f);
  size_t shown = 0;
  for (const auto& run : runs) {
    if (run.Text.empty()) __builtin_trap();  // empty runs are dropped
    shown += run.Text.size();
  }
  if (shown > size) __builtin_trap();  // tags are removed, nothing is added
  return 0;
}
