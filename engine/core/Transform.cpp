/*
 * Keeps world poses in step with the local values and edits the parent and child links. World
 * setters convert their input to a local value, which marks the subtree dirty if it differs; the
 * next pose read goes through UpdateWorld, which refreshes the parent first. The point conversions
 * walk the chain's local values instead and leave the kept pose alone. Re-parenting reads the
 * world pose before relinking, since afterwards the same calls answer for the new parent.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cassert>

#include "engine/core/GameObject.h"

namespace engine {

void Transform::MarkChildrenDirty() {
  // Recursive, without a list to fill: a moving monster marks its bones every frame.
  for (Transform* child : _children) child->Changed();
}

void Transform::UpdateWorld() const {
  // The same sums as walking the chain on each read, so a kept pose equals the one it replaces bit for bit.
  if (_parent) {
    // The parent's rotation and scale are read below as plain fields, so it must be fresh first;
    // the recursion climbs until it meets a clean ancestor or the root.
    if (_parent->_worldDirty) _parent->UpdateWorld();
    _worldPosition = _parent->TransformPoint(_localPosition);
    _worldRotation = (_parent->_worldRotation * _localRotation).Normalized();
    _lossyScale = Vec3::Scale(_parent->_lossyScale, _localScale);
  } else {
    _worldPosition = _localPosition;
    _worldRotation = _localRotation;
    _lossyScale = _localScale;
  }
  _worldDirty = false;
}

void Transform::SetPosition(Vec3 world) {
  Set(_localPosition, _parent ? _parent->InverseTransformPoint(world) : world);
}

void Transform::SetRotation(Quat world) {
  // Takes the parent's turn off: under a parent at yaw 90, a world yaw of 120 is stored as local
  // 30.
  Set(_localRotation, (_parent ? _parent->Rotation().Inverse() * world : world).Normalized());
}

void Transform::LookAt(Vec3 target, Vec3 up) {
  Vec3 dir = target - Position();
  // Closer than a millionth of a unit there is no usable direction, so the rotation stays.
  if (dir.SqrLength() < 1e-12f) return;
  SetRotation(Quat::LookRotation(dir, up));
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  Vec3 p = _localRotation * Vec3::Scale(_localScale, local) + _localPosition;
  return _parent ? _parent->TransformPoint(p) : p;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  Vec3 p = _parent ? _parent->InverseTransformPoint(world) : world;
  // Undoes TransformPoint in reverse order: ancestors, translation, rotation, then scale. An axis
  // scaled to zero has no inverse and yields 0 instead of infinity.
  Vec3 r = _localRotation.Inverse() * (p - _localPosition);
  auto safeDiv = [](float v, float s) { return std::fabs(s) > 1e-12f ? v / s : 0.f; };
  return {safeDiv(r.x, _localScale.x), safeDiv(r.y, _localScale.y), safeDiv(r.z, _localScale.z)};
}

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->_parent) {
    if (t == &other) return true;
  }
  return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == _parent) return;
  assert((!parent || !parent->IsChildOf(*this)) && "SetParent: a transform cannot become its own descendant");
  Vec3 pos = Position();
  Quat rot = Rotation();
  Vec3 scale = LossyScale();
  const bool wasActive = _owner.ActiveInHierarchy();
  Scene* formerScene = _owner.GetScene();
  GameObject* oldRootOwner = nullptr;
  if (_parent) {
    auto& siblings = _parent->_children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  } else {
    oldRootOwner = &_owner;
  }
  _parent = parent;
  if (parent) parent->_children.push_back(this);
  // The pose reads above left this transform clean, so the mark is not cut short and reaches the
  // children.
  Changed();
  _owner.OnParentChanged(oldRootOwner != nullptr, formerScene);
  if (worldPositionStays) {
    SetPosition(pos);
    SetRotation(rot);
    Vec3 ps = parent ? parent->LossyScale() : Vec3::One();
    // World scale 2 under a parent of scale 4 becomes local 0.5; on an axis where the parent's
    // scale is zero, the world value itself is kept.
    auto safeDiv = [](float v, float s) { return std::fabs(s) > 1e-12f ? v / s : v; };
    SetLocalScale({safeDiv(scale.x, ps.x), safeDiv(scale.y, ps.y), safeDiv(scale.z, ps.z)});
  }
  // Moving under a parent of the other activity is a (de)activation of this subtree: without it, a pooled object
  // parked under a hidden holder never wakes when moved out, and one moved under it keeps its tasks running.
  if (_owner.ActiveInHierarchy() != wasActive) _owner.PropagateActive(!wasActive);
}

int Transform::SiblingIndex() const {
  if (!_parent) return _owner.RootIndex();
  auto& s = _parent->_children;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!_parent) return;
  auto& s = _parent->_children;
  s.erase(std::find(s.begin(), s.end(), this));
  // Clamped after the erase, so the index counts the other siblings: moving A to 2 in A, B, C
  // gives B, C, A, and 3 ends up the same.
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, this);
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    // "Panel/TextGold" leaves "TextGold" for the next round. The first child of a matching name is
    // taken without backtracking to a namesake, and an empty path returns this transform.
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    const Transform* next = nullptr;
    for (Transform* c : current->_children) {
      if (c->_owner.Name() == name) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
  }
  return const_cast<Transform*>(current);
}

Transform* Transform::Root() {
  Transform* t = this;
  while (t->_parent) t = t->_parent;
  return t;
}

}  // namespace engine
