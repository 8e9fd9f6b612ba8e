/*
 * Compares the world poses that transforms keep with poses worked out afresh from the local values
 * up the parent chain. Each round reads all poses first, so they are up to date, then changes the
 * hierarchy and reads again, which exposes a kept value that was not renewed. The same tree serves
 * the tests for version numbers, for moves made during a frame and for the destruction of a
 * subtree.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

using namespace engine;

namespace {

// The world pose recomputed from the local values up the chain on every call, as no transform keeps it: a kept
// pose must equal it exactly, whatever happened to the hierarchy since the last read.
Vec3 ChainPoint(const Transform& t, Vec3 local) {
  // Scale first, then turn, then move, which gives the point in the parent's space; the recursion
  // repeats this up to the root. For example c at (-1, 0, 0.5) under b, which is unturned, has
  // scale 2 and sits at (0, 1, 4), becomes (-2, 0, 1) and then (-2, 1, 5) in the space of a.
  const Vec3 p = t.LocalRotation() * Vec3::Scale(t.LocalScale(), local) + t.LocalPosition();
  return t.Parent() ? ChainPoint(*t.Parent(), p) : p;
}
Vec3 ChainPosition(const Transform& t) {
  // Starts at the parent, because an object's own rotation and scale do not move its own origin.
  return t.Parent() ? ChainPoint(*t.Parent(), t.LocalPosition()) : t.LocalPosition();
}
Quat ChainRotation(const Transform& t) {
  // The parent's rotation stands on the left, so it is applied after the local one. Normalizing
  // happens at each level and not once at the end, and a root's rotation is returned as it is.
  return t.Parent() ? (ChainRotation(*t.Parent()) * t.LocalRotation()).Normalized() : t.LocalRotation();
}
Vec3 ChainScale(const Transform& t) {
  // Multiplied axis by axis without regard to rotation, as a turned child under an uneven scale
  // has no exact scale vector.
  return t.Parent() ? Vec3::Scale(ChainScale(*t.Parent()), t.LocalScale()) : t.LocalScale();
}

void ExpectPoseOfChain(const Transform& t, const std::string& where) {
  const Vec3 p = t.Position(), s = t.LossyScale();
  const Quat q = t.Rotation();
  const Vec3 wp = ChainPosition(t), ws = ChainScale(t);
  const Quat wq = ChainRotation(t);
  const std::string name = where + ": " + t.GetGameObject().Name();
  // Compared with == and no tolerance given here, so regrouping the arithmetic in the chain
  // helpers could fail the test through rounding alone.
  EXPECT_TRUE(p == wp) << name << " position " << p.x << "," << p.y << "," << p.z << " want " << wp.x << "," << wp.y
                       << "," << wp.z;
  EXPECT_TRUE(q == wq) << name << " rotation";
  EXPECT_TRUE(s == ws) << name << " scale";
}

// a ─ b ─ c ─ d, a ─ e, and a second root f ─ g.
struct Tree {
  // Plain pointers that Tree does not free. An Engine must exist before a Tree is built, and a
  // pointer dangles once its object has been flushed.
  GameObject *a, *b, *c, *d, *e, *f, *g;
  Tree() {
    a = GameObject::Create("a");
    b = GameObject::Create("b", &a->GetTransform());
    c = GameObject::Create("c", &b->GetTransform());
    d = GameObject::Create("d", &c->GetTransform());
    e = GameObject::Create("e", &a->GetTransform());
    f = GameObject::Create("f");
    g = GameObject::Create("g", &f->GetTransform());
    a->GetTransform().SetLocalPosition({1, 2, 3});
    a->GetTransform().SetLocalEulerAngles({0, 30, 0});
    b->GetTransform().SetLocalPosition({0, 1, 4});
    b->GetTransform().SetLocalScale({2, 2, 2});
    c->GetTransform().SetLocalPosition({-1, 0, 0.5f});
    c->GetTransform().SetLocalEulerAngles({10, 0, 45});
    d->GetTransform().SetLocalPosition({0, 0, 1});
    e->GetTransform().SetLocalPosition({3, 0, 0});
    f->GetTransform().SetLocalPosition({-5, 0, 2});
    f->GetTransform().SetLocalEulerAngles({0, -90, 0});
    g->GetTransform().SetLocalPosition({0, 0, 2});
  }
  // The version test indexes its results by this order, so 0 is a and 3 is d.
  std::vector<GameObject*> All() const { return {a, b, c, d, e, f, g}; }
  // Reads every pose (filling every kept one), so the next change must reach a clean cache.
  void ExpectAll(const std::string& where) const {
    for (GameObject* o : All()) ExpectPoseOfChain(o->GetTransform(), where);
  }
};

}  // namespace

TEST(TransformTest, KeptWorldPosesFollowEveryChangeOfTheChainAboveThem) {
  struct Case {
    const char* name;
    std::function<void(Tree&)> change;
  };
  const std::vector<Case> cases = {
      {"root moved",
       [](Tree& t) {
         t.a->GetTransform().SetLocalPosition({-2, 0, 7});
       }},
      {"root turned",
       [](Tree& t) {
         t.a->GetTransform().SetLocalRotation(Quat::Euler({0, 75, 20}));
       }},
      {"middle scaled unevenly",
       [](Tree& t) {
         t.b->GetTransform().SetLocalScale({0.5f, 3, 1.5f});
       }},
      {"root scaled unevenly",
       [](Tree& t) {
         t.a->GetTransform().SetLocalScale({2, 1, 0.25f});
       }},
      {"world setters on a leaf",
       [](Tree& t) {
         // World setters have to work back through the parents to new local values, here through
         // the turned c, the scaled b and the turned a.
         t.d->GetTransform().SetPosition({4, 4, 4});
         t.d->GetTransform().SetRotation(Quat::Euler({0, 10, 0}));
       }},
      {"world setters in the middle",
       [](Tree& t) {
         t.b->GetTransform().SetPosition({0, -3, 1});
         t.b->GetTransform().SetEulerAngles({5, 5, 5});
       }},
      {"nested moves, top last",
       [](Tree& t) {
         // Changes go from the bottom up, so when b and a move, part of the subtree is already out
         // of date. That must not stop the later changes from being noticed.
         t.c->GetTransform().SetLocalPosition({0, 2, 0});
         t.b->GetTransform().SetLocalPosition({1, 1, 1});
         t.a->GetTransform().SetLocalPosition({9, 0, 0});
       }},
      {"nested moves, read between",
       [](Tree& t) {
         t.a->GetTransform().SetLocalPosition({9, 0, 0});
         t.ExpectAll("between");
         t.c->GetTransform().SetLocalPosition({0, 2, 0});
         (void)t.d->GetTransform().Position();
         // The read of d just above has renewed its pose, so the turn of a must reach it once
         // more.
         t.a->GetTransform().SetLocalEulerAngles({0, 180, 0});
       }},
      {"reparented keeping the world pose", [](Tree& t) { t.c->GetTransform().SetParent(&t.g->GetTransform(), true); }},
      {"reparented keeping the local pose",
       [](Tree& t) { t.c->GetTransform().SetParent(&t.g->GetTransform(), false); }},
      {"reparented then the new parent moved",
       [](Tree& t) {
         t.c->GetTransform().SetParent(&t.f->GetTransform(), false);
         // Fills the poses under the new parent, so the next move has something to make stale.
         t.ExpectAll("reparented");
         t.f->GetTransform().SetLocalPosition({0, 10, 0});
         t.b->GetTransform().SetLocalPosition({0, -10, 0});  // the old parent no longer carries it
       }},
      {"made a root", [](Tree& t) { t.b->GetTransform().SetParent(nullptr, true); }},
      {"a root put under a scaled, turned chain",
       [](Tree& t) {
         t.b->GetTransform().SetLocalScale({1, 0.5f, 2});
         t.ExpectAll("scaled");
         // Brings g along, whose pose now depends on four more ancestors: d, c, b and a.
         t.f->GetTransform().SetParent(&t.d->GetTransform(), true);
       }},
      {"looked at a point",
       [](Tree& t) {
         t.c->GetTransform().LookAt({10, 0, -3});
       }},
  };
  for (const Case& c : cases) {
    // A new engine and tree for each case, so the changes do not add up.
    Engine engine;
    Tree tree;
    tree.ExpectAll(std::string(c.name) + ", before");
    c.change(tree);
    // The expected pose comes from the local values the change left behind, so a case needs no
    // numbers of its own.
    tree.ExpectAll(c.name);
  }
}

TEST(TransformTest, WorldVersionMovesOnForTheSubtreeOfAChangeOnly) {
  Engine engine;
  Tree t;
  t.ExpectAll("start");
  auto versions = [&] {
    std::vector<uint32_t> v;
    for (GameObject* o : t.All()) v.push_back(o->GetTransform().WorldVersion());
    return v;
  };
  const std::vector<uint32_t> before = versions();
  // Only b is touched; c and d must change with it, while its parent a and sibling e keep their
  // versions.
  t.b->GetTransform().SetLocalPosition({0, 5, 0});
  const std::vector<uint32_t> after = versions();
  //                                  a      b     c     d     e      f      g
  const std::vector<bool> changed = {false, true, true, true, false, false, false};
  for (size_t i = 0; i < changed.size(); ++i) {
    EXPECT_EQ(before[i] != after[i], changed[i]) << t.All()[i]->Name();
  }
  // A second change before anyone read still leaves the version moved (readers compare, they do not count).
  t.b->GetTransform().SetLocalPosition({0, 6, 0});
  // Index 3 is d. The comparison is with the version from the start, not with the one after the
  // first change, since the second change need not raise it again.
  EXPECT_NE(t.d->GetTransform().WorldVersion(), before[3]);
  t.ExpectAll("after");
  // Re-parenting moves the subtree's versions on too.
  const uint32_t g = t.g->GetTransform().WorldVersion();
  // Only f gets a new parent, yet the version of its child g must move.
  t.f->GetTransform().SetParent(&t.e->GetTransform(), false);
  EXPECT_NE(t.g->GetTransform().WorldVersion(), g);
}

namespace {

// Reads its object's world position in Update; the mover between two readers moves the reader's grandparent.
struct PositionReader : Component {
  std::vector<Vec3>* out = nullptr;
  void Update() override { out->push_back(GetTransform().Position()); }
};
struct ParentMover : Component {
  Transform* target = nullptr;
  void Update() override { target->SetLocalPosition(target->LocalPosition() + Vec3{1, 0, 0}); }
};

}  // namespace

TEST(TransformTest, AMoveDuringTheFrameWalkReachesReadersLaterInTheSameWalk) {
  Engine engine;
  Tree t;
  std::vector<Vec3> seen;
  // The three components are added as reader, mover, reader, and the checks below count on their
  // updates running in that order. Both readers sit on d, so only the move in between can make
  // their results differ.
  t.d->AddComponent<PositionReader>()->out = &seen;
  t.e->AddComponent<ParentMover>()->target = &t.a->GetTransform();
  t.d->AddComponent<PositionReader>()->out = &seen;
  engine.Frame();  // starts them
  // Repeated because each frame leaves a renewed pose behind, which the next move must make stale
  // again.
  for (int frame = 0; frame < 3; ++frame) {
    seen.clear();
    // Worked out from local values, so taking it does not read the kept world position that is
    // being tested.
    const Vec3 before = ChainPosition(t.d->GetTransform());
    engine.Frame();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0] == before) << "frame " << frame;
    EXPECT_TRUE(seen[1] == ChainPosition(t.d->GetTransform())) << "frame " << frame;
    // Without this the checks above would also pass if the mover did nothing.
    EXPECT_FALSE(seen[0] == seen[1]);
  }
}

TEST(TransformTest, DestroyingTheMiddleOfASubtreeLeavesTheRestCorrect) {
  Engine engine;
  Tree t;
  t.ExpectAll("start");
  // Tree's own c and d will dangle after the flush, so weak handles are taken to ask whether they
  // are gone.
  Weak<GameObject> c(t.c), d(t.d);
  Destroy(t.b);
  // Until the flush the doomed subtree still answers as before, moves included.
  t.a->GetTransform().SetLocalPosition({0, 0, -4});
  t.ExpectAll("marked");
  engine.Frame();
  EXPECT_FALSE(c);
  EXPECT_FALSE(d);
  ASSERT_EQ(t.a->GetTransform().ChildCount(), 1);
  // Turning a must now reach e through a child list that no longer holds b.
  t.a->GetTransform().SetLocalEulerAngles({0, 120, 0});
  // Names the survivors one by one, because ExpectAll would also visit the freed b, c and d.
  for (GameObject* o : {t.a, t.e, t.f, t.g}) ExpectPoseOfChain(o->GetTransform(), "after the flush");
  // A child made under the survivor afterwards starts from its parent's current pose.
  GameObject* h = GameObject::Create("h", &t.e->GetTransform());
  h->GetTransform().SetLocalPosition({0, 1, 0});
  ExpectPoseOfChain(h->GetTransform(), "new child");
}
