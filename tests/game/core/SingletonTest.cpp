#include "game/core/Singleton.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/core/SceneSingleton.h"

namespace tolvek {
namespace {

class Counter : public Singleton<Counter> {
 public:
  // Counts constructor runs for the whole process, so a second hidden construction would show.
  static inline int constructed = 0;
  int value = 0;

 private:
  // The constructor is private, so only the base class can build the object, from inside
  // Instance().
  friend class Singleton<Counter>;
  Counter() { ++constructed; }
};

TEST(SingletonTest, MadeOnFirstUseAndNeverReplaced) {
  // Holds only while no earlier code in the process has used Counter.
  EXPECT_EQ(Counter::constructed, 0);
  Counter& first = Counter::Instance();
  first.value = 41;
  EXPECT_EQ(&Counter::Instance(), &first);
  EXPECT_EQ(Counter::Instance().value, 41);
  EXPECT_EQ(Counter::constructed, 1);
}

// Each test uses its own component type: registrations are per type and per process.
template <int N>
class Keeper : public SceneSingleton<Keeper<N>> {
 public:
  // Raised only by Update(), so it tells whether the engine is driving this component.
  int updates = 0;
  void Update() override { ++updates; }
};

TEST(SceneSingletonTest, StandInBeforeAnyComponentHasAnObjectButGetsNoEngineCalls) {
  engine::Engine engine;
  Keeper<1>& standIn = Keeper<1>::Instance();
  EXPECT_FALSE(Keeper<1>::HasSceneInstance());
  EXPECT_EQ(&Keeper<1>::Instance(), &standIn);
  // Touching its object is what crashed when the early instance belonged to no object.
  EXPECT_FALSE(standIn.GetGameObject().ActiveInHierarchy());
  // A bare instance has a transform like any other component, only without a parent.
  EXPECT_EQ(standIn.GetTransform().Parent(), nullptr);
  for (int i = 0; i < 3; ++i) engine.Frame();
  EXPECT_EQ(standIn.updates, 0);
}

TEST(SceneSingletonTest, EarlyAccessFindsTheSceneComponentThatHasNotWokenYet) {
  engine::Engine engine;
  // Until EndBuild the component exists but has not registered itself, so Instance() has to find
  // it by another way than the registration.
  engine.BeginBuild();  // as while a scene is being built: nothing has woken
  engine::GameObject* go = engine::GameObject::Create("Scheduler");
  auto* built = go->AddComponent<Keeper<6>>();
  EXPECT_EQ(&Keeper<6>::Instance(), built);
  EXPECT_EQ(&Keeper<6>::Instance().GetGameObject(), go);
  engine.EndBuild(go);
  EXPECT_TRUE(Keeper<6>::HasSceneInstance());
}

TEST(SceneSingletonTest, RegistrationOfAFreedComponentIsNeverHandedOut) {
  // Only the address is kept. Once the inner engine is gone it dangles, so the test never reads
  // through it.
  Keeper<7>* old = nullptr;
  {
    engine::Engine engine;
    old = engine::GameObject::Create("old")->AddComponent<Keeper<7>>();
    ASSERT_EQ(&Keeper<7>::Instance(), old);
  }
  engine::Engine engine;
  EXPECT_FALSE(Keeper<7>::HasSceneInstance());
  Keeper<7>& next = Keeper<7>::Instance();
  // Asking for the scene reads the new instance's object, which would fail on a component freed
  // with the first engine.
  EXPECT_TRUE(next.GetGameObject().GetScene() != nullptr);
}

TEST(SceneSingletonTest, SceneComponentTakesOverFromTheBareInstance) {
  engine::Engine engine;
  Keeper<2>& bare = Keeper<2>::Instance();
  auto* real = engine::GameObject::Create("Scheduler")->AddComponent<Keeper<2>>();
  EXPECT_EQ(&Keeper<2>::Instance(), real);
  EXPECT_NE(&bare, real);
  engine.Frame();
  // One frame gives one update, so the engine drives the component that Instance() now returns.
  EXPECT_EQ(Keeper<2>::Instance().updates, 1);
}

TEST(SceneSingletonTest, FirstComponentWinsAndOnlyItsDestructionClearsTheRegistration) {
  engine::Engine engine;
  auto* first = engine::GameObject::Create("first")->AddComponent<Keeper<3>>();
  auto* second = engine::GameObject::Create("second")->AddComponent<Keeper<3>>();
  EXPECT_EQ(&Keeper<3>::Instance(), first);

  // Destroy takes effect by the end of the next frame, so a frame is run before looking at the
  // registration.
  engine::Destroy(&second->GetGameObject());
  engine.Frame();
  EXPECT_EQ(&Keeper<3>::Instance(), first) << "a duplicate going away must not unregister the live one";

  engine::Destroy(&first->GetGameObject());
  engine.Frame();
  EXPECT_FALSE(Keeper<3>::HasSceneInstance());
  auto* next = engine::GameObject::Create("next")->AddComponent<Keeper<3>>();
  // With the first component gone the place is free, and the next one to wake takes it.
  EXPECT_EQ(&Keeper<3>::Instance(), next);
}

TEST(SceneSingletonTest, ApplicationQuitClearsTheRegistration) {
  {
    engine::Engine engine;
    engine::GameObject::Create("main")->AddComponent<Keeper<4>>();
    EXPECT_TRUE(Keeper<4>::HasSceneInstance());
    engine.Quit();
    // Checked while the engine object still exists, so it is Quit() and not the engine's
    // destructor that clears the registration.
    EXPECT_FALSE(Keeper<4>::HasSceneInstance());
  }
  // A later engine (the next headless run) registers its own component.
  engine::Engine engine;
  auto* again = engine::GameObject::Create("main")->AddComponent<Keeper<4>>();
  EXPECT_EQ(&Keeper<4>::Instance(), again);
}

TEST(SceneSingletonTest, RegistersWhenWokenNotWhenBuilt) {
  engine::Engine engine;
  engine::GameObject* go = engine::GameObject::Create("sleeping");
  // An inactive object does not wake its components, so adding one here leaves it unregistered
  // until SetActive(true).
  go->SetActive(false);
  go->AddComponent<Keeper<5>>();
  EXPECT_FALSE(Keeper<5>::HasSceneInstance());
  go->SetActive(true);
  EXPECT_TRUE(Keeper<5>::HasSceneInstance());
}

}  // namespace
}  // namespace tolvek
