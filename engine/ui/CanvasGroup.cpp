#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace engine::ui {

namespace {
// Walks the enabled groups from `object` up, stopping after one that ignores its parents; `visit` returns false to
// stop early.
template <class F>
void ForEachGroup(const GameObject& object, F visit) {
  for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
    bool stop = false;
    t->GetGameObject().ForEachComponent<CanvasGroup>([&](CanvasGroup* g) {
      if (stop || !g->Enabled()) return;
      stop = !visit(*g) || g->IgnoreParentGroups;
    });
    if (stop) return;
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
