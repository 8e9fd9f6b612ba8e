#pragma once

#include <string>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace tolvek {

// The floating name-and-description box of the innate grid and the skill list ("Text_Name", "Text_Desc"). Near the
// right edge it opens to the left: the box is mirrored and its texts mirrored back, so they read normally.
class DescPopup {
 public:
  static constexpr float C_HIDDEN_X = 100000.f;

  static void Show(engine::GameObject& box, engine::Transform& target, const std::string& name,
                   const std::string& desc);
  static void Update(engine::GameObject& box, const std::string& name, const std::string& desc);
  static void Hide(engine::GameObject& box);
  static bool IsMirrored(const engine::GameObject& box);
};

}  // namespace tolvek
