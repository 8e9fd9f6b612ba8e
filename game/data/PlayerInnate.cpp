/*
 * Builds an upgrade's description for one level: the value becomes highlighted text, plain or as a
 * percentage by its type, and fills the placeholder in Desc.
 */
#include "game/data/PlayerInnate.h"

#include "game/data/detail/ConfigFormat.h"

namespace tolvek {

std::string PlayerInnate::GetDesc(int32_t level) const {
  const float v = GetValue(level);
  std::string number(detail::kHighlightOpen);
  if (vType == ValueType::Fixed) {
    number += detail::GeneralNumberText(v);
    number += detail::kHighlightClose;
  } else {
    number += detail::PercentText(v);
    number += detail::kHighlightPercentClose;
  }
  return detail::FormatComposite(Desc, {number});
}

}  // namespace tolvek
