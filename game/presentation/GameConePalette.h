#pragma once

#include "engine/core/Math.h"
#include "game/data/ConePalette.h"

namespace tolvek {

// The colours a monster's cones take in each state, in one palette.
struct ConeColors {
  engine::Color VisionIdle;     // the vision cone while it does not see the player
  engine::Color VisionSeeing;   // ... while it sees the player
  engine::Color HearingNormal;  // the hearing cone
  engine::Color HearingAlert;   // ... during high alertness
};

// What a cone's colour says; each palette gives every tone a colour.
enum class ConeTone { VisionIdle, VisionSeeing, HearingNormal, HearingAlert };

// The cone colours of the palette the player chose. The field of view colours its cones from Current(), so a
// change in the settings shows on the next colour it sets.
class GameConePalette {
 public:
  static ConeColors Colors(ConePalette palette);
  static ConeColors Current();
  static ConePalette CurrentPalette();
  static engine::Color ToneColor(ConePalette palette, ConeTone tone);
  // Relative luminance (sRGB, 0 to 1): how bright a colour looks regardless of its hue.
  static float Luminance(engine::Color c);
};

}  // namespace tolvek
