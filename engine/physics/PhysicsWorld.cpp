#include "engine/physics/PhysicsWorld.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <tuple>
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

btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }

// The broadphase tree corrupts memory on non-finite or vast boxes. Content is checked when it loads; a volume made
// in code (or blown up by a scale) is held within this reach instead, so the world survives it.
constexpr float kReach = 1.0e6f;
// Value by value rather than through pointers, so a pose that needs nothing stays in registers (every body, every
// frame).
detail::ShapePose Tame(detail::ShapePose p) {
  auto tame = [](float v, float lo) { return std::isfinite(v) ? std::clamp(v, lo, kReach) : 0.f; };
  p.position = {tame(p.position.x, -kReach), tame(p.position.y, -kReach), tame(p.position.z, -kReach)};
  p.half = {tame(p.half.x, 0.f), tame(p.half.y, 0.f), tame(p.half.z, 0.f)};
  if (!(std::isfinite(p.rotation.x) && std::isfinite(p.rotation.y) && std::isfinite(p.rotation.z) &&
        std::isfinite(p.rotation.w))) {
    p.rotation = Quat::Identity();
  }
  return p;
}

uint32_t LayerBit(const Collider& c) {
  const int layer = c.GetGameObject().Layer();
  return layer >= 0 && layer < 32 ? 1u << layer : 0u;
}

// A rotation as the rows of its matrix, to take vectors into a body's own frame with one small product.
struct Rotation3 {
  float m[9];
  static Rotation3 Of(Quat q) {
    const Vec3 x = q * Vec3{1, 0, 0}, y = q * Vec3{0, 1, 0}, z = q * Vec3{0, 0, 1};
    return {{x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z}};
  }
  Vec3 operator*(Vec3 v) const {
    return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
            m[6] * v.x + m[7] * v.y + m[8] * v.z};
  }
};

}  // namespace

struct PhysicsWorld::Impl {
  struct Body {
    Collider* collider = nullptr;
    detail::ShapePose raw;  // the collider's pose as read at the last sync, before taming
    detail::ShapePose pose;
    Bounds bounds;  // of the synced pose
    bool trigger = false;
    bool moved = true;      // since the last contact pass
    uint32_t layerBit = 0;  // of the object at the last sync
    // The rotation that takes world vectors into the body's frame; an unturned body (most walls) skips it.
    bool turned = false;
    Rotation3 toLocal{};
    // Moved since it joined the world: queried with the moving bodies, whose boxes are rewritten at every sync.
    bool moving = false;
    uint32_t proxy = 0;  // index in its proxy set
    std::unique_ptr<btCollisionShape> shape;
    btCollisionObject object;
  };

