/*
 * Checks the static event bus: registration, notification, removal by target identity, and access
 * to the payload. Plain callbacks append names to a fixture vector, and the tests compare that
 * vector with the exact call order, so a change in how the bus walks or edits its list shows up as
 * a different sequence. The bus outlives a single test, which is why the fixture empties it on
 * both sides. The tests that use components create an Engine first and run a frame after Destroy,
 * since destruction takes effect there and the bus must then cope with registrations whose target
 * is gone.
 */
#include "game/core/EventManager.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace tolvek {
namespace {

// Listeners record their name into `calls`; each test builds the re-entrant situation it checks from these.
class EventBusTest : public ::testing::Test {
 protected:
  // The bus is static, so listeners left by earlier code in the same process would otherwise be
  // counted and called here.
  void SetUp() override { EventManager::Clear(); }
  // Callbacks made by Record hold a pointer to this fixture, and others hold references to test
  // locals, so they must be gone before the fixture dies.
  void TearDown() override { EventManager::Clear(); }

  // The name is copied into the callback, but `calls` is reached through `this`, so the callback
  // may run only while the fixture is alive.
  Observer::CallbackFn Record(std::string name) {
    return [this, name](const EventParams&) { calls.push_back(name); };
  }

  std::vector<std::string> calls;
  int a = 0, b = 0, c = 0, d = 0;  // targets: only their addresses matter
};

TEST_F(EventBusTest, NotifyWithoutListenersDoesNothing) {
  EventManager::Notify(GameEvent::GameplayDashTime);
  EXPECT_EQ(EventManager::ListenerCount(GameEvent::GameplayDashTime), 0u);
  EXPECT_TRUE(calls.empty());
}

// Sorting by priority would give b, a, c ascending (-3, 5, 100) or c, a, b descending. The
// expected a, b, c matches neither, so the number passed must have no effect on the order.
TEST_F(EventBusTest, ListenersRunInRegistrationOrderIgnoringPriority) {
  EventManager::AddListener(GameEvent::GameplayGoldChanged, &a, Record("a"), 5);
  EventManager::AddListener(GameEvent::GameplayGoldChanged, &b, Record("b"), -3);
  EventManager::AddListener(GameEvent::GameplayGoldChanged, &c, Record("c"), 100);
  // Listens to a different id; if notifications leaked between ids, "other id" would turn up in
  // `calls`.
  EventManager::AddListener(GameEvent::GameplaySwitchLevel, &d, Record("other id"));
  EventManager::Notify(GameEvent::GameplayGoldChanged);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(EventBusTest, ListenerAddedDuringNotifyIsCalledInTheSameNotification) {
  // The callback goes on using its captured `this` in Record after each addition, so the running
  // callable must stay valid even when the list that holds it is reallocated.
  EventManager::AddListener(GameEvent::GameplayGoldChanged, &a, [this](const EventParams&) {
    calls.push_back("a");
    // Enough additions to force the list to grow while "a" is still running.
    for (int i = 0; i < 8; ++i) EventManager::AddListener(GameEvent::GameplayGoldChanged, &c, Record("new"));
  });
  EventManager::AddListener(GameEvent::GameplayGoldChanged, &b, Record("b"));
  EventManager::Notify(GameEvent::GameplayGoldChanged);
  // The walk has to reach the end of the grown list: a, then b, then the eight entries appended
  // behind b.
  std::vector<std::string> expected{"a", "b"};
  expected.insert(expected.end(), 8, "new");
  EXPECT_EQ(calls, expected);
}

// The expected order is that of a walk by index over a, b, c, d. When b at index 1 removes itself,
// c slides into index 1 while the walk moves on to index 2, which is now d. The second
// notification starts over on a, c, d and reaches c again.
TEST_F(EventBusTest, ListenerRemovingItselfMakesTheNextOneSkipThisNotification) {
  EventManager::AddListener(GameEvent::GameplayGoldChanged, &a, Record("a"));
  EventManager::AddListener(GameEvent::GameplayGoldChanged, &b, [this](const EventParams&) {
    calls.push_back("b");
    EventManager::RemoveListener(GameEvent::GameplayGoldChanged, &b);
  });
  EventManager::AddListener(GameEvent::GameplayGoldChanged, &c, Record("c"));
  EventManager::AddListener(GameEvent::GameplayGoldChanged, &d, Record("d"));
  EventManager::Notify(GameEvent::GameplayGoldChanged);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "d"}));
  calls.clear();
  EventManager::Notify(GameEvent::GameplayGoldChanged);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "c", "d"}));
}

