#include "game/monsters/GameMonsterCtl.h"

#include <gtest/gtest.h>

#include "MonsterTestSupport.h"
#include "engine/render/model/Material.h"
#include "engine/render/model/MeshRenderer.h"
#include "engine/tween/Tween.h"
#include "game/data/SettingsCtl.h"
#include "game/monsters/FieldOfView.h"
#include "game/monsters/GameMonsterHealthy.h"
#include "game/monsters/GameMonsterMark.h"
#include "tests/support/LogCapture.h"

namespace tolvek {
namespace {

using monstertest::EventLog;
using monstertest::MonsterWorld;
using monstertest::Step;
using nlohmann::json;

class MonsterTest : public MonsterWorld {};

TEST_F(MonsterTest, AMonsterUnknownToTheMapRemovesItselfAndPostsNothing) {
  EventLog deleted(GameEvent::GameplayMonsterDelete);
  EventLog dead(GameEvent::GameplayMonsterDead);
  AddMonster("7", {0, 0, 0}, 0);      // not a monster of map 101
  AddMonster("guard", {2, 0, 0}, 0);  // not a number
  AddMonster("1", {4, 0, 0}, 0);
  Build();
  EXPECT_EQ(engine::GameObject::Find("7"), nullptr);
  EXPECT_EQ(engine::GameObject::Find("guard"), nullptr);
  ASSERT_NE(Monster("1"), nullptr);
  EXPECT_TRUE(deleted.Payloads.empty());
  EXPECT_TRUE(dead.Payloads.empty());
  // The kept one has its bar and its mark under the HP canvas.
  EXPECT_NE(engine::GameObject::Find("Root/HP Canvas/Mark_1"), nullptr);
  ASSERT_NE(Monster("1")->Healthy(), nullptr);
}

TEST_F(MonsterTest, AModelWithoutADisplayIdOrATemplateRemovesTheMonsterLogged) {
  struct Case {
    const char* model;  // child model object name
    const char* logged;
  } cases[] = {{"p_monster_x_display", "no display id"},
               // Another display id: the configured model is wanted, and this context has no model templates.
               {"p_monster_9_display", "加载无效的怪物形象: 1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    objects.push_back({{"name", "1"},
                       {"children", json::array({{{"name", c.model}, {"template", "p_monster_1_display"}}})},
                       {"components", json::array({{{"type", "GameMonsterCtl"}}})}});
    testsupport::LogCapture log;
    EventLog deleted(GameEvent::GameplayMonsterDelete);
    Build();
    EXPECT_EQ(engine::GameObject::Find("1"), nullptr);
    EXPECT_TRUE(log.Contains(c.logged)) << log.All();
    EXPECT_TRUE(deleted.Payloads.empty());
    objects.erase(objects.size() - 1);
    if (engine::GameObject* go = engine::GameObject::Find("1")) engine::Destroy(go);
    Frames(1);
  }
}

TEST_F(MonsterTest, HealthAndAttackGrowWithThePassCount) {
  DataCtl::Instance().Player->PassCount = 2;
  AddMonster("1", {0, 0, 0}, 0);
  Build();
  const GameActorAttr& a = Monster("1")->BaseAttr();
  EXPECT_EQ(a.HP, 600);  // configuration 200 × 3
  EXPECT_EQ(a.MaxHP, 600);
  EXPECT_EQ(a.ATK, 120);
}

TEST_F(MonsterTest, APlayerBehindIsNotSeenOneInTheConeIsAttackedAfterTheHandUpTime) {
  AddPlayer({0, 0, -3});  // behind a monster facing +z
  AddMonster("1", {0, 0, 0}, 0);
  Build();
  player->SetSneaking(true);
  EventLog alerts(GameEvent::GameplayMonsterAlert);
  GameMonsterCtl* m = Monster("1");
  Seconds(1.f);
  EXPECT_NE(m->State(), MonsterState::Attack);
  EXPECT_TRUE(alerts.Payloads.empty());

  Place(player->GetGameObject(), {0, 0, 3});
  Seconds(0.3f);  // the next search sees it
  ASSERT_FALSE(alerts.Payloads.empty());
  const MonsterAlertData* alert = alerts.Payloads.back().Get<MonsterAlertData>();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->Sender.Get(), m);
  EXPECT_EQ(alert->Target.Get(), &player->GetTransform());
  EXPECT_NE(m->State(), MonsterState::Attack) << "the hand-up time is 0.6 s";
  Seconds(0.6f);
  EXPECT_EQ(m->State(), MonsterState::Attack);
  EXPECT_TRUE(m->FoundTarget());
}

