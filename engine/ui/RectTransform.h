#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

class Canvas;

// The rectangle of a UI object, laid out inside its parent's rectangle by anchors, pivot, anchored position and
// size delta. The hierarchy is the object's Transform: the rectangle's pivot sits at the Transform's local
// position, which this component keeps in line with the anchors (see Sync).
//
// Units: an object's local units are those of its canvas (reference pixels); the root canvas scales them so that
// world coordinates of UI objects are screen pixels (origin bottom-left, y up). Setting an object's world position
// to a screen point therefore places its pivot there, and the anchored position follows.
//
// The anchored position is the offset of the pivot from the anchor reference point: the point at AnchorMin..
// AnchorMax (interpolated by the pivot when the anchors are apart) of the parent's rectangle. The size is the
// parent's size times (AnchorMax - AnchorMin) plus SizeDelta.
//
// @par Moves from outside
// Code (tweens, the joystick, damage numbers) often moves a UI object through its Transform. Such a move is taken
// over as a change of the anchored position the next time the layout is read, so both ways of moving agree; a
// setter of this class called after such a move wins over it.
class RectTransform : public Component {
 public:
  // The object's rect transform, added when it has none yet.
  static RectTransform& Of(GameObject& object);

  Vec2 AnchorMin() const { return _anchorMin; }
  Vec2 AnchorMax() const { return _anchorMax; }
  Vec2 Pivot() const { return _pivot; }
  Vec2 SizeDelta() const;
  Vec2 AnchoredPosition() const;
  void SetAnchorMin(Vec2 v);
  void SetAnchorMax(Vec2 v);
  void SetAnchors(Vec2 min, Vec2 max);
  // Keeps the anchored position, so the rectangle moves around its pivot.
  void SetPivot(Vec2 v);
  void SetSizeDelta(Vec2 v);
  void SetAnchoredPosition(Vec2 v);

  // Size of the rectangle in local units.
  Vec2 Size() const;
  // Keeps the anchors and sets SizeDelta so that the rectangle gets this size.
  void SetSize(Vec2 size);
  // The rectangle in local units, relative to the pivot: (-pivot × size, size).
  Rect LocalRect() const;

  // The rectangle's corners in screen pixels: bottom-left, top-left, top-right, bottom-right (of the local rect;
  // rotation and mirroring carry them along).
  std::array<Vec3, 4> WorldCorners() const;
  // Bounds of the corners in screen pixels.
  Rect ScreenRect() const;
  // Bounds in the root canvas's units, origin at the canvas's bottom-left corner (0..1080 × 0..1920 on a screen
  // of the reference shape).
  Rect CanvasRect() const;
  // Whether a screen point lies on the rectangle as drawn (rotation and scale included; a rectangle squashed to
  // nothing contains no point).
  bool ContainsScreenPoint(Vec2 screen) const;
  // A screen point in local units relative to the pivot.
  Vec2 ScreenToLocal(Vec2 screen) const;

  RectTransform* ParentRect() const;
  // The outermost enabled canvas above (or on) this object; null outside any canvas.
  Canvas* RootCanvas() const;

  // Brings the Transform's local position in line with the layout, for this object and its ancestors. Reads of
  // the layout do this themselves.
  void Sync() const;
  // Sync, then the same for every rectangle below this one (a parent's size decides its children's places).
  void SyncTree() const;

  // Lays the object out as soon as it wakes, so world positions read in Awake and Start are already right.
  void Awake() override { Sync(); }

 private:
  friend void RegisterUiComponents();
  // This object only, assuming the ancestors are in line already.
  void SyncSelf() const;
  void SyncChildren(const Transform& t) const;
  // Every rectangle from the top of `t`'s chain down to `t`, in that order.
  static void SyncChain(const Transform& t);
  Vec2 AnchorReference() const;
  Vec2 ParentSize() const;
  Vec2 ParentPivot() const;
  Canvas* DrivingCanvas() const;  // this object's canvas when it is a root canvas

  Vec2 _anchorMin{0.5f, 0.5f};
  Vec2 _anchorMax{0.5f, 0.5f};
  Vec2 _pivot{0.5f, 0.5f};
  mutable Vec2 _sizeDelta{100.f, 100.f};  // a root canvas writes its own
  // Layout state reconciled with the Transform on every sync: the anchored position is the truth unless the
  // Transform's local position was moved from outside since the last sync (then that move is taken over).
  mutable Vec2 _anchored;
  mutable Vec2 _appliedLocal;
  mutable bool _appliedValid = false;
  mutable bool _anchoredSet = false;  // SetAnchoredPosition since the last sync wins over the Transform
};

}  // namespace engine::ui
