#include "game/screens/InnateStyle.h"

namespace tolvek {

InnateStyle InnateStyle::ForGrid(InnateQuality quality) {
  switch (quality) {
    case InnateQuality::Legend:
      return {"youxi_108", "f38bff", "fbd6ff"};
    case InnateQuality::HighLevel:
      return {"youxi_107", "85d0ff", "daedff"};
    case InnateQuality::Normal:
      return {"", "66e088", "c6ffd6"};
  }
  return {};
}

InnateStyle InnateStyle::ForResult(InnateQuality quality) {
  // The result pop-up dresses the rare qualities as the grid does; only a normal innate gets a frame of its own.
  if (quality == InnateQuality::Normal) return {"youxi_92", "bbc6d1", "e3effa"};
  return ForGrid(quality);
}

std::string InnateStyle::LevelLabel(const std::string& level) const {
  if (First.empty()) return {};
  return "<color=#" + First + ">Level</color>\n<color=#" + Second + "><size=26>" + level + "</size></color>";
}

}  // namespace tolvek
