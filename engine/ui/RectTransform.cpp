/*
 * Lays rectangles out by anchors and keeps each one's Transform in agreement with that layout.
 * Size and reference point are computed afresh from the direct parent, while SyncSelf reconciles
 * the stored anchored position with the Transform's local position and writes the result back.
 * Syncing runs from the top down, because a child's place depends on its parent. Setters sync,
 * change a field, then sync the subtree; corner and point conversions sync before going through
 * the Transform. The fields that syncing updates are mutable, so const reads can move Transforms.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

namespace {
Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
Vec2 Xy(Vec3 v) { return {v.x, v.y}; }
}  // namespace

RectTransform& RectTransform::Of(GameObject& object) {
  if (auto* rt = object.GetComponent<RectTransform>()) return *rt;
  return *object.AddComponent<RectTransform>();
}

// Looks at the direct parent alone: below a plain object, ParentSize and ParentPivot fall back to
// zero.
RectTransform* RectTransform::ParentRect() const {
  Transform* p = GetTransform().Parent();
  return p ? p->GetGameObject().GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::RootCanvas() const {
  Canvas* found = nullptr;
  for (const Transform* t = &GetTransform(); t; t = t->Parent()) {
    Canvas* c = t->GetGameObject().GetComponent<Canvas>();
    // Later matches overwrite earlier ones, so the outermost enabled canvas remains.
    if (c && c->Enabled()) found = c;
  }
  return found;
}

Canvas* RectTransform::DrivingCanvas() const {
  Canvas* c = GetGameObject().GetComponent<Canvas>();
  return c && c->Enabled() && c->IsRootCanvas() ? c : nullptr;
}

Vec2 RectTransform::ParentSize() const {
  RectTransform* p = ParentRect();
  return p ? p->Size() : Vec2{};
}

Vec2 RectTransform::ParentPivot() const {
  RectTransform* p = ParentRect();
  return p ? p->Pivot() : Vec2{};
}

Vec2 RectTransform::AnchorReference() const {
  Vec2 ps = ParentSize();
  Vec2 parentMin = -Mul(ParentPivot(), ps);
  // For a parent 200 wide with pivot 0.5, parentMin.x is -100; anchors 0 and 1 with own pivot 0.5
  // give anchor 0.5, hence a reference x of 0.
  Vec2 anchor = _anchorMin + Mul(_anchorMax - _anchorMin, _pivot);
  return parentMin + Mul(ps, anchor);
}

Vec2 RectTransform::Size() const {
  if (Canvas* c = DrivingCanvas()) return c->CanvasSize();
  return Mul(ParentSize(), _anchorMax - _anchorMin) + _sizeDelta;
}

Vec2 RectTransform::SizeDelta() const {
  if (Canvas* c = DrivingCanvas()) return c->CanvasSize();
  return _sizeDelta;
}

Rect RectTransform::LocalRect() const {
  Vec2 s = Size();
  Vec2 min = -Mul(_pivot, s);
  return {min.x, min.y, s.x, s.y};
}

void RectTransform::SyncSelf() const {
  Transform& t = GetTransform();
  if (Canvas* c = DrivingCanvas()) {
    // The root canvas covers the screen: its world units are screen pixels scaled by the canvas scale.
    Vec2 screen = c->ScreenSize();
    float f = c->ScaleFactor();
    _sizeDelta = screen / f;
    Transform* parent = t.Parent();
    Vec3 ps = parent ? parent->LossyScale() : Vec3::One();
    // Cancels the parent's scale so that the world scale becomes f; a parent scale near zero
    // leaves the value undivided.
    auto div = [](float v, float s) { return std::fabs(s) > 1e-12f ? v / s : v; };
    t.SetLocalScale({div(f, ps.x), div(f, ps.y), div(1.f, ps.z)});
    t.SetPosition({_pivot.x * screen.x, _pivot.y * screen.y, 0.f});
    // Recorded so that this placement does not count as an outside move if the canvas later stops
    // driving the rectangle.
    _appliedLocal = Xy(t.LocalPosition());
    _appliedValid = true;
    _anchoredSet = false;
    return;
  }
  Vec3 local = t.LocalPosition();
  Vec2 ref = AnchorReference();
  if (!_anchoredSet) {
    // The first sync has no earlier position to compare with, so the Transform's current place
    // becomes the anchored position.
    if (!_appliedValid) {
      _anchored = Xy(local) - ref;
    } else if (local.x != _appliedLocal.x || local.y != _appliedLocal.y) {
      // Adds the difference only: applied x 10 and found x 25 raise the anchored x by 15.
      _anchored += Xy(local) - _appliedLocal;
    }
  }
  _anchoredSet = false;
  // A parent's resize changes ref but not local, so an unmoved rectangle keeps its offset and
  // follows its anchors.
  Vec2 want = ref + _anchored;
  t.SetLocalPosition({want.x, want.y, local.z});
  _appliedLocal = want;
  _appliedValid = true;
}

void RectTransform::Sync() const {
  // Top-down: a rectangle's place depends on its parent's size and pivot only, but the parent's own pending
  // outside moves must be taken over before anything below reads it.
  // Recursive rather than a list of the chain: every graphic syncs each frame it is drawn.
  SyncChain(GetTransform());
}

void RectTransform::SyncChain(const Transform& t) {
  if (const Transform* parent = t.Parent()) SyncChain(*parent);
  if (auto* rt = t.GetGameObject().GetComponent<RectTransform>()) rt->SyncSelf();
}

void RectTransform::SyncChildren(const Transform& t) const {
  for (Transform* child : t.Children()) {
    if (auto* rt = child->GetGameObject().GetComponent<RectTransform>()) {
      rt->SyncSelf();
      rt->SyncChildren(*child);
    } else {
      // Rectangles may still sit below a plain object, so the walk goes on through it.
      SyncChildren(*child);
    }
  }
}

void RectTransform::SyncTree() const {
  Sync();
  SyncChildren(GetTransform());
}

Vec2 RectTransform::AnchoredPosition() const {
  Sync();
  return _anchored;
}

// Setters first take over any outside move under the old layout, then change it and lay the subtree out again.
void RectTransform::SetAnchorMin(Vec2 v) {
  Sync();
  _anchorMin = v;
  SyncTree();
}

void RectTransform::SetAnchorMax(Vec2 v) {
  Sync();
  _anchorMax = v;
  SyncTree();
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
  Sync();
  _anchorMin = min;
  _anchorMax = max;
  SyncTree();
}

void RectTransform::SetPivot(Vec2 v) {
  Sync();
  _pivot = v;
  SyncTree();
}

void RectTransform::SetSizeDelta(Vec2 v) {
  Sync();
  _sizeDelta = v;
  SyncTree();
}

void RectTransform::SetSize(Vec2 size) {
  Sync();
  // Inverts Size(): under a parent 200 wide with anchors 0 and 1, asking for 150 stores -50.
  _sizeDelta = size - Mul(ParentSize(), _anchorMax - _anchorMin);
  SyncTree();
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
  Sync();
  _anchored = v;
  _anchoredSet = true;
  SyncTree();
}

std::array<Vec3, 4> RectTransform::WorldCorners() const {
  Sync();
  Rect r = LocalRect();
  const Transform& t = GetTransform();
  return {t.TransformPoint({r.x, r.y, 0.f}), t.TransformPoint({r.x, r.y + r.height, 0.f}),
          t.TransformPoint({r.x + r.width, r.y + r.height, 0.f}), t.TransformPoint({r.x + r.width, r.y, 0.f})};
}

Rect RectTransform::ScreenRect() const {
  auto c = WorldCorners();
  Vec2 min{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
  Vec2 max{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
  for (const Vec3& p : c) {
    min = {std::min(min.x, p.x), std::min(min.y, p.y)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y)};
  }
  return Rect::FromMinMax(min, max);
}

Rect RectTransform::CanvasRect() const {
  Rect s = ScreenRect();
  Canvas* root = RootCanvas();
  float f = root ? root->ScaleFactor() : 1.f;
  return {s.x / f, s.y / f, s.width / f, s.height / f};
}

Vec2 RectTransform::ScreenToLocal(Vec2 screen) const {
  Sync();
  const Transform& t = GetTransform();
  // A screen point has no depth, so it borrows the pivot's world z before the inverse transform.
  return Xy(t.InverseTransformPoint({screen.x, screen.y, t.Position().z}));
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
  Vec3 s = GetTransform().LossyScale();
  // A scale this close to zero cannot be inverted usefully, so it is rejected before
  // ScreenToLocal.
  if (std::fabs(s.x) < 1e-9f || std::fabs(s.y) < 1e-9f) return false;
  Rect r = LocalRect();
  // Contains includes the edges, so an empty rectangle would otherwise still hit at its own
  // corner.
  if (r.width <= 0 || r.height <= 0) return false;
  return r.Contains(ScreenToLocal(screen));
}

}  // namespace engine::ui
