/*
 * Drives the level context singleton through its asset load and its coin bursts, stepping the
 * engine frame by frame. The fixture gives the shared data singleton a fresh Player before each
 * test, since a burst credits its gold to that record. The burst tests then watch three things
 * side by side: the live coins, the record's gold and the number of GameplayGoldChanged events. A
 * burst must pay its full sum once, whether its coins land or the scene goes away under them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/CapsuleCollider.h"
#include "game/actors/GameCoin.h"
#include "game/level/Context.h"
#include "tests/game/actors/MainRootSupport.h"
#include "tests/game/level/LevelTestSupport.h"

namespace tolvek {
namespace {

using actortest::MainRootWorld;

// Adds no behaviour; the load needs a component to call StartTask on.
struct TaskHost : engine::Component {};

// Counts GameplayGoldChanged.
class GoldWatch {
 public:
  GoldWatch() {
    EventManager::AddListener(GameEvent::GameplayGoldChanged, this, [this](const EventParams&) { ++Count; });
  }
  ~GoldWatch() { EventManager::RemoveListener(GameEvent::GameplayGoldChanged, this); }
  // The listener is registered under this object's address and its lambda captures `this`, so a
  // copy would count nothing of its own.
  GoldWatch(const GoldWatch&) = delete;
  GoldWatch& operator=(const GoldWatch&) = delete;
  int Count = 0;
};

class ContextTest : public MainRootWorld {
 protected:
  void SetUp() override {
    MainRootWorld::SetUp();
    DataCtl::Instance().Player = Player{};
    // Set by hand because the burst tests do not call Load themselves.
    Context::Instance().Coin = "p_coin";
  }
  void TearDown() override {
    DataCtl::Instance().Player.reset();
    MainRootWorld::TearDown();
  }
  engine::GameObject* PlayerBody(engine::Vec3 at) {
    auto* go = engine::GameObject::Create("Player");
    go->SetLayer(GameLayers::Player);
    go->SetTag("Player");
    go->GetTransform().SetPosition(at);
    auto* capsule = go->AddComponent<engine::CapsuleCollider>();
    // Half of Height, so the capsule spans 0 to 1.8 above `at` and the object's position is at its
    // feet.
    capsule->Center = {0, 0.9f, 0};
    capsule->Radius = 0.35f;
    capsule->Height = 1.8f;
    return go;
  }
  int CoinsAlive() { return static_cast<int>(engine.FindObjectsOfType<GameCoin>().size()); }
  int64_t Gold() { return DataCtl::Instance().Player->Gold; }

  leveltest::QuietLog log;
};

TEST_F(ContextTest, LoadTakesTheSharedAssetsThenRegistersItsHandlers) {
  Context& ctx = Context::Instance();
  ctx.Clear();
  auto* host = engine::GameObject::Create("Host")->AddComponent<TaskHost>();
  engine::TaskHandle task = host->StartTask(ctx.Load());
  EXPECT_EQ(EventManager::ListenerCount(GameEvent::GameplayLoadNextLevel, &ctx), 0u) << "registered last";
  // The cap of 60 frames turns a load that hangs into a failed assertion instead of an endless
  // loop.
  for (int i = 0; i < 60 && task.Running(); ++i) engine.Frame();
  ASSERT_FALSE(task.Running());
  EXPECT_NE(ctx.UIGrayMaterial, nullptr);
  EXPECT_NE(ctx.UIColorMaterial, nullptr);
  EXPECT_EQ(ctx.Coin, "p_coin");
  EXPECT_EQ(ctx.RootCanvas.Get(), root->GetComponent<engine::ui::Canvas>());
  ASSERT_NE(ctx.GetHPCanvas(), nullptr);
  EXPECT_EQ(ctx.GetHPCanvas()->GetGameObject().Name(), "HP Canvas");
  EXPECT_NE(ctx.UIAtlas.GetSprite("youxi_79"), nullptr);
  EXPECT_NE(ctx.UIAtlas.GetSprite("joystick_base"), nullptr);
  // Eight displays are counted although id 5 gives null below, so a caller has to check each
  // lookup.
  EXPECT_EQ(ctx.MonsterDisplayCount(), 8u);
  ASSERT_NE(ctx.GetMonsterDipslay(3), nullptr);
  EXPECT_EQ(ctx.GetMonsterDipslay(3)->key, "p_monster_3_display");
  EXPECT_EQ(ctx.GetMonsterDipslay(5), nullptr) << "no model for that id";
  ASSERT_NE(ctx.GetLevelPropDisplay(2), nullptr);
  EXPECT_EQ(ctx.GetLevelPropDisplay(2)->key, "p_prop_chest_2");
  EXPECT_EQ(EventManager::ListenerCount(GameEvent::GameplayLoadNextLevel, &ctx), 1u);
  EXPECT_EQ(EventManager::ListenerCount(GameEvent::AdSomeoneCompleted, &ctx), 1u);
  EXPECT_EQ(EventManager::ListenerCount(GameEvent::AdSomeoneSkipped, &ctx), 1u);
}

TEST_F(ContextTest, ABurstOfEightCoinsPaysOnceWhenTheLastLands) {
  GoldWatch watch;
  engine::GameObject* player = PlayerBody({0, 0, 0});
  auto* dropper = engine::GameObject::Create("Dropper");
  dropper->GetTransform().SetPosition({4, 0, 3});
  Context::Instance().EmissionCoins(player->GetTransform(), dropper->GetTransform(), 80);
  engine.Frame();
  EXPECT_EQ(CoinsAlive(), 8);
  int frames = 0;
  int lastCoinFrame = -1;
  for (; frames < 600 && CoinsAlive() > 0; ++frames) {
    engine.Frame();
    // The event must not run ahead of the gold: while none is credited, no listener may have been
    // told.
    if (Gold() == 0) {
      EXPECT_EQ(watch.Count, 0);
    }
    // Holds the loop index of the first frame on which gold shows, and is not changed afterwards.
    if (Gold() > 0 && lastCoinFrame < 0) lastCoinFrame = frames;
  }
  EXPECT_EQ(CoinsAlive(), 0) << "every coin reached the player";
  EXPECT_EQ(Gold(), 80);
  EXPECT_EQ(watch.Count, 1);
  EXPECT_GT(lastCoinFrame, 30) << "paid when the coins arrive, after their 0.5 s jump";
  // Thirty more frames would reveal a late second payment.
  Frames(30);
  EXPECT_EQ(Gold(), 80);
}

TEST_F(ContextTest, ABurstCutByAnUnloadStillPaysOnce) {
  struct Case {
    int framesBeforeCut;
    bool playerGone;  // the picker went first: the coins cannot land at all
  };
  // Frame 5 falls inside the 0.5 s jump and frame 40 after it, at 60 frames a second.
  for (const Case& c : std::vector<Case>{{5, false}, {40, false}, {5, true}}) {
    DataCtl::Instance().Player->Gold = 100;
    GoldWatch watch;
    // The burst gets a scene of its own, so that unloading it removes the coins.
    engine.Scenes().SetActiveScene(engine.Scenes().CreateScene("Burst"));
    engine::GameObject* player = PlayerBody({0, 0, 0});
    auto* dropper = engine::GameObject::Create("Dropper");
    dropper->GetTransform().SetPosition({20, 0, 20});  // far: no coin lands before the cut
    // 35 does not divide by eight: paying a rounded-down 4 for each coin would give 32, and the
    // total below would miss 135.
    Context::Instance().EmissionCoins(player->GetTransform(), dropper->GetTransform(), 35);
    // Destroyed after the call, so the burst has already started towards a target that then
    // disappears.
    if (c.playerGone) engine::Destroy(player);
    Frames(c.framesBeforeCut);
    EXPECT_EQ(Gold(), 100) << "nothing landed yet";
    engine::Scene* burst = engine.Scenes().GetActiveScene();
    engine.Scenes().UnloadSceneAsync(burst);
    // The unload is asynchronous and gets three frames to finish.
    Frames(3);
    EXPECT_EQ(CoinsAlive(), 0);
    EXPECT_EQ(Gold(), 135) << "cut after " << c.framesBeforeCut << " frames: the gain is credited once";
    EXPECT_EQ(watch.Count, 1);
  }
}

}  // namespace
}  // namespace tolvek