// Nested notifications run depth first. The outer "a:begin" triggers "stop", then a full inner
// round of "a:begin", "a:end", "c"; after that the outer callback finishes with "a:end" and the
// outer round goes on to its own "c".
TEST_F(EventBusTest, NestedNotifyCompletesInsideTheListener) {
  int depth = 0;
  EventManager::AddListener(GameEvent::GameplayPlayerDead, &a, [&](const EventParams&) {
    calls.push_back("a:begin");
    // Lets just the first call notify again; without the counter the callback would re-enter
    // itself without end.
    if (depth++ == 0) {
      EventManager::Notify(GameEvent::GameplayStopAllActors);
      EventManager::Notify(GameEvent::GameplayPlayerDead);  // the same id again, from inside
    }
    calls.push_back("a:end");
  });
  EventManager::AddListener(GameEvent::GameplayStopAllActors, &b, Record("stop"));
  EventManager::AddListener(GameEvent::GameplayPlayerDead, &c, Record("c"));
  EventManager::Notify(GameEvent::GameplayPlayerDead);
  EXPECT_EQ(calls, (std::vector<std::string>{"a:begin", "stop", "a:begin", "a:end", "c", "a:end", "c"}));
}

// Registrations are counted, not merged: two additions of the same target give two calls, and one
// removal takes away one of them. Surplus removals, unknown targets and ids without a list must
// change nothing.
TEST_F(EventBusTest, DuplicatesAndRemovalByIdentity) {
  struct Case {
    const char* name;
    int registrations;  // of &a
    int removals;       // of &a
    bool removeStranger;
    size_t expectedCalls;
  };
  const Case cases[] = {
      {"registered twice is called twice", 2, 0, false, 2},
      {"registered twice, removed once, stays once", 2, 1, false, 1},
      {"removing more than registered is harmless", 1, 3, false, 0},
      {"removing a stranger does nothing", 1, 0, true, 1},
  };
  for (const Case& tc : cases) {
    // The rows share one id, and the callbacks of the previous row refer to its `calledA`, which
    // no longer exists. They must be dropped before the next Notify.
    EventManager::Clear();
    int calledA = 0;
    for (int i = 0; i < tc.registrations; ++i) {
      EventManager::AddListener(GameEvent::GameplayUseSkill, &a, [&](const EventParams&) { ++calledA; });
    }
    for (int i = 0; i < tc.removals; ++i) EventManager::RemoveListener(GameEvent::GameplayUseSkill, &a);
    if (tc.removeStranger) {
      int stranger = 0;
      EventManager::RemoveListener(GameEvent::GameplayUseSkill, &stranger);
      EventManager::RemoveListener(GameEvent::GameplayEnterPortal, &a);  // an id with no list at all
    }
    EventManager::Notify(GameEvent::GameplayUseSkill);
    EXPECT_EQ(static_cast<size_t>(calledA), tc.expectedCalls) << tc.name;
  }
}

