#pragma once

#include <string>

namespace tolvek {

// One level of a skill: its display name and strength. Value is a fraction for every kind but Shadowstep, whose
// Value is a whole count of dash-kills.
struct LevelSkillValue {
  std::string Name;
  float Value = 0.f;
};

}  // namespace tolvek