TEST_F(MonsterTest, ConesAreDrawnInThePlayersPaletteFromTheStartAndAsTheyChange) {
  testsupport::LogCapture quiet;  // no settings table here: the palette applies without being stored
  SettingsCtl::Instance().SetPalette(ConePalette::HighContrast);
  AddPlayer({0, 0, -3});
  AddMonster("1", {0, 0, 0}, 0);
  Build();
  player->SetSneaking(true);
  GameMonsterCtl* m = Monster("1");
  auto drawn = [](FieldOfView* cone) {
    const engine::Material* mat = cone && cone->viewMeshRenderer ? cone->viewMeshRenderer->DrawMaterial() : nullptr;
    engine::Color c = mat ? mat->GetColor("_Color", engine::Color::Black()) : engine::Color::Black();
    c.a = 1.f;
    return c;
  };
  const ConeColors hc = GameConePalette::Colors(ConePalette::HighContrast);
  Frames(1);
  EXPECT_EQ(drawn(m->Fow()), hc.VisionIdle) << "not the template material's white";
  EXPECT_EQ(drawn(m->HearingFow()), hc.HearingNormal);
  Place(player->GetGameObject(), {0, 0, 3});
  Seconds(0.3f);
  EXPECT_EQ(drawn(m->Fow()), hc.VisionSeeing);
  SettingsCtl::Instance().SetPalette(ConePalette::Default);
  Frames(1);
  EXPECT_EQ(drawn(m->Fow()), GameConePalette::Colors(ConePalette::Default).VisionSeeing);
  SettingsCtl::Instance().Reset();
}

TEST_F(MonsterTest, ASprintingPlayerIsHeardASneakingOneIsNot) {
  // Behind, inside the 2.5 hearing circle and out of the assassin's 1.5 reach, so it does not strike instead.
  AddPlayer({0, 0, -2.f});
  AddMonster("1", {0, 0, 0}, 0);
  Build();
  GameMonsterCtl* m = Monster("1");
  player->SetSneaking(true);
  Seconds(1.f);
  EXPECT_FALSE(m->IsHearingTarget());
  for (int i = 0; i < 30; ++i) {
    player->SprintTo(player->GetTransform().Position() + engine::Vec3{1, 0, 0});
    Frames(1);
  }
  EXPECT_TRUE(m->IsHearingTarget());
}

TEST_F(MonsterTest, AnAlertSendsTheMonsterToThePlaceAndThroughASearchBackToItsPatrol) {
  AddPoint("Goal", {4, 0, 0});
  AddPoint("A", {0, 0, 2});
  AddMonster("1", {0, 0, 0}, 0, json::array({Step(0, "A"), Step(3, "", 0, 1, 0.5f, 0.5f)}));
  Build();
  GameMonsterCtl* m = Monster("1");
  engine::Transform* goal = &engine::GameObject::Find("Goal")->GetTransform();
  m->AlertFollowTarget(goal);
  EXPECT_EQ(m->State(), MonsterState::BasicAction);
  EXPECT_EQ(m->BasicAction().Action, MonsterAction::FollowTarget);
  std::vector<MonsterAction> seen;
  bool wentBack = false;
  for (int i = 0; i < 60 * 40 && !(wentBack && m->State() == MonsterState::Idle); ++i) {
    Frames(1);
    if (m->State() == MonsterState::BasicAction && (seen.empty() || seen.back() != m->BasicAction().Action)) {
      seen.push_back(m->BasicAction().Action);
    }
    if (m->State() == MonsterState::GoBack) wentBack = true;
  }
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen[0], MonsterAction::FollowTarget);
  EXPECT_EQ(seen[1], MonsterAction::LostTarget);
  EXPECT_TRUE(seen[2] == MonsterAction::WatchRound || seen[2] == MonsterAction::RadiusRoundMove);
  EXPECT_TRUE(wentBack);
  EXPECT_EQ(m->State(), MonsterState::Idle);
  EXPECT_LT(engine::Vec3::Distance(m->GetTransform().Position(), m->OriginPosition()), 0.5f);
}

TEST_F(MonsterTest, ABodyInTheConeIsInspectedOnce) {
  AddPlayer({10, 0, 10});
  AddMonster("1", {0, 0, 0}, 0);
  AddMonster("2", {0, 0, 3}, 0);
  Build();
  GameMonsterCtl* watcher = Monster("1");
  GameMonsterCtl* body = Monster("2");
  EventLog dead(GameEvent::GameplayMonsterDead);
  body->Hurt(GameActorDamage{100000, true});
  body->Hurt(GameActorDamage{100000, true});
  EXPECT_TRUE(body->IsDead());
  EXPECT_EQ(dead.Payloads.size(), 1u) << "a monster dies once";
  EXPECT_FALSE(body->Fow()->GetGameObject().ActiveSelf());
  Seconds(0.4f);
  EXPECT_TRUE(body->BeCheckedBody());
  EXPECT_EQ(watcher->State(), MonsterState::BasicAction);
  EXPECT_EQ(watcher->BasicAction().Action, MonsterAction::CheckBody);
}

