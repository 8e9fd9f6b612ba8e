#include "engine/physics/PhysicsWorld.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/detail/ShapeMath.h"

namespace engine {

namespace {

// Rays asked for "forever" still need an end point.
constexpr float kMaxRayLength = 1.0e5f;
// Bullet keeps contact points a little apart as well; only these count as touching.
constexpr btScalar kTouchDistance = 1e-5;
// Below this many bodies a ray tests each body's box instead of walking the broadphase tree.
constexpr int kBruteForceRayBodies = 64;

btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }

// The broadphase tree corrupts memory on non-finite or vast boxes. Content is checked when it loads; a volume made
// in code (or blown up by a scale) is held within this reach instead, so the world survives it.
constexpr float kReach = 1.0e6f;
detail::ShapePose Tame(detail::ShapePose p) {
  auto tame = [](float& v, float lo) { v = std::isfinite(v) ? std::clamp(v, lo, kReach) : 0.f; };
  for (float* v : {&p.position.x, &p.position.y, &p.position.z}) tame(*v, -kReach);
  for (float* v : {&p.half.x, &p.half.y, &p.half.z}) tame(*v, 0.f);
  if (!(std::isfinite(p.rotation.x) && std::isfinite(p.rotation.y) && std::isfinite(p.rotation.z) &&
        std::isfinite(p.rotation.w))) {
    p.rotation = Quat::Identity();
  }
  return p;
}

bool LayerIn(const Collider& c, uint32_t mask) {
  int layer = c.GetGameObject().Layer();
  return layer >= 0 && layer < 32 && ((mask >> layer) & 1u) != 0;
}

}  // namespace

struct PhysicsWorld::Impl {
  struct Body {
    Collider* collider = nullptr;
    detail::ShapePose pose;
    Bounds bounds;  // of the synced pose
    bool trigger = false;
    bool moved = true;  // since the last contact pass
    std::unique_ptr<btCollisionShape> shape;
    btCollisionObject object;
  };

  // Admits into the pair cache only pairs that can produce a trigger contact.
  struct TriggerPairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
      auto* ba = static_cast<Body*>(static_cast<btCollisionObject*>(a->m_clientObject)->getUserPointer());
      auto* bb = static_cast<Body*>(static_cast<btCollisionObject*>(b->m_clientObject)->getUserPointer());
      return ba && bb && (ba->trigger || bb->trigger);
    }
  };

  Engine& engine;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &config};
  TriggerPairFilter filter;
  std::vector<std::unique_ptr<Body>> slots;
  std::vector<int> freeSlots;
  uint64_t nextOrder = 1;
  int count = 0;
  int addedSinceBalance = 0;
  // Pairs touching at the last contact pass, by (lower order, higher order).
  std::vector<std::pair<uint64_t, uint64_t>> touching;

  // A pair whose bodies both stood still keeps the contact state it had: no need to measure it again.
  static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    auto* a = static_cast<Body*>(static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject)->getUserPointer());
    auto* b = static_cast<Body*>(static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject)->getUserPointer());
    if (pair.m_algorithm && a && b && !a->moved && !b->moved) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
  }

  explicit Impl(Engine& e) : engine(e) {
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    dispatcher.setNearCallback(&NearCallback);
    world.setForceUpdateAllAabbs(false);
  }
  ~Impl() {
    for (auto& b : slots) {
      if (!b) continue;
      world.removeCollisionObject(&b->object);
      b->collider->_world = nullptr;
      b->collider->_slot = -1;
    }
  }

  static std::unique_ptr<btCollisionShape> MakeShape(const detail::ShapePose& p) {
    auto clampHalf = [](double v) { return std::max(v, 1e-4); };
    switch (p.kind) {
      case ColliderShape::Box: {
        btVector3 h(clampHalf(p.half.x), clampHalf(p.half.y), clampHalf(p.half.z));
        auto box = std::make_unique<btBoxShape>(h);
        // The default margin is carved out of the box; thin floors need a smaller one.
        box->setMargin(std::min<btScalar>(0.04, h.minAxis() == 0 ? h.x() : h[h.minAxis()] * 0.5));
        return box;
      }
      case ColliderShape::Sphere:
        return std::make_unique<btSphereShape>(clampHalf(p.half.x));
      case ColliderShape::Capsule: {
        double r = clampHalf(detail::Axis(p.half, (p.axis + 1) % 3));
        double cyl = std::max(0.0, 2.0 * detail::Axis(p.half, p.axis) - 2.0 * r);
        if (p.axis == 0) return std::make_unique<btCapsuleShapeX>(r, cyl);
        if (p.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cyl);
        return std::make_unique<btCapsuleShape>(r, cyl);
      }
    }
    return nullptr;
  }

  static void Place(Body& b) {
    btTransform t;
    t.setIdentity();
    t.setOrigin(ToBt(b.pose.position));
    t.setRotation(ToBt(b.pose.rotation));
    b.object.setWorldTransform(t);
  }

  void Insert(Body& b) {
    b.object.setUserPointer(&b);
    world.addCollisionObject(&b.object);
  }

  // Brings one body in line with its collider; true when it moved or changed.
  bool Sync(Body& b) {
    Collider& c = *b.collider;
    detail::ShapePose pose = Tame(detail::PoseOf(c, c.WorldHalfExtents()));
    bool trigger = c.IsTrigger;
    if (pose == b.pose && trigger == b.trigger && b.shape) return false;
    bool reshape = !b.shape || pose.kind != b.pose.kind || pose.axis != b.pose.axis || !(pose.half == b.pose.half);
    bool refilter = trigger != b.trigger;
    if ((reshape || refilter) && b.shape) world.removeCollisionObject(&b.object);
    bool wasIn = b.shape && !(reshape || refilter);
    b.pose = pose;
    b.bounds = detail::BoundsOf(pose);
    b.trigger = trigger;
    if (reshape) {
      b.shape = MakeShape(pose);
      b.object.setCollisionShape(b.shape.get());
    }
    Place(b);
    b.moved = true;
    if (wasIn) {
      world.updateSingleAabb(&b.object);
    } else {
      Insert(b);
    }
    return true;
  }

  void ForgetPairsOf(uint64_t order) {
    std::erase_if(touching, [order](auto& p) { return p.first == order || p.second == order; });
  }

  bool Accept(const Body& b, uint32_t mask, QueryTriggerInteraction triggers) const {
    if (b.trigger && triggers == QueryTriggerInteraction::Ignore) return false;
    return LayerIn(*b.collider, mask);
  }
};

