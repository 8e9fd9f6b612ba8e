#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class GameObject;

// Position, rotation and scale of one object relative to its parent. The hierarchy lives here; the objects it links
// are owned by the engine. The world pose (position, rotation, lossy scale) is kept: a local change marks the
// subtree below for recomputation, and the next reader recomputes it once from the parent chain (the physics sync,
// the renderer and the cones read every pose every frame; most never move).
class Transform {
 public:
  explicit Transform(GameObject& owner) : _owner(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& GetGameObject() const { return _owner; }

  Vec3 LocalPosition() const { return _localPosition; }
  void SetLocalPosition(Vec3 p) { Set(_localPosition, p); }
  Quat LocalRotation() const { return _localRotation; }
  void SetLocalRotation(Quat q) { Set(_localRotation, q.Normalized()); }
  Vec3 LocalScale() const { return _localScale; }
  void SetLocalScale(Vec3 s) { Set(_localScale, s); }
  Vec3 LocalEulerAngles() const { return _localRotation.EulerAngles(); }
  void SetLocalEulerAngles(Vec3 degrees) { Set(_localRotation, Quat::Euler(degrees)); }

  Vec3 Position() const {
    if (_worldDirty) UpdateWorld();
    return _worldPosition;
  }
  void SetPosition(Vec3 world);
  Quat Rotation() const {
    if (_worldDirty) UpdateWorld();
    return _worldRotation;
  }
  void SetRotation(Quat world);
  Vec3 EulerAngles() const { return Rotation().EulerAngles(); }
  void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::Euler(degrees)); }
  Vec3 LossyScale() const {
    if (_worldDirty) UpdateWorld();
    return _lossyScale;
  }
  // Moves on whenever the world pose may have changed (this transform's or an ancestor's local values, or its
  // parent): a reader that keeps something made from the pose compares it to the value it saw then.
  uint32_t WorldVersion() const { return _worldVersion; }

  Vec3 Forward() const { return Rotation() * Vec3::Forward(); }
  Vec3 Right() const { return Rotation() * Vec3::Right(); }
  Vec3 Up() const { return Rotation() * Vec3::Up(); }
  // Turn so that forward points at `target` (world), keeping `up` as the up hint.
  void LookAt(Vec3 target, Vec3 up = Vec3::Up());

  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 TransformDirection(Vec3 local) const { return Rotation() * local; }

  Transform* Parent() const { return _parent; }
  // Re-parents this transform; with `worldPositionStays` the world pose is kept, otherwise the local one.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int ChildCount() const { return static_cast<int>(_children.size()); }
  Transform* GetChild(int index) const { return _children.at(static_cast<size_t>(index)); }
  const std::vector<Transform*>& Children() const { return _children; }
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling() { SetSiblingIndex(static_cast<int>(_parent ? _parent->_children.size() : 0)); }
  // Finds a descendant by a path of child names ("Panel/TextGold"), active or not.
  Transform* Find(std::string_view path) const;
  Transform* Root();
  bool IsChildOf(const Transform& other) const;

 private:
  friend class GameObject;
  friend class Engine;
  // Layouts write the same values again every frame; only a different one marks (a NaN always does).
  template <class V>
  void Set(V& field, V value) {
    const bool same = field == value;
    field = value;
    if (!same) Changed();
  }
  // A dirty transform's subtree is dirty too, so marking stops at the first transform already marked.
  void Changed() {
    if (_worldDirty) return;
    _worldDirty = true;
    ++_worldVersion;
    if (!_children.empty()) MarkChildrenDirty();
  }
  void MarkChildrenDirty();
  void UpdateWorld() const;

  GameObject& _owner;
  Transform* _parent = nullptr;
  std::vector<Transform*> _children;
  Vec3 _localPosition;
  Quat _localRotation;
  Vec3 _localScale = Vec3::One();
  // The world pose as of the last read, valid while `_worldDirty` is false (and then the parent's is valid too).
  mutable Vec3 _worldPosition;
  mutable Quat _worldRotation;
  mutable Vec3 _lossyScale = Vec3::One();
  mutable bool _worldDirty = true;
  uint32_t _worldVersion = 0;
};

}  // namespace engine
