#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace engine::ui {

namespace {
// Walks the enabled groups from `object` up, stopping after one that ignores its parents; `visit` returns false to
// stop early.
template <class F>
void ForEachGroup(const GameObject& object, F visit) {
  for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
    for (CanvasGroup* g : t->GetGameObject().GetComponents<CanvasGroup>()) {
      if (!g->Enabled()) continue;
      if (!visit(*g)) return;
      if (g->IgnoreParentGroups) return;
    }
  }
}
}  // namespace

float CanvasGroup::AlphaOf(const GameObject& object) {
  float a = 1.f;
  ForEachGroup(object, [&](const CanvasGroup& g) {
    a *= g.Alpha;
    return true;
  });
  return a;
}

bool CanvasGroup::RaycastsAllowed(const GameObject& object) {
  bool allowed = true;
  ForEachGroup(object, [&](const CanvasGroup& g) {
    allowed = g.BlocksRaycasts;
    return allowed;
  });
  return allowed;
}

bool CanvasGroup::InteractionAllowed(const GameObject& object) {
  bool allowed = true;
  ForEachGroup(object, [&](const CanvasGroup& g) {
    allowed = g.Interactable;
    return allowed;
  });
  return allowed;
}

}  // namespace engine::ui