PhysicsWorld::PhysicsWorld(Engine& engine) : _impl(std::make_unique<Impl>(engine)) {
  for (Collider* c : engine.FindObjectsOfType<Collider>()) Add(*c);
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::OnStage(FrameStage stage) {
  if (stage == FrameStage::Physics) DispatchTriggerContacts();
}

int PhysicsWorld::BodyCount() const { return _impl->count; }

void PhysicsWorld::Add(Collider& collider) {
  if (collider._world == this) return;
  if (collider._world) collider._world->Remove(collider);
  Impl& m = *_impl;
  if (collider._order == 0) collider._order = m.nextOrder++;
  int slot;
  if (!m.freeSlots.empty()) {
    slot = m.freeSlots.back();
    m.freeSlots.pop_back();
  } else {
    slot = static_cast<int>(m.slots.size());
    m.slots.emplace_back();
  }
  auto body = std::make_unique<Impl::Body>();
  body->collider = &collider;
  m.Sync(*body);
  m.slots[static_cast<size_t>(slot)] = std::move(body);
  collider._world = this;
  collider._slot = slot;
  ++m.count;
  ++m.addedSinceBalance;
}

void PhysicsWorld::Remove(Collider& collider) {
  if (collider._world != this) return;
  Impl& m = *_impl;
  auto& body = m.slots[static_cast<size_t>(collider._slot)];
  m.world.removeCollisionObject(&body->object);
  body.reset();
  m.freeSlots.push_back(collider._slot);
  m.ForgetPairsOf(collider._order);
  collider._world = nullptr;
  collider._slot = -1;
  --m.count;
}

void PhysicsWorld::SyncTransforms() {
  Impl& m = *_impl;
  for (auto& b : m.slots) {
    if (b) m.Sync(*b);
  }
  // A scene's worth of colliders inserted one by one leaves the broadphase tree lopsided; rebalancing costs about a
  // millisecond, so only after a load.
  if (m.addedSinceBalance >= 32) {
    m.broadphase.optimize();
    m.addedSinceBalance = 0;
  }
}

void PhysicsWorld::DispatchTriggerContacts() {
  Impl& m = *_impl;
  SyncTransforms();
  m.world.computeOverlappingPairs();
  m.dispatcher.dispatchAllCollisionPairs(m.broadphase.getOverlappingPairCache(), m.world.getDispatchInfo(),
                                         &m.dispatcher);
  for (auto& b : m.slots) {
    if (b) b->moved = false;
  }

  struct Contact {
    uint64_t lo, hi;
    Weak<Collider> a, b;
  };
  std::vector<std::pair<uint64_t, uint64_t>> now;
  std::vector<Contact> began;
  for (int i = 0; i < m.dispatcher.getNumManifolds(); ++i) {
    btPersistentManifold* manifold = m.dispatcher.getManifoldByIndexInternal(i);
    bool touch = false;
    for (int k = 0; k < manifold->getNumContacts() && !touch; ++k) {
      touch = manifold->getContactPoint(k).getDistance() <= kTouchDistance;
    }
    if (!touch) continue;
    auto* ba = static_cast<Impl::Body*>(manifold->getBody0()->getUserPointer());
    auto* bb = static_cast<Impl::Body*>(manifold->getBody1()->getUserPointer());
    if (!ba || !bb || (!ba->trigger && !bb->trigger)) continue;
    Collider* ca = ba->collider;
    Collider* cb = bb->collider;
    // Volumes of one object do not report each other.
    if (&ca->GetGameObject() == &cb->GetGameObject()) continue;
    if (ca->_order > cb->_order) std::swap(ca, cb);
    std::pair<uint64_t, uint64_t> key{ca->_order, cb->_order};
    now.push_back(key);
    if (!std::binary_search(m.touching.begin(), m.touching.end(), key))
      began.push_back({key.first, key.second, ca, cb});
  }
  std::sort(now.begin(), now.end());
  now.erase(std::unique(now.begin(), now.end()), now.end());
  m.touching = std::move(now);
  std::sort(began.begin(), began.end(),
            [](const Contact& x, const Contact& y) { return std::pair(x.lo, x.hi) < std::pair(y.lo, y.hi); });

  // A hook may disable or destroy either collider; a contact whose collider left the world is not reported further.
  auto inWorld = [this](const Weak<Collider>& c) { return c && c->_world == this; };
  auto notify = [&](const Weak<Collider>& self, const Weak<Collider>& other) {
    std::vector<Weak<Component>> comps;
    for (auto& c : self->GetGameObject().Components()) comps.emplace_back(c.get());
    for (auto& c : comps) {
      if (!inWorld(self) || !inWorld(other)) return;
      if (c && c->IsActiveAndEnabled()) c->OnTriggerEnter(*other);
    }
  };
  for (auto& contact : began) {
    if (!inWorld(contact.a) || !inWorld(contact.b)) continue;
    notify(contact.a, contact.b);
    if (!inWorld(contact.a) || !inWorld(contact.b)) continue;
    notify(contact.b, contact.a);
  }
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 center, float radius, uint32_t layerMask,
                                                   QueryTriggerInteraction triggers) const {
  std::vector<Collider*> out;
  OverlapSphere(center, radius, layerMask, triggers, out);
  return out;
}

void PhysicsWorld::OverlapSphere(Vec3 center, float radius, uint32_t layerMask, QueryTriggerInteraction triggers,
                                 std::vector<Collider*>& out) const {
  out.clear();
  if (!center.IsFinite() || !std::isfinite(radius) || radius < 0.f) return;
  Impl& m = *_impl;

  // The broadphase proposes what the sphere's box reaches; the exact test below settles it. A sphere against a
  // box, sphere or capsule has a closed form, which is both exact and far cheaper than the general solver.
  struct Candidates : btBroadphaseAabbCallback {
    const Impl* impl;
    uint32_t mask;
    QueryTriggerInteraction triggers;
    Vec3 center;
    float radius;
    std::vector<Collider*>* found;
    bool process(const btBroadphaseProxy* proxy) override {
      auto* b =
          static_cast<const Impl::Body*>(static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
      if (b && impl->Accept(*b, mask, triggers) && detail::SphereTouches(b->pose, center, radius)) {
        found->push_back(b->collider);
      }
      return true;
    }
  } cb;
  cb.impl = &m;
  cb.mask = layerMask;
  cb.triggers = triggers;
  cb.center = center;
  cb.radius = radius;
  cb.found = &out;
  btVector3 r(radius, radius, radius);
  m.broadphase.aabbTest(ToBt(center) - r, ToBt(center) + r, cb);

  std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) { return a->_order < b->_order; });
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, RaycastHit* hit,
                           QueryTriggerInteraction triggers) const {
  if (!origin.IsFinite() || !direction.IsFinite() || std::isnan(maxDistance) || maxDistance < 0.f) return false;
  Vec3 dir = direction.Normalized();
  if (dir.SqrLength() == 0.f) return false;
  float length = std::min(maxDistance, kMaxRayLength);
  Impl& m = *_impl;

  // The broadphase walks the colliders whose boxes the ray crosses; each is then cut exactly, and the nearest hit so
  // far shortens the ray for the rest of the walk.
  struct Walk : btBroadphaseRayCallback {
    const Impl* impl;
    uint32_t mask;
    QueryTriggerInteraction triggers;
    Vec3 origin, dir;
    float best;
    Vec3 normal;
    const Impl::Body* hit = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
      auto* b =
          static_cast<const Impl::Body*>(static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
      if (b) Consider(*b);
      return true;
    }
    void Consider(const Impl::Body& body) {
      const Impl::Body* b = &body;
      if (!impl->Accept(*b, mask, triggers)) return;
      float t;
      Vec3 n;
      // Equal distances keep the collider enabled first, so the answer does not hang on the walk's order.
      if (detail::RayEnters(b->pose, origin, dir, best, t, n) &&
          (t < best || (t == best && hit && b->collider->_order < hit->collider->_order))) {
        best = t;
        normal = n;
        hit = b;
        m_lambda_max = t;  // in world units along the ray
      }
    }
  } walk;
  walk.impl = &m;
  walk.mask = layerMask;
  walk.triggers = triggers;
  walk.origin = origin;
  walk.dir = dir;
  walk.best = length;

  if (m.count <= kBruteForceRayBodies) {
    // A map's few dozen colliders are quicker to test one by one than to walk a tree for.
    const Vec3 inv{dir.x != 0.f ? 1.f / dir.x : 1e30f, dir.y != 0.f ? 1.f / dir.y : 1e30f,
                   dir.z != 0.f ? 1.f / dir.z : 1e30f};
    for (auto& slot : m.slots) {
      if (!slot) continue;
      const Bounds& bb = slot->bounds;
      float lo = 0.f, hi = walk.best;
      const float o[3] = {origin.x, origin.y, origin.z}, id[3] = {inv.x, inv.y, inv.z};
      const float mn[3] = {bb.Min.x, bb.Min.y, bb.Min.z}, mx[3] = {bb.Max.x, bb.Max.y, bb.Max.z};
      for (int i = 0; i < 3 && lo <= hi; ++i) {
        float t0 = (mn[i] - o[i]) * id[i], t1 = (mx[i] - o[i]) * id[i];
        if (t0 > t1) std::swap(t0, t1);
        lo = std::max(lo, t0);
        hi = std::min(hi, t1);
      }
      if (lo <= hi) walk.Consider(*slot);
    }
  } else {
    btVector3 from = ToBt(origin);
    btVector3 to = ToBt(origin + dir * length);
    btVector3 rayDir = (to - from).normalized();
    walk.m_rayDirectionInverse[0] = rayDir[0] == 0.0 ? BT_LARGE_FLOAT : 1.0 / rayDir[0];
    walk.m_rayDirectionInverse[1] = rayDir[1] == 0.0 ? BT_LARGE_FLOAT : 1.0 / rayDir[1];
    walk.m_rayDirectionInverse[2] = rayDir[2] == 0.0 ? BT_LARGE_FLOAT : 1.0 / rayDir[2];
    walk.m_signs[0] = walk.m_rayDirectionInverse[0] < 0.0;
    walk.m_signs[1] = walk.m_rayDirectionInverse[1] < 0.0;
    walk.m_signs[2] = walk.m_rayDirectionInverse[2] < 0.0;
    walk.m_lambda_max = length;
    m.broadphase.rayTest(from, to, walk);
  }
  if (!walk.hit) return false;
  if (hit) {
    hit->Distance = walk.best;
    hit->Point = origin + dir * walk.best;
    hit->Normal = walk.normal.Normalized();
    hit->HitCollider = walk.hit->collider;
  }
  return true;
}

}  // namespace engine
