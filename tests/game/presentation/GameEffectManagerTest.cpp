/*
 * Checks how the effect manager shows effects by name. Four of the five test effects are preloaded
 * and each reuses one parked instance, while the fifth is made anew on every call. The fixture
 * writes the templates and their manifest before the engine starts, adds a Scheduler and clears
 * the manager singleton before and after each test. Tests load first, show effects with or without
 * a lifetime and a parent, then run quarter-second frames to see when they are hidden or
 * destroyed.
 */
#include "game/presentation/GameEffectManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "game/core/Scheduler.h"
#include "tests/game/presentation/PresentationTestSupport.h"
#include "tests/support/LogCapture.h"

namespace tolvek {
namespace {

using presentationtest::TempContent;

// Counts how often its effect was (re)started.
struct StartCounter : engine::Component {
  int enables = 0;
  void OnEnable() override { ++enables; }
};

// A template of a single object: its name is the one the effect is shown by, and its counter
// records the starts.
std::string Effect(const std::string& name) {
  return R"({"root": {"name": ")" + name + R"(", "components": [{"type": "StartCounter"}]}})";
}

// Frames of a quarter second: timer arithmetic stays exact.
class GameEffectManagerTest : public ::testing::Test {
 protected:
  testsupport::LogCapture log;
  TempContent content{"effects"};
  engine::Engine engine;
  GameEffectManager& effects = GameEffectManager::Instance();

  GameEffectManagerTest() : engine(MakeConfig()) {
    engine::GameObject::Create("Scheduler")->AddComponent<Scheduler>();
    effects.Clear();
  }
  // Runs while the engine still exists, so the manager drops its instances before the world they
  // live in goes away.
  ~GameEffectManagerTest() override { effects.Clear(); }

  engine::EngineConfig MakeConfig() {
    // The templates name this component by string, so it is registered before any of them can be
    // loaded.
    engine::ComponentRegistry::Global().Register<StartCounter>("StartCounter");
    std::string manifest = "[";
    // The key and the root name differ on purpose: effects are found by their object's name.
    for (const char* name : {"p_backstab", "p_ambush", "p_kill_target", "p_lightning_strike", "p_target_death"}) {
      content.Write(std::string("fx/") + name + ".json", Effect(name));
      // A comma goes in front of every entry but the first, when the manifest holds just the
      // bracket. For p_ambush the entry has the key fx_p_ambush and the path p_ambush.json,
      // relative to the manifest's folder.
      manifest += std::string(manifest.size() > 1 ? "," : "") + R"({"key": "fx_)" + name +
                  R"(", "kind": "template", "path": ")" + name + R"(.json", "labels": ["effect"]})";
    }
    content.Write("fx/manifest.json", manifest + "]");
    return engine::EngineConfig{1, content.Path(), "unused", 0.25f};
  }
  void Load() { ASSERT_TRUE(presentationtest::RunTask(engine, effects.Load())); }
  engine::GameObject* Instance(const std::string& name) const { return effects.PreloadedInstance(name); }
  void Seconds(float s) {
    // 0.25 has an exact binary form, so the sum does not drift: one second is four frames.
    for (float t = 0; t < s - 1e-4f; t += 0.25f) engine.Frame();
  }
};

TEST_F(GameEffectManagerTest, LoadKeysTemplatesByObjectNameAndPreloadsOneInstancePerFrame) {
  // The load runs on a host object here and not through the fixture's helper, so that the test can
  // look at its progress after every frame.
  auto* host = engine::GameObject::Create("Host")->AddComponent<presentationtest::TaskHost>();
  engine::TaskHandle task = host->StartTask(effects.Load());
  std::vector<int> parked;  // instances made by the end of each frame
  // The limit of ten frames turns a load that never ends into a failed assertion instead of a
  // hang.
  for (int i = 0; i < 10 && task.Running(); ++i) {
    engine.Frame();
    int n = 0;
    for (const std::string& name : effects.PreloadEffectNames()) n += Instance(name) != nullptr;
    parked.push_back(n);
  }
  ASSERT_FALSE(task.Running());
  EXPECT_EQ(effects.TemplateKey("p_target_death"), "fx_p_target_death");
  // The last frame before the loop noticed the end may repeat 4; every step in between is one more instance.
  for (size_t i = 1; i < parked.size(); ++i) EXPECT_LE(parked[i] - parked[i - 1], 1) << "frame " << i;
  // Five templates are loaded but only four are parked, because p_target_death is not a reusable
  // effect.
  EXPECT_EQ(parked.back(), 4);
  engine::GameObject* parent = engine::GameObject::Find("Preload Effects");
  ASSERT_NE(parent, nullptr);
  for (const std::string& name : effects.PreloadEffectNames()) {
    ASSERT_NE(Instance(name), nullptr) << name;
    EXPECT_FALSE(Instance(name)->ActiveSelf()) << name;
    EXPECT_EQ(Instance(name)->GetTransform().Parent(), &parent->GetTransform());
  }
}

