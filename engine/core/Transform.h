#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class GameObject;

// Position, rotation and scale of one object relative to its parent. The hierarchy lives here; the objects it links
// are owned by the engine. World values are computed from the parent chain on demand (maps are small and shallow).
class Transform {
 public:
  explicit Transform(GameObject& owner) : _owner(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& GetGameObject() const { return _owner; }

  Vec3 LocalPosition() const { return _localPosition; }
  void SetLocalPosition(Vec3 p) { _localPosition = p; }
  Quat LocalRotation() const { return _localRotation; }
  void SetLocalRotation(Quat q) { _localRotation = q.Normalized(); }
  Vec3 LocalScale() const { return _localScale; }
  void SetLocalScale(Vec3 s) { _localScale = s; }
  Vec3 LocalEulerAngles() const { return _localRotation.EulerAngles(); }
  void SetLocalEulerAngles(Vec3 degrees) { _localRotation = Quat::Euler(degrees); }

  Vec3 Position() const;
  void SetPosition(Vec3 world);
  Quat Rotation() const;
  void SetRotation(Quat world);
  Vec3 EulerAngles() const { return Rotation().EulerAngles(); }
  void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::Euler(degrees)); }
  Vec3 LossyScale() const;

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
  GameObject& _owner;
  Transform* _parent = nullptr;
  std::vector<Transform*> _children;
  Vec3 _localPosition;
  Quat _localRotation;
  Vec3 _localScale = Vec3::One();
};

}  // namespace engine