// The counts in the previous test cannot tell which duplicate went. Here a1, b, a2 must become b,
// a2, so the earliest entry is the one removed and the order of the rest is kept.
TEST_F(EventBusTest, RemovalTakesTheFirstRegistrationOfThatTargetOnly) {
  EventManager::AddListener(GameEvent::GameplayGoldChanged, &a, Record("a1"));
  EventManager::AddListener(GameEvent::GameplayGoldChanged, &b, Record("b"));
  EventManager::AddListener(GameEvent::GameplayGoldChanged, &a, Record("a2"));
  EventManager::RemoveListener(GameEvent::GameplayGoldChanged, &a);
  EventManager::Notify(GameEvent::GameplayGoldChanged);
  EXPECT_EQ(calls, (std::vector<std::string>{"b", "a2"}));
}

struct Base {
  virtual ~Base() = default;
  int x = 0;
};
// Both bases have virtual functions, so the address of the whole object can be recovered from a
// base pointer, for example with dynamic_cast<void*>.
struct Other {
  virtual ~Other() = default;
  int y = 0;
};
// Other comes first and takes the start of the object, which pushes the Base part to a different
// address.
struct Panel : Other, Base {};

TEST_F(EventBusTest, TargetIdentityIsTheWholeObjectWhateverThePointerType) {
  Panel panel;
  Base* asBase = &panel;  // a different address than &panel under multiple inheritance
  // If the two addresses were equal, the removal below would succeed even with a plain pointer
  // comparison and the test would prove nothing.
  ASSERT_NE(static_cast<void*>(asBase), static_cast<void*>(&panel));
  EventManager::AddListener(GameEvent::GameplayGoldChanged, asBase, Record("panel"));
  EventManager::RemoveListener(GameEvent::GameplayGoldChanged, &panel);
  EventManager::Notify(GameEvent::GameplayGoldChanged);
  EXPECT_TRUE(calls.empty());
}

class Probe : public engine::Component {};
// A plain struct, sent by value as a boxed payload, in contrast to Probe, which is sent as an
// object pointer.
struct AlertData {
  int senderId;
  float range;
};

// One listener per payload form writes what it could read into `seen`. An object pointer comes
// back through Object and yields null from Get; boxed values come back through Value or Get under
// their exact type.
TEST_F(EventBusTest, PayloadsAreAbsentObjectsOrBoxedValues) {
  engine::Engine engine;
  Probe* probe = engine::GameObject::Create("probe")->AddComponent<Probe>();
  std::vector<std::string> seen;
  EventManager::AddListener(GameEvent::GameplayGoldChanged, &a,
                            [&](const EventParams& p) { seen.push_back(p.HasValue() ? "value" : "none"); });
  EventManager::AddListener(GameEvent::GameplayMonsterDead, &a, [&](const EventParams& p) {
    seen.push_back(p.Object<Probe>() == probe ? "probe" : "wrong object");
    seen.push_back(p.Get<float>() == nullptr ? "not boxed" : "boxed");
  });
  // std::to_string prints a float with six decimals, hence "2.500000" for 2.5.
  EventManager::AddListener(GameEvent::GameplayStunnedCD, &a,
                            [&](const EventParams& p) { seen.push_back(std::to_string(p.Value<float>())); });
  EventManager::AddListener(GameEvent::GameplayCloseFightPose, &a,
                            [&](const EventParams& p) { seen.push_back(p.Value<bool>() ? "sneaking" : "visible"); });
  EventManager::AddListener(GameEvent::GameplayMonsterAlert, &a, [&](const EventParams& p) {
    const AlertData* d = p.Get<AlertData>();
    seen.push_back(d ? std::to_string(d->senderId) : "no record");
    // Asking for a type other than the boxed one throws instead of converting, so sender and
    // listener must agree on the exact type.
    EXPECT_THROW(p.Value<int>(), std::bad_any_cast);
  });
  EventManager::Notify(GameEvent::GameplayGoldChanged);
  EventManager::Notify(GameEvent::GameplayMonsterDead, probe);
  EventManager::Notify(GameEvent::GameplayStunnedCD, 2.5f);
  EventManager::Notify(GameEvent::GameplayCloseFightPose, true);
  EventManager::Notify(GameEvent::GameplayMonsterAlert, AlertData{7, 3.f});
  EXPECT_EQ(seen, (std::vector<std::string>{"none", "probe", "not boxed", "2.500000", "sneaking", "7"}));
}