TEST_F(GameEffectManagerTest, ReusableEffectShownTwiceIsOneObjectMovedAndHiddenAfterTheLatestCall) {
  Load();
  engine::GameObject* first = effects.ShowEffect("p_kill_target", {1, 0, 0}, 3.f);
  ASSERT_EQ(first, Instance("p_kill_target"));
  EXPECT_TRUE(first->ActiveSelf());
  // Read after the first showing, so starts caused by preloading do not matter to the comparison
  // below.
  const int starts = first->GetComponent<StartCounter>()->enables;
  Seconds(2.f);
  engine::GameObject* second = effects.ShowEffect("p_kill_target", {5, 0, 2}, 3.f);
  EXPECT_EQ(second, first);
  // The object was still active from the first call, so it must have been switched off and on
  // again for the count to rise.
  EXPECT_EQ(first->GetComponent<StartCounter>()->enables, starts + 1) << "restarted from the beginning";
  EXPECT_EQ(first->GetTransform().Position(), engine::Vec3(5, 0, 2));
  Seconds(2.f);  // 4 s after the first call, 2 s after the second: the first timer is gone
  EXPECT_TRUE(first->ActiveSelf());
  // Now 3 s after the second call, so its own timer hides the effect.
  Seconds(1.f);
  EXPECT_FALSE(first->ActiveSelf());
  // The argument includes inactive objects, which matters because the parked instances and the
  // hidden effect are all switched off here.
  EXPECT_EQ(engine.FindObjectsOfType<StartCounter>(true).size(), 4u) << "nothing was instantiated";

  // Shown for good while a hide is pending: the old timer no longer takes it away.
  effects.ShowEffect("p_kill_target", {0, 0, 0}, 3.f);
  Seconds(1.f);
  effects.ShowEffect("p_kill_target", {0, 0, 0});
  Seconds(5.f);
  // 6 s have passed since the call that asked for 3 s.
  EXPECT_TRUE(first->ActiveSelf());
}

TEST_F(GameEffectManagerTest, ReusableEffectWithAParentAndALifetimeStaysWhereItWasShown) {
  Load();
  engine::GameObject* actor = engine::GameObject::Create("Actor");
  actor->GetTransform().SetPosition({10, 0, 0});
  actor->GetTransform().SetEulerAngles({0, 90, 0});
  engine::GameObject* fx = effects.ShowEffect("p_ambush", {0, 1, 0}, 1.f, &actor->GetTransform());
  ASSERT_NE(fx, nullptr);
  // The position is an offset in the actor's space. Turning about the y axis leaves (0, 1, 0) as
  // it is, so the actor at (10, 0, 0) puts the effect at (10, 1, 0).
  EXPECT_NEAR((fx->GetTransform().Position() - engine::Vec3(10, 1, 0)).Length(), 0.f, 1e-4f);
  EXPECT_NEAR(fx->GetTransform().EulerAngles().y, 90.f, 1e-3f) << "takes the parent's rotation";
  // With a lifetime the parent serves only to place the effect, which stays under the manager's
  // own object and so does not follow the actor below.
  EXPECT_EQ(fx->GetTransform().Parent(), &effects.DefaultParent()->GetTransform());
  actor->GetTransform().SetPosition({20, 0, 0});
  EXPECT_NEAR((fx->GetTransform().Position() - engine::Vec3(10, 1, 0)).Length(), 0.f, 1e-4f);

  // Without a lifetime it rides on the parent.
  engine::GameObject* kept = effects.ShowEffect("p_backstab", {0, 2, 0}, &actor->GetTransform());
  EXPECT_EQ(kept->GetTransform().Parent(), &actor->GetTransform());
  EXPECT_EQ(kept->GetTransform().LocalPosition(), engine::Vec3(0, 2, 0));
  actor->GetTransform().SetPosition({30, 0, 0});
  EXPECT_NEAR(kept->GetTransform().Position().x, 30.f, 1e-4f);

  // Shown again in the world, it leaves the actor: the actor's moves and death no longer take it along.
  engine::GameObject* free = effects.ShowEffect("p_backstab", {1, 0, 1});
  // The one shared instance is moved out from under the actor, so the earlier pointer now refers
  // to the effect shown in the world.
  EXPECT_EQ(free, kept);
  EXPECT_EQ(free->GetTransform().Parent(), &effects.DefaultParent()->GetTransform());
  actor->GetTransform().SetPosition({40, 0, 0});
  EXPECT_EQ(free->GetTransform().Position(), engine::Vec3(1, 0, 1));
}