  // What a query reads before it looks at any shape: the synced box and the body, in runs of one layer and trigger
  // flag, so a mask or the trigger rule skips a whole run. The boxes are stored axis by axis, so a ray cuts a
  // run's boxes several at a time. Static bodies and moving ones are kept apart: the static set is only rebuilt
  // when bodies join, leave or change layer; the moving one's boxes are rewritten in place at every sync.
  struct Run {
    uint32_t layerBit;
    bool trigger;
    uint32_t begin, end;
  };
  struct ProxySet {
    static constexpr float kExact = 0.f, kAlignedBox = 1.f;
    std::vector<float> box[6];  // min x, y, z, max x, y, z
    // kAlignedBox for a box that is not turned (its world box is the box itself), kExact for any other shape.
    std::vector<float> form;
    std::vector<Body*> bodies;
    std::vector<Run> runs;
    void Clear() {
      for (auto& b : box) b.clear();
      form.clear();
      bodies.clear();
      runs.clear();
    }
    void Push(Body& b) {
      bodies.push_back(&b);
      for (auto& v : box) v.push_back(0.f);
      form.push_back(kExact);
      Set(uint32_t(bodies.size() - 1), b);
    }
    void Set(uint32_t i, const Body& b) {
      const Bounds& bounds = b.bounds;
      box[0][i] = bounds.Min.x, box[1][i] = bounds.Min.y, box[2][i] = bounds.Min.z;
      box[3][i] = bounds.Max.x, box[4][i] = bounds.Max.y, box[5][i] = bounds.Max.z;
      form[i] = !b.turned && b.pose.kind == ColliderShape::Box ? kAlignedBox : kExact;
    }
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
  uint64_t revision = 0;
  int addedSinceBalance = 0;
  // Pairs touching at the last contact pass, by (lower order, higher order).
  std::vector<std::pair<uint64_t, uint64_t>> touching;
  ProxySet sets[2];  // static, moving
  bool proxiesDirty = true;
  std::vector<Body*> scratch;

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
    const detail::ShapePose raw = detail::PoseOf(c, c.WorldHalfExtents());
    bool trigger = c.IsTrigger;
    const uint32_t layerBit = LayerBit(c);
    if (layerBit != b.layerBit) {
      b.layerBit = layerBit;
      proxiesDirty = true;
    }
    // The pose read last time was tamed then: only a changed one is checked again (a pose with a NaN never
    // equals itself, so it is tamed every time).
    if (raw == b.raw && trigger == b.trigger && b.shape) return false;
    b.raw = raw;
    detail::ShapePose pose = Tame(raw);
    if (pose == b.pose && trigger == b.trigger && b.shape) return false;
    bool reshape = !b.shape || pose.kind != b.pose.kind || pose.axis != b.pose.axis || !(pose.half == b.pose.half);
    bool refilter = trigger != b.trigger;
    if ((reshape || refilter) && b.shape) world.removeCollisionObject(&b.object);
    bool wasIn = b.shape && !(reshape || refilter);
    // A body that moves after it joined the world goes to the moving set (a resize alone keeps its place).
    const bool moved = b.shape && !(pose.position == b.pose.position && pose.rotation == b.pose.rotation);
    b.pose = pose;
    b.bounds = detail::BoundsOf(pose);
    b.trigger = trigger;
    b.turned = !(pose.rotation == Quat::Identity());
    if (b.turned) b.toLocal = Rotation3::Of(pose.rotation.Inverse());
    if (refilter) proxiesDirty = true;
    if (moved && !b.moving) {
      b.moving = true;
      proxiesDirty = true;
    }
    if (!proxiesDirty && b.layerBit) sets[b.moving ? 1 : 0].Set(b.proxy, b);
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

  // Sorts the bodies into their sets and runs (by layer, trigger flag and collider order).
  void RebuildProxies() {
    proxiesDirty = false;
    for (int set = 0; set < 2; ++set) {
      ProxySet& ps = sets[set];
      ps.Clear();
      scratch.clear();
      for (auto& b : slots) {
        if (b && b->moving == (set == 1) && b->layerBit) scratch.push_back(b.get());
      }
      std::sort(scratch.begin(), scratch.end(), [](const Body* x, const Body* y) {
        return std::tuple(x->layerBit, x->trigger, x->collider->_order) <
               std::tuple(y->layerBit, y->trigger, y->collider->_order);
      });
      for (Body* b : scratch) {
        if (ps.runs.empty() || ps.runs.back().layerBit != b->layerBit || ps.runs.back().trigger != b->trigger) {
          const auto at = uint32_t(ps.bodies.size());
          ps.runs.push_back({b->layerBit, b->trigger, at, at});
        }
        b->proxy = uint32_t(ps.bodies.size());
        ps.Push(*b);
        ++ps.runs.back().end;
      }
    }
  }

  // Calls `fn(set, begin, end)` for every run the mask and the trigger rule let through.
  template <class Fn>
  void ForEachAcceptedRun(uint32_t mask, QueryTriggerInteraction triggers, Fn&& fn) {
    if (proxiesDirty) RebuildProxies();
    const bool skipTriggers = triggers == QueryTriggerInteraction::Ignore;
    for (const ProxySet& ps : sets) {
      for (const Run& run : ps.runs) {
        if (!(run.layerBit & mask) || (run.trigger && skipTriggers)) continue;
        fn(ps, run.begin, run.end);
      }
    }
  }

