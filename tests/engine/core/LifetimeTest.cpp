/*
 * Drives an engine by hand, one Frame call at a time, and checks when destroyed objects are torn
 * down and what old handles, scene pointers and signal subscribers see afterwards.
 * GameObject::Create takes no engine argument, so each test has an Engine alive before it makes
 * its first object. The teardown tests hang a logging component on their objects and compare the
 * whole log, so a missing, doubled or misplaced hook fails the test. Destroy only marks; the
 * teardown hooks run in a later Frame call, which is why the checks stand on both sides of it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Signal.h"
#include "engine/core/Time.h"
#include "engine/task/Task.h"

using namespace engine;

namespace {

// Records its teardown into a shared log and runs an optional hook from OnDestroy.
struct Dying : Component {
  std::string id;
  // Borrowed and used without a null check in both hooks, so it must be set before the component
  // can be disabled or destroyed, and the vector must outlive the component.
  std::vector<std::string>* log = nullptr;
  std::function<void()> onDestroy;
  void OnDisable() override { log->push_back(id + ".OnDisable"); }
  void OnDestroy() override {
    log->push_back(id + ".OnDestroy");
    // The log entry is written before the hook runs, so whatever the hook tears down is logged
    // after its cause. An empty std::function would throw when called, hence the test.
    if (onDestroy) onDestroy();
  }
};

Dying* AddDying(GameObject* go, std::string id, std::vector<std::string>& log) {
  // The component exists before its log is set, so nothing may disable or destroy it between these
  // lines.
  auto* d = go->AddComponent<Dying>();
  d->id = std::move(id);
  d->log = &log;
  return d;
}

}  // namespace

TEST(DestructionFlush, ChildrenBeforeParentsAndComponentsBeforeTheirObject) {
  std::vector<std::string> log;
  Engine engine;
  GameObject* parent = GameObject::Create("parent");
  GameObject* child = GameObject::Create("child", &parent->GetTransform());
  GameObject* grandchild = GameObject::Create("grandchild", &child->GetTransform());
  AddDying(parent, "p1", log);
  AddDying(parent, "p2", log);
  AddDying(child, "c", log);
  AddDying(grandchild, "g", log);
  // Watches the child although only the parent is destroyed, which shows that the mark on a parent
  // takes its subtree along.
  Weak<GameObject> handle(child);
  Destroy(parent);
  EXPECT_TRUE(log.empty()) << "Destroy only marks";
  EXPECT_TRUE(handle) << "a marked object lives until the end of the frame";
  engine.Frame();
  // The deepest object goes first: g, then c, then the parent's p1 and p2 in the order they were
  // added. Each component gets OnDisable directly followed by OnDestroy, not one pass of disables
  // and then one of destroys.
  EXPECT_EQ(log, (std::vector<std::string>{"g.OnDisable", "g.OnDestroy", "c.OnDisable", "c.OnDestroy", "p1.OnDisable",
                                           "p1.OnDestroy", "p2.OnDisable", "p2.OnDestroy"}));
  EXPECT_FALSE(handle);
  EXPECT_TRUE(engine.Objects().empty());
}

// Each case is a way a queued destruction used to outlive the memory it named.
TEST(DestructionFlush, EveryDyingThingIsTornDownOnceAndFreedAfterAllHooksRan) {
  struct Case {
    const char* name;
    std::function<void(Engine&, std::vector<std::string>&)> run;
    // The complete log of the case, so a second teardown of the same component shows up as extra
    // entries.
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"a component queued alone, then its object",
       [](Engine& e, std::vector<std::string>& log) {
         GameObject* go = GameObject::Create("a");
         Dying* d = AddDying(go, "a", log);
         // The component is now queued by itself and reached again through its object, yet the log
         // may hold only one pair of entries.
         Destroy(d);
         Destroy(go);
         e.Frame();
       },
       {"a.OnDisable", "a.OnDestroy"}},
      {"an OnDestroy that destroys a sibling already queued, and its component",
       [](Engine& e, std::vector<std::string>& log) {
         GameObject* root = GameObject::Create("root");
         GameObject* a = GameObject::Create("a", &root->GetTransform());
         GameObject* b = GameObject::Create("b", &root->GetTransform());
         Dying* da = AddDying(a, "a", log);
         Dying* db = AddDying(b, "b", log);
         // Runs in the middle of the flush, when b is already queued by the call further down.
         // Both calls must add nothing to the log, and b must still be torn down in its own turn
         // after a.
         da->onDestroy = [b, db] {
           Destroy(db);
           Destroy(b);
         };
         Destroy(a);
         Destroy(b);
         e.Frame();
         // The root survives, so its child list must have dropped both freed children.
         EXPECT_EQ(root->GetTransform().ChildCount(), 0);
       },
       {"a.OnDisable", "a.OnDestroy", "b.OnDisable", "b.OnDestroy"}},
      {"an OnDestroy that destroys an object not yet marked, and makes a child under the dying one",
       [](Engine& e, std::vector<std::string>& log) {
         GameObject* a = GameObject::Create("a");
         GameObject* other = GameObject::Create("other");
         AddDying(other, "other", log);
         Dying* da = AddDying(a, "a", log);
         // Unlike the case above, other is unmarked until the flush is already running, and late
         // is created under an object that is itself being torn down. Both must still be finished
         // within the single Frame call below, in the order the hook asked for them.
         da->onDestroy = [a, other, &log] {
           Destroy(other);
           AddDying(GameObject::Create("late", &a->GetTransform()), "late", log);
         };
         Destroy(a);
         e.Frame();
       },
       {"a.OnDisable", "a.OnDestroy", "other.OnDisable", "other.OnDestroy", "late.OnDisable", "late.OnDestroy"}},
      {"a component destroyed in the frame its scene's unload finishes",
       [](Engine& e, std::vector<std::string>& log) {
         struct Killer : Component {
           // A weak handle, because Update keeps running after the monster is freed; the test for
           // victim then fails and Destroy is not called on a dead pointer.
           Weak<Dying> victim;
           bool armed = false;
           void Update() override {
             if (armed && victim) Destroy(victim.Get());
           }
         };
         GameObject* killer = GameObject::Create("killer");
         // Keeps the killer out of the reach of the scene unload, so that its Update still runs in
         // the frame where the map goes away.
         DontDestroyOnLoad(killer);
         Scene* map = e.Scenes().CreateScene("map");
         // Create names no scene, so the active one is switched after the killer is made and
         // before the monster is.
         e.Scenes().SetActiveScene(map);
         Dying* d = AddDying(GameObject::Create("monster"), "monster", log);
         auto* k = killer->AddComponent<Killer>();
         k->victim = Weak<Dying>(d);
         // Runs with armed still false, so both objects have been through an ordinary frame before
         // the destruction begins.
         e.Frame();
         // Asked now, carried out in the next frame's load step, after that frame's Update queued the component.
         e.Scenes().UnloadSceneAsync(map);
         k->armed = true;
         e.Frame();
         // One more frame, so that an entry left in the queue by the unload would show in the log.
         e.Frame();
       },
       {"monster.OnDisable", "monster.OnDestroy"}},
  };
  for (const Case& c : cases) {
    // Locals are destroyed in reverse order, so the engine goes first and hooks it still runs find
    // the vector alive.
    std::vector<std::string> log;
    Engine engine;
    c.run(engine, log);
    // Compared while the engine still lives, so the entries must come from the frames and not from
    // the engine's own destructor.
    EXPECT_EQ(log, c.expected) << c.name;
    EXPECT_TRUE(engine.IsFlushing() == false) << c.name;
  }
}

TEST(DestructionFlush, DestroyImmediateDuringAWalkKeepsTheWalkValid) {
  int updates = 0;
  Engine engine;
  struct Counter : Component {
    int* n = nullptr;
    std::function<void()> hook;
    void Update() override {
      // Counts before calling the hook, so the update that destroys another object is itself
      // counted.
      ++*n;
      if (hook) hook();
    }
  };
  GameObject* first = GameObject::Create("first");
  GameObject* second = GameObject::Create("second");
  GameObject* third = GameObject::Create("third");
  auto* c1 = first->AddComponent<Counter>();
  c1->n = &updates;
  second->AddComponent<Counter>()->n = &updates;
  third->AddComponent<Counter>()->n = &updates;
  engine.Frame();
  // Drops what the first frame counted, so the sums below start from zero.
  updates = 0;
  bool done = false;
  // Update calls this in each frame, and second is a raw pointer that dangles after the first
  // call. The done flag keeps it from being passed to DestroyImmediate again.
  c1->hook = [&done, second] {
    if (!done) DestroyImmediate(second);
    done = true;
  };
  engine.Frame();
  EXPECT_EQ(updates, 2) << "the first and third update; the freed second is skipped";
  engine.Frame();
  // Two objects are left, so this frame adds 2 to the 2 counted before.
  EXPECT_EQ(updates, 4);
}

TEST(DelayedDestroy, GoesOnGameTimeAndIsCancelledByAnEarlierDestroy) {
  std::vector<std::string> log;
  // A quarter of a second has an exact float value, so four frames add up to exactly 1 s and the
  // boundary checked below does not depend on rounding.
  Engine engine(EngineConfig{.seed = 1, .frameDt = 0.25f});
  GameObject* coin = GameObject::Create("coin");
  AddDying(coin, "coin", log);
  Weak<GameObject> handle(coin);
  Destroy(coin, 1.f);
  engine.Frame();
  Time::SetTimeScale(0.f);
  for (int i = 0; i < 10; ++i) engine.Frame();
  EXPECT_TRUE(handle) << "time scale 0 holds a delayed destroy";
  Time::SetTimeScale(1.f);
  // 0.25 s passed before the pause and the ten frames at scale 0 added nothing, so these two bring
  // the total to 0.75 s, just short of the delay.
  engine.Frame();
  engine.Frame();
  EXPECT_TRUE(handle);
  engine.Frame();  // 1 s of game time since the call
  EXPECT_FALSE(handle);
  EXPECT_EQ(log, (std::vector<std::string>{"coin.OnDisable", "coin.OnDestroy"}));

  log.clear();
  GameObject* arrow = GameObject::Create("arrow");
  AddDying(arrow, "arrow", log);
  Destroy(arrow, 0.5f);
  // Overtakes the timer set one line earlier. The four frames below cover a full second, well past
  // the 0.5 s, so a timer left behind would have had its chance to fire.
  Destroy(arrow);
  for (int i = 0; i < 4; ++i) engine.Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"arrow.OnDisable", "arrow.OnDestroy"}));
}

TEST(Handles, AFreedSlotNeverAnswersAnOldHandle) {
  std::vector<std::string> log;  // before the engine: its tear-down still writes here
  Engine engine;
  GameObject* first = GameObject::Create("first");
  auto* comp = first->AddComponent<Dying>();
  comp->log = &log;
  Weak<GameObject> object(first);
  Weak<Component> component(comp);
  Weak<Transform> transform(&first->GetTransform());
  // Copied now because first dangles after the flush.
  const ObjectId oldId = first->Id();
  Destroy(first);
  engine.Frame();
  // The slot table hands the freed slots out again at once, so these reuse them with a new generation.
  GameObject* second = GameObject::Create("second");
  second->AddComponent<Dying>()->log = &log;
  // The object, its transform and its component were all freed, and which slot goes to which
  // newcomer is not fixed here, so a match on either index is enough.
  bool reused = second->Id().index == oldId.index || second->GetComponent<Dying>()->Id().index == oldId.index;
  EXPECT_TRUE(reused) << "the test needs a reused slot";
  EXPECT_FALSE(object);
  EXPECT_FALSE(component);
  EXPECT_FALSE(transform);
  // The index is in use again, so only the generation in the old id can tell the two apart.
  EXPECT_EQ(Object::Find(oldId), nullptr);
  EXPECT_EQ(Weak<GameObject>(second).Get(), second);
}

TEST(SceneHandles, UnloadingAFreedSceneNeverTakesTheOneThatReplacedIt) {
  Engine engine;
  // Gives any scene exactly one root object, whatever its name, which is what the Roots count at
  // the end relies on.
  engine.Scenes().SetSceneSource([](const std::string&, Scene&) {
    GameObject::Create("content");
    return Status::Success();
  });
  engine.Scenes().LoadScene("a");
  engine.Frame();
  Scene* a = engine.Scenes().GetSceneByName("a");
  ASSERT_NE(a, nullptr);
  // Loading b replaces a in the same step that then carries out the unload of a.
  engine.Scenes().LoadScene("b");
  auto unload = engine.Scenes().UnloadSceneAsync(a);
  engine.Frame();
  // The request was valid when made, but its scene is gone when it is carried out. It must report
  // failure and leave b with its content.
  EXPECT_TRUE(unload->Failed());
  ASSERT_NE(engine.Scenes().GetSceneByName("b"), nullptr);
  EXPECT_EQ(engine.Scenes().GetSceneByName("b")->Roots().size(), 1u);
}

TEST(SystemOrder, SystemsRunByPriorityThenInTheOrderAdded) {
  Engine engine;
  std::vector<std::string> order;
  struct Probe : EngineSystem {
    Probe(std::vector<std::string>& o, std::string n, int p) : out(o), name(std::move(n)), priority(p) {}
    void OnStage(FrameStage stage) override {
      // Records a single stage, so one frame gives one entry per system.
      if (stage == FrameStage::Input) out.push_back(name);
    }
    int Priority() const override { return priority; }
    std::vector<std::string>& out;
    std::string name;
    int priority;
  };
  // Added as late, normal1, early, normal2. Sorting by priority moves early to the front and late
  // to the back, while the two normal ones must keep the order they were added in.
  engine.AddSystem<Probe>(order, "late", SystemPriority::Late);
  engine.AddSystem<Probe>(order, "normal1", SystemPriority::Normal);
  engine.AddSystem<Probe>(order, "early", SystemPriority::Early);
  engine.AddSystem<Probe>(order, "normal2", SystemPriority::Normal);
  engine.Frame();
  EXPECT_EQ(order, (std::vector<std::string>{"early", "normal1", "normal2", "late"}));
}

TEST(Signals, ConnectionsEndWithTheirSubscriberAndTheWalkRulesHold) {
  Engine engine;
  Signal<int, const std::string&> hurt;
  std::vector<std::string> seen;
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  // The first argument is the subscriber; destroying a further down must end this connection
  // without a Disconnect call.
  hurt.Connect(a, [&](int d, const std::string& by) { seen.push_back("a" + std::to_string(d) + by); });
  hurt.Connect(b, [&](int d, const std::string&) {
    seen.push_back("b" + std::to_string(d));
    hurt.Connect(b, [&](int, const std::string&) { seen.push_back("late"); });  // from the next emit on
  });
  hurt.Emit(5, "x");
  // The handler of b has just connected another one, but an emit calls only what was connected
  // when it began, so there is no "late" yet.
  EXPECT_EQ(seen, (std::vector<std::string>{"a5x", "b5"}));
  Destroy(a);
  engine.Frame();
  seen.clear();
  hurt.Emit(7, "y");
  EXPECT_EQ(seen, (std::vector<std::string>{"b7", "late"}));
  EXPECT_EQ(hurt.ConnectionCount(), 3u);  // b's two plus the one the last emit added

  // A handler that disconnects a later one stops it from being called in the same emit.
  Signal<> ping;
  int calls = 0;
  // Disconnect goes by subscriber, so it removes this running handler as well as the second one,
  // and the count ends at 0.
  ping.Connect(b, [&] {
    ++calls;
    ping.Disconnect(b);
  });
  ping.Connect(b, [&] { ++calls; });
  ping.Emit();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(ping.ConnectionCount(), 0u);
}
