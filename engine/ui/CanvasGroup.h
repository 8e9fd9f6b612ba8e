#pragma once

#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

// Fades and gates a whole subtree: the alphas of nested groups multiply, and any group up the chain that does not
// block raycasts or is not interactable makes its subtree so. A group with IgnoreParentGroups ends the chain.
class CanvasGroup : public Component {
 public:
  float Alpha = 1.f;
  bool Interactable = true;
  bool BlocksRaycasts = true;
  bool IgnoreParentGroups = false;

  // Product of the alphas of the enabled groups on and above `object`.
  static float AlphaOf(const GameObject& object);
  static bool RaycastsAllowed(const GameObject& object);
  static bool InteractionAllowed(const GameObject& object);
};

}  // namespace engine::ui