  // Takes a world point and direction into a body's frame.
  static Vec3 LocalPoint(const Body& b, Vec3 world) {
    const Vec3 d = world - b.pose.position;
    return b.turned ? b.toLocal * d : d;
  }
  static Vec3 LocalVector(const Body& b, Vec3 world) { return b.turned ? b.toLocal * world : world; }

  void ForgetPairsOf(uint64_t order) {
    std::erase_if(touching, [order](auto& p) { return p.first == order || p.second == order; });
  }
};

PhysicsWorld::PhysicsWorld(Engine& engine) : _impl(std::make_unique<Impl>(engine)) {
  for (Collider* c : engine.FindObjectsOfType<Collider>()) Add(*c);
}

PhysicsWorld::~PhysicsWorld() { Physics::Forget(this); }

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
  m.proxiesDirty = true;
  ++m.revision;
}

void PhysicsWorld::Remove(Collider& collider) {
  if (collider._world != this) return;
  Impl& m = *_impl;
  auto& body = m.slots[static_cast<size_t>(collider._slot)];
  m.world.removeCollisionObject(&body->object);
  body.reset();
  m.freeSlots.push_back(collider._slot);
  m.ForgetPairsOf(collider._order);
  m.proxiesDirty = true;
  collider._world = nullptr;
  collider._slot = -1;
  --m.count;
  ++m.revision;
}

uint64_t PhysicsWorld::MembershipRevision() const { return _impl->revision; }