TEST_F(MonsterTest, AMonsterWhoseActionATurnClearedWalksBack) {
  AddPoint("Goal", {0, 0, 6});
  AddPoint("Look", {3, 0, 0});
  AddMonster("1", {0, 0, 0}, 0);
  Build();
  GameMonsterCtl* m = Monster("1");
  m->AlertFollowTarget(&engine::GameObject::Find("Goal")->GetTransform());
  Seconds(0.5f);
  // A hit that neither stuns nor ambushes turns the monster and clears its action, as hearing does.
  m->LookAt(&engine::GameObject::Find("Look")->GetTransform(), 0.f);
  EXPECT_EQ(m->BasicAction().Count, 0);
  Seconds(0.2f);
  EXPECT_EQ(m->State(), MonsterState::GoBack);
  Seconds(8.f);
  EXPECT_EQ(m->State(), MonsterState::Idle);
}

TEST_F(MonsterTest, AFaceStepWhoseTurnWasKilledMovesOn) {
  AddPoint("Look", {3, 0, 0});
  AddMonster("1", {0, 0, 0}, 0, json::array({Step(2, "", 90.f, 1.f), Step(3, "", 0, 1, 0.5f, 100.f)}));
  Build();
  GameMonsterCtl* m = Monster("1");
  EXPECT_EQ(m->PartolIndex(), 0);
  Seconds(0.3f);
  m->LookAt(&engine::GameObject::Find("Look")->GetTransform(), 0.f);  // kills the Face turn
  Seconds(1.f);
  EXPECT_EQ(m->PartolIndex(), 1);
}

TEST_F(MonsterTest, TheBossFleesOnceAtEachThresholdAndNotWhileStunned) {
  DataCtl::Instance().Player->LastSubLevelId = 2;  // map 103 has the boss
  AddPoint("Flee1", {5, 0, 0});
  AddPoint("Flee2", {-5, 0, 0});
  json points =
      json::array({{{"Percent", 0.7}, {"Point", {{"ref", "Flee1"}}}, {"MoveSpeed", 4.0}, {"FaceAngle", 90.0}},
                   {{"Percent", 0.3}, {"Point", {{"ref", "Flee2"}}}, {"MoveSpeed", 4.0}, {"FaceAngle", 0.0}}});
  AddMonster("99", {0, 0, 0}, 0, json::array(), 11, points);
  Build();
  GameMonsterCtl* boss = Monster("99");
  ASSERT_NE(boss, nullptr);
  ASSERT_TRUE(boss->IsBoss());
  const int64_t max = boss->BaseAttr().MaxHP;
  boss->Hurt(GameActorDamage{max * 2 / 10, true});  // 80 %
  EXPECT_NE(boss->State(), MonsterState::Runaway);
  boss->Hurt(GameActorDamage{max / 10, true});  // exactly 70 %
  EXPECT_EQ(boss->State(), MonsterState::Runaway);
  EXPECT_FALSE(boss->CanBeTarget());
  Seconds(4.f);
  EXPECT_EQ(boss->State(), MonsterState::Idle);
  EXPECT_LT(engine::Vec3::Distance(boss->GetTransform().Position(), {5, 0, 0}), 0.5f);

  boss->Stunned(1.f);
  boss->Hurt(GameActorDamage{max * 5 / 10, true});  // 20 %, but stunned
  EXPECT_EQ(boss->State(), MonsterState::Stunned);
  Seconds(1.2f);
  EXPECT_EQ(boss->State(), MonsterState::Runaway) << "the stun ended below the next threshold";
  Seconds(5.f);
  boss->Hurt(GameActorDamage{1, true});
  EXPECT_NE(boss->State(), MonsterState::Runaway) << "no point is left";
}

TEST_F(MonsterTest, TheBarAndTheMarkGoWithTheirMonster) {
  AddMonster("1", {0, 0, 0}, 0);
  Build();
  GameMonsterCtl* m = Monster("1");
  engine::Weak<GameMonsterHealthy> bar(m->Healthy());
  engine::Weak<GameMonsterMark> mark(m->Mark());
  ASSERT_TRUE(bar && mark);
  EventLog deleted(GameEvent::GameplayMonsterDelete);
  engine::Destroy(&m->GetGameObject());
  Frames(1);
  EXPECT_FALSE(bar);
  EXPECT_FALSE(mark);
  EXPECT_EQ(deleted.Payloads.size(), 1u);
}

}  // namespace
}  // namespace tolvek