// Registers itself in Awake and has no code to unregister, which leaves the clean-up after
// destruction to the bus.
class Listener : public engine::Component {
 public:
  // Set after AddComponent returns. That is early enough because the callback reads it when
  // notified, not when registered.
  std::vector<std::string>* calls = nullptr;
  void Awake() override {
    EventManager::AddListener(GameEvent::GameplayGoldChanged, this,
                              [this](const EventParams&) { calls->push_back(Name()); });
  }
};

TEST_F(EventBusTest, DestroyedObjectIsNeverCalledAndItsRegistrationIsPruned) {
  engine::Engine engine;
  auto* first = engine::GameObject::Create("first")->AddComponent<Listener>();
  first->calls = &calls;
  auto* second = engine::GameObject::Create("second")->AddComponent<Listener>();
  second->calls = &calls;
  // Destruction is deferred; the object goes during the Frame call that follows, so the
  // notification must come after it.
  engine::Destroy(&first->GetGameObject());
  engine.Frame();
  EventManager::Notify(GameEvent::GameplayGoldChanged);
  EXPECT_EQ(calls, (std::vector<std::string>{"second"}));
  // The count proves that the dead entry was dropped from the list and not just skipped during the
  // call.
  EXPECT_EQ(EventManager::ListenerCount(GameEvent::GameplayGoldChanged), 1u);
}

// Always built in the same storage, as an allocator may hand a freed component's memory to the next one.
class ReusedListener : public engine::Component {
 public:
  // Hands out the same static slot for each object, so two instances must not be alive at once.
  // The size check catches a component that outgrows the 512 bytes.
  static void* operator new(size_t size) {
    EXPECT_LE(size, sizeof(_slot));
    return _slot;
  }
  // The slot is static storage, so there is nothing to release; the destructor has already run by
  // this point.
  static void operator delete(void*) {}

 private:
  alignas(std::max_align_t) static inline unsigned char _slot[512];
};

// Two registrations made in turn by different objects at one address must not be confused. If the
// stale entry were matched by address alone, removing the live target could take the dead entry
// and leave the live callback behind.
TEST_F(EventBusTest, ANewObjectAtADeadOnesAddressRemovesOnlyItsOwnRegistration) {
  engine::Engine engine;
  auto* dead = engine::GameObject::Create("dead")->AddComponent<ReusedListener>();
  EventManager::AddListener(GameEvent::GameplayDashTime, dead, Record("dead"));
  engine::Destroy(&dead->GetGameObject());  // without removing its registration
  engine.Frame();

  auto* alive = engine::GameObject::Create("alive")->AddComponent<ReusedListener>();
  // Precondition of the whole test: without a reused address there is no ambiguity to check.
  // `dead` serves just as an address here and must not be dereferenced.
  ASSERT_EQ(static_cast<void*>(alive), static_cast<void*>(dead));
  EventManager::AddListener(GameEvent::GameplayDashTime, alive, Record("alive"));
  EventManager::Notify(GameEvent::GameplayDashTime);
  EXPECT_EQ(calls, (std::vector<std::string>{"alive"}));

  EventManager::RemoveListener(GameEvent::GameplayDashTime, alive);
  calls.clear();
  EventManager::Notify(GameEvent::GameplayDashTime);
  EXPECT_TRUE(calls.empty()) << "the live object's registration survived its removal";
  EXPECT_EQ(EventManager::ListenerCount(GameEvent::GameplayDashTime, alive), 0u);
  engine::Destroy(&alive->GetGameObject());
  engine.Frame();
}

}  // namespace
}  // namespace tolvek