TEST_F(GameEffectManagerTest, OtherEffectsAreNewObjectsEachDestroyedAfterItsOwnLifetime) {
  Load();
  engine::GameObject* a = effects.ShowEffect("p_target_death", {1, 0, 0}, 2.f);
  Seconds(1.f);
  engine::GameObject* b = effects.ShowEffect("p_target_death", {2, 0, 0}, 2.f);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  // Weak handles read empty once their object is destroyed, where the raw pointers would dangle.
  engine::Weak<engine::GameObject> wa(a), wb(b);
  // 2.25 s after the first call and 1.25 s after the second: the first is due at 2 s, the second
  // at 3 s on the same clock.
  Seconds(1.25f);
  EXPECT_FALSE(wa) << "2 s after its call";
  EXPECT_TRUE(wb);
  Seconds(1.f);
  EXPECT_FALSE(wb);

  // No lifetime: it stays until its owner removes it.
  engine::Weak<engine::GameObject> kept(effects.ShowEffect("p_target_death", {0, 0, 0}, 0.f));
  Seconds(10.f);
  EXPECT_TRUE(kept);
}

TEST_F(GameEffectManagerTest, ANameNeverLoadedGivesNothingAndIsLoggedOnce) {
  Load();
  EXPECT_EQ(effects.ShowEffect("p_no_such_effect", {0, 0, 0}), nullptr);
  EXPECT_EQ(effects.ShowEffect("p_no_such_effect", {0, 0, 0}, 2.f), nullptr);
  int lines = 0;
  for (const std::string& l : log.Lines) lines += l.find("p_no_such_effect") != std::string::npos;
  // The two calls go through different overloads and still share one log line.
  EXPECT_EQ(lines, 1) << log.All();
  // An empty name is a record without an effect: nothing, and nothing to log.
  const size_t logged = log.Lines.size();
  EXPECT_EQ(effects.ShowEffect("", {0, 0, 0}, 1.f), nullptr);
  EXPECT_EQ(log.Lines.size(), logged);
}

TEST_F(GameEffectManagerTest, AReusableInstanceThatDiedWithItsParentIsMadeAgain) {
  Load();
  engine::GameObject* monster = engine::GameObject::Create("Monster");
  // Shown with a parent and no lifetime, so the instance becomes a child of the monster and is
  // destroyed with it.
  engine::GameObject* old = effects.ShowEffect("p_lightning_strike", {0, 0, 0}, &monster->GetTransform());
  engine::Weak<engine::GameObject> oldHandle(old);
  engine::Destroy(monster);
  // The destruction takes effect during the frame, so the handle is read only after it.
  engine.Frame();
  ASSERT_FALSE(oldHandle) << "it went with the monster";
  engine::GameObject* again = effects.ShowEffect("p_lightning_strike", {3, 0, 0}, 1.f);
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->ActiveSelf());
  // The replacement takes the old one's place in the manager, so later calls find it and not the
  // dead object.
  EXPECT_EQ(again, Instance("p_lightning_strike"));
  EXPECT_EQ(again->GetTransform().Position(), engine::Vec3(3, 0, 0));
  Seconds(1.f);
  EXPECT_FALSE(again->ActiveSelf());
}

}  // namespace
}  // namespace tolvek
