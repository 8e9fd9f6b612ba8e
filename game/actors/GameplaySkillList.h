#pragma once

#include <string>

#include "engine/core/Object.h"
#include "game/core/UIObject.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace tolvek {

// The skill-list pop-up of the HUD: every owned skill with its level, the four basic abilities, and a floating box
// with the name and description of the entry tapped.
class GameplaySkillList : public UIObject {
 public:
  static constexpr const char* KEY = "p_skill_list";
  static constexpr int C_COLUMNS = 4;

  engine::Weak<engine::GameObject> _skillNode;
  engine::Weak<engine::Transform> _skillList;
  engine::Weak<engine::GameObject> _skillDescNode;
  engine::Weak<engine::Transform> _defaultSkills;

  // The fixed name and description of a basic-ability entry ("1" to "4"); empty for any other name.
  static std::pair<std::string, std::string> DefaultSkillText(const std::string& childName);

  void ShowSkillDesc(engine::Transform& target, const std::string& name, const std::string& desc);
  void UpdateSkillDesc(const std::string& name, const std::string& desc);
  void HideSkillDesc();
  void Close();

  void Start() override;
};

}  // namespace tolvek