void PhysicsWorld::SolidColliders(uint32_t layerMask, std::vector<Collider*>& out) const {
  out.clear();
  for (auto& b : _impl->slots) {
    if (b && !b->trigger && (b->layerBit & layerMask) != 0) out.push_back(b->collider);
  }
  std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) { return a->_order < b->_order; });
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
  // The sphere's box against each accepted body's box, then the closed form of a sphere against a box, sphere or
  // capsule, which is both exact and far cheaper than a general solver.
  const float lo[3] = {center.x - radius, center.y - radius, center.z - radius};
  const float hi[3] = {center.x + radius, center.y + radius, center.z + radius};
  constexpr uint32_t kBlock = 32;
  bool near[kBlock];
  _impl->ForEachAcceptedRun(layerMask, triggers, [&](const Impl::ProxySet& ps, uint32_t begin, uint32_t end) {
    for (uint32_t first = begin; first < end; first += kBlock) {
      const uint32_t n = std::min(kBlock, end - first);
      const float* bx[6];
      for (int k = 0; k < 6; ++k) bx[k] = ps.box[k].data() + first;
      // Bitwise, so the boxes are compared side by side.
      for (uint32_t j = 0; j < n; ++j) {
        near[j] = (bx[0][j] <= hi[0]) & (bx[3][j] >= lo[0]) & (bx[1][j] <= hi[1]) & (bx[4][j] >= lo[1]) &
                  (bx[2][j] <= hi[2]) & (bx[5][j] >= lo[2]);
      }
      for (uint32_t j = 0; j < n; ++j) {
        if (!near[j]) continue;
        const Impl::Body& b = *ps.bodies[first + j];
        if (detail::SphereTouchesLocal(b.pose, Impl::LocalPoint(b, center), radius)) out.push_back(b.collider);
      }
    }
  });
  std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) { return a->_order < b->_order; });
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, RaycastHit* hit,
                           QueryTriggerInteraction triggers) const {
  if (!origin.IsFinite() || !direction.IsFinite() || std::isnan(maxDistance) || maxDistance < 0.f) return false;
  // Most callers pass unit directions (headings): those are taken as they are.
  const float length2 = direction.SqrLength();
  const Vec3 dir = std::fabs(length2 - 1.f) < 1e-6f ? direction : direction.Normalized();
  if (dir.SqrLength() == 0.f) return false;
  float best = std::min(maxDistance, kMaxRayLength);
  Vec3 normal;
  const Impl::Body* nearest = nullptr;

  // Each accepted run's boxes are cut by the ray a block at a time, branch-free so the compiler does several at
  // once. A box that is not turned is its own world box, so that cut is already its exact entry (an origin inside
  // it enters nothing); any other shape whose box the ray crosses within the nearest hit so far is cut exactly in
  // its own frame.
  const float o[3] = {origin.x, origin.y, origin.z}, d[3] = {dir.x, dir.y, dir.z};
  const float id[3] = {dir.x != 0.f ? 1.f / dir.x : 1e30f, dir.y != 0.f ? 1.f / dir.y : 1e30f,
                       dir.z != 0.f ? 1.f / dir.z : 1e30f};
  constexpr uint32_t kBlock = 32;
  float enters[kBlock];
  const Impl::ProxySet* nearestSet = nullptr;
  uint32_t nearestIndex = 0;
  _impl->ForEachAcceptedRun(layerMask, triggers, [&](const Impl::ProxySet& ps, uint32_t begin, uint32_t end) {
    for (uint32_t first = begin; first < end; first += kBlock) {
      const uint32_t n = std::min(kBlock, end - first);
      const float* bx[6];
      for (int k = 0; k < 6; ++k) bx[k] = ps.box[k].data() + first;
      const float* form = ps.form.data() + first;
      const float reach = best;
      for (uint32_t j = 0; j < n; ++j) {
        const float ax = (bx[0][j] - o[0]) * id[0], bx1 = (bx[3][j] - o[0]) * id[0];
        const float ay = (bx[1][j] - o[1]) * id[1], by1 = (bx[4][j] - o[1]) * id[1];
        const float az = (bx[2][j] - o[2]) * id[2], bz1 = (bx[5][j] - o[2]) * id[2];
        const float raw = std::max(std::max(std::min(ax, bx1), std::min(ay, by1)), std::min(az, bz1));
        const float lo = std::max(raw, 0.f);
        const float hi = std::min(std::min(std::max(ax, bx1), std::max(ay, by1)), std::min(std::max(az, bz1), reach));
        // Bitwise, not short-circuit: the loop must stay free of branches for the compiler to cut boxes side by side.
        const bool crosses = (lo <= hi) & ((raw >= 0.f) | (form[j] == Impl::ProxySet::kExact));
        enters[j] = crosses ? lo : 2e30f;
      }
      for (uint32_t j = 0; j < n; ++j) {
        if (enters[j] > best) continue;
        const Impl::Body& b = *ps.bodies[first + j];
        float t = enters[j];
        Vec3 nrm;
        if (form[j] == Impl::ProxySet::kExact &&
            !detail::RayEntersLocal(b.pose, Impl::LocalPoint(b, origin), Impl::LocalVector(b, dir), best, t, nrm)) {
          continue;
        }
        // Equal distances keep the collider enabled first, so the answer does not hang on the walk's order.
        if (t < best || (t == best && nearest && b.collider->_order < nearest->collider->_order)) {
          best = t;
          normal = nrm;
          nearest = &b;
          nearestSet = &ps;
          nearestIndex = first + j;
        }
      }
    }
  });
  if (nearest && nearestSet->form[nearestIndex] == Impl::ProxySet::kAlignedBox) {
    // The face it entered by: the axis whose slab the ray reached last.
    float enter = -1e30f;
    for (int i = 0; i < 3; ++i) {
      if (d[i] == 0.f) continue;
      float t0 = (nearestSet->box[i][nearestIndex] - o[i]) * id[i];
      float t1 = (nearestSet->box[i + 3][nearestIndex] - o[i]) * id[i];
      const float sign = t0 > t1 ? 1.f : -1.f;
      if (std::min(t0, t1) > enter) {
        enter = std::min(t0, t1);
        normal = {};
        (i == 0 ? normal.x : i == 1 ? normal.y : normal.z) = sign;
      }
    }
  }
  if (!nearest) return false;
  if (hit) {
    hit->Distance = best;
    hit->Point = origin + dir * best;
    // A box's normal is an axis already; a round shape's is normalised against rounding.
    const bool axis = nearest->pose.kind == ColliderShape::Box;
    const Vec3 n = nearest->turned ? nearest->pose.rotation * normal : normal;
    hit->Normal = axis && !nearest->turned ? n : n.Normalized();
    hit->HitCollider = nearest->collider;
  }
  return true;
}

}  // namespace engine
