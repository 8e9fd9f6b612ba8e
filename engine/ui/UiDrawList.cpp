/*
 * Flattens the live canvases into one back-to-front list of graphics. Collect lays out each
 * enabled root canvas while gathering the groups, sorts the groups by effective order, then Walk
 * descends from each group's object and appends an item per graphic. Layout for the roots is
 * therefore done before a corner is read. Items hold raw pointers into the scene, so a list must
 * not outlive the objects it was built from.
 */
#include "engine/ui/UiDrawList.h"

#include <algorithm>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/detail/StableSort.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"

namespace engine::ui {

namespace {

// Must match the nested-canvas case in Collect: a canvas skipped by Walk but not gathered there
// would vanish, and one gathered but not skipped would be drawn twice.
bool StartsOwnGroup(const GameObject& go) {
  const Canvas* c = go.GetComponent<Canvas>();
  return c && c->Enabled() && c->OverrideSorting && !c->IsRootCanvas();
}

void Walk(const GameObject& go, const Canvas& group, int order, float scale, bool includeInvisible,
          std::vector<UiDrawItem>& out) {
  if (!go.ActiveInHierarchy()) return;
  const Shadow* shadow = go.GetComponent<Shadow>();
  if (shadow && !shadow->Enabled()) shadow = nullptr;
  go.ForEachComponent<Graphic>([&](Graphic* g) {
    if (!g->Enabled()) return;
    UiDrawItem item;
    item.Color = g->DrawColor();
    if (!includeInvisible && item.Color.a <= 0.f) return;
    item.Source = g;
    item.SortingCanvas = &group;
    item.SortOrder = order;
    item.Corners = g->Rect().WorldCorners();
    item.Scale = scale;
    item.ShadowEffect = shadow;
    out.push_back(item);
  });
  for (const Transform* child : go.GetTransform().Children()) {
    const GameObject& c = child->GetGameObject();
    // Only children are tested, so a nested group's own object still gets walked when Collect
    // starts from it.
    if (StartsOwnGroup(c)) continue;
    Walk(c, group, order, scale, includeInvisible, out);
  }
}

}  // namespace

std::vector<UiDrawItem> UiDrawList::Build(Engine& engine, bool includeInvisible) {
  UiDrawList list;
  list.Collect(engine, includeInvisible);
  // A member is not moved out implicitly on return; without std::move the whole vector would be
  // copied.
  return std::move(list._items);
}

const std::vector<UiDrawItem>& UiDrawList::Collect(Engine& engine, bool includeInvisible) {
  std::vector<Canvas*>& groups = _groups;
  groups.clear();
  for (Canvas* c : engine.Enabled<Canvas>()) {
    if (c->IsRootCanvas()) {
      c->UpdateLayout();
      groups.push_back(c);
    } else if (c->OverrideSorting) {
      groups.push_back(c);
    }
  }
  detail::StableSortSmall(groups.begin(), groups.end(),
                          [](Canvas* a, Canvas* b) { return a->EffectiveSortOrder() < b->EffectiveSortOrder(); });
  std::vector<UiDrawItem>& out = _items;
  out.clear();
  for (Canvas* c : groups)
    Walk(c->GetGameObject(), *c, c->EffectiveSortOrder(), c->ScaleFactor(), includeInvisible, out);
  return out;
}

}  // namespace engine::ui
