/*
 * Runs whole monsters in a small built scene and checks what they do over time: seeing, hearing,
 * patrolling, searching, fleeing, being stunned and dying. A test first sets the player data and
 * adds its objects, then calls Build, and only then fetches the monster and steps time with Frames
 * or Seconds. Results are read from the monster's state and current action, from its attributes
 * and from the events caught by an EventLog. Two parameterised suites repeat one scenario over a
 * table, one for stun length under slow-downs and one for damage taken while stopped, dead,
 * fleeing or stunned.
 */
#include "game/monsters/GameMonsterCtl.h"

#include <gtest/gtest.h>

#include "MonsterTestSupport.h"
#include "engine/core/Time.h"
#include "engine/render/model/Material.h"
#include "engine/render/model/MeshRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "game/data/SettingsCtl.h"
#include "game/monsters/FieldOfView.h"
#include "game/monsters/GameEmitter.h"
#include "game/monsters/GameMonsterDisplay.h"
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
  // Both logs are opened before Build, because the removals happen during it and an event posted
  // then would otherwise go unnoticed.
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
    // The object is written out by hand instead of through AddMonster, so that the child model can
    // carry the wrong name of the case while still using a real template.
    objects.push_back({{"name", "1"},
                       {"children", json::array({{{"name", c.model}, {"template", "p_monster_1_display"}}})},
                       {"components", json::array({{{"type", "GameMonsterCtl"}}})}});
    testsupport::LogCapture log;
    EventLog deleted(GameEvent::GameplayMonsterDelete);
    Build();
    EXPECT_EQ(engine::GameObject::Find("1"), nullptr);
    EXPECT_TRUE(log.Contains(c.logged)) << log.All();
    EXPECT_TRUE(deleted.Payloads.empty());
    // Each case builds again from `objects`, so the entry just added is taken out, or the next
    // Build would create this monster a second time.
    objects.erase(objects.size() - 1);
    // Normally there is nothing left to destroy. If the check above failed, the leftover would be
    // found under the same name by the next case and spoil its result too.
    if (engine::GameObject* go = engine::GameObject::Find("1")) engine::Destroy(go);
    Frames(1);
  }
}

TEST_F(MonsterTest, HealthAndAttackGrowWithThePassCount) {
  // The pass count must be set before Build: the grown values are read straight after it, without
  // a single frame in between. Two passes give a factor of three here.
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
  // Sneaking keeps hearing out of the test, so that only the vision cone can give the player away.
  player->SetSneaking(true);
  EventLog alerts(GameEvent::GameplayMonsterAlert);
  GameMonsterCtl* m = Monster("1");
  Seconds(1.f);
  EXPECT_NE(m->State(), MonsterState::Attack);
  EXPECT_TRUE(alerts.Payloads.empty());

  Place(player->GetGameObject(), {0, 0, 3});
  // The cone searches every 0.2 s, so 0.3 s holds at least one search. The sighting is then at
  // most 0.3 s old, which is still short of the 0.6 s hand-up time, so the alert is out but the
  // attack has not begun.
  Seconds(0.3f);  // the next search sees it
  // This has to be an ASSERT, because back() on an empty list is undefined.
  ASSERT_FALSE(alerts.Payloads.empty());
  const MonsterAlertData* alert = alerts.Payloads.back().Get<MonsterAlertData>();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->Sender.Get(), m);
  EXPECT_EQ(alert->Target.Get(), &player->GetTransform());
  EXPECT_NE(m->State(), MonsterState::Attack) << "the hand-up time is 0.6 s";
  // By now 0.9 s have passed since the player stepped into the cone, enough for the latest
  // sighting at 0.3 s plus the 0.6 s of hand-up time.
  Seconds(0.6f);
  EXPECT_EQ(m->State(), MonsterState::Attack);
  EXPECT_TRUE(m->FoundTarget());
}

TEST_F(MonsterTest, ConesAreDrawnInThePlayersPaletteFromTheStartAndAsTheyChange) {
  testsupport::LogCapture quiet;  // no settings table here: the palette applies without being stored
  // The palette is chosen before the monster exists, so this covers cones that start in it; the
  // switch further down covers a cone that is already drawn.
  SettingsCtl::Instance().SetPalette(ConePalette::HighContrast);
  AddPlayer({0, 0, -3});
  AddMonster("1", {0, 0, 0}, 0);
  Build();
  player->SetSneaking(true);
  GameMonsterCtl* m = Monster("1");
  // A missing cone, renderer or material reads as black, so it fails the comparison instead of
  // crashing. Alpha is set to 1 because only the tone is compared, not how transparent the cone
  // is.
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
  // The settings are a singleton that outlives the test, so the palette is put back for whichever
  // test runs next.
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
    // The goal is set anew each frame, one unit beside where the player now stands, so the player
    // never arrives and keeps sprinting for all 30 frames.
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
  // At most 40 s are stepped. Being idle is not enough to stop; the monster must have been seen
  // going back first, so the loop cannot end before the return has happened.
  for (int i = 0; i < 60 * 40 && !(wentBack && m->State() == MonsterState::Idle); ++i) {
    Frames(1);
    // An action is noted only when it differs from the last one noted, so `seen` holds the order
    // of actions rather than one entry per frame.
    if (m->State() == MonsterState::BasicAction && (seen.empty() || seen.back() != m->BasicAction().Action)) {
      seen.push_back(m->BasicAction().Action);
    }
    if (m->State() == MonsterState::GoBack) wentBack = true;
  }
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen[0], MonsterAction::FollowTarget);
  EXPECT_EQ(seen[1], MonsterAction::LostTarget);
  // The search may begin with either of these two actions, so the test accepts both.
  EXPECT_TRUE(seen[2] == MonsterAction::WatchRound || seen[2] == MonsterAction::RadiusRoundMove);
  EXPECT_TRUE(wentBack);
  EXPECT_EQ(m->State(), MonsterState::Idle);
  // The goal lay 4 units from the start, so being within half a unit of the origin means that the
  // monster really walked back.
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
  // The damage is far above the monster's health, so the first hit kills. The second hits a body
  // and must not post another death.
  body->Hurt(GameActorDamage{100000, true});
  body->Hurt(GameActorDamage{100000, true});
  EXPECT_TRUE(body->IsDead());
  EXPECT_EQ(dead.Payloads.size(), 1u) << "a monster dies once";
  EXPECT_FALSE(body->Fow()->GetGameObject().ActiveSelf());
  // Two searches fit into 0.4 s, enough for the watcher, which faces +z, to find the body 3 units
  // ahead.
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
  // A count of 0 is how a cleared action shows. The state catches up only in the following frames,
  // hence the wait before GoBack is checked.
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
  // The Face turn can no longer finish by itself, so a step that waited for its end would hold the
  // patrol at index 0 for good.
  Seconds(1.f);
  EXPECT_EQ(m->PartolIndex(), 1);
}

TEST_F(MonsterTest, TheBossFleesOnceAtEachThresholdAndNotWhileStunned) {
  DataCtl::Instance().Player->LastSubLevelId = 2;  // map 103 has the boss
  AddPoint("Flee1", {5, 0, 0});
  AddPoint("Flee2", {-5, 0, 0});
  // The points run from the higher share of health to the lower, and the boss uses them in that
  // order, each one once.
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
  // Together with the first hit this takes 30 % off, leaving exactly the 0.7 of the first point.
  // Reaching the threshold is enough; health need not fall below it.
  boss->Hurt(GameActorDamage{max / 10, true});  // exactly 70 %
  EXPECT_EQ(boss->State(), MonsterState::Runaway);
  EXPECT_FALSE(boss->CanBeTarget());
  // The flight covers 5 units at speed 4, about 1.25 s, so 4 s leave ample time to arrive and
  // become idle.
  Seconds(4.f);
  EXPECT_EQ(boss->State(), MonsterState::Idle);
  EXPECT_LT(engine::Vec3::Distance(boss->GetTransform().Position(), {5, 0, 0}), 0.5f);

  boss->Stunned(1.f);
  // From 70 % this drops health to 20 %, under the 0.3 of the second point, but the stun holds the
  // flight back until it has ended.
  boss->Hurt(GameActorDamage{max * 5 / 10, true});  // 20 %, but stunned
  EXPECT_EQ(boss->State(), MonsterState::Stunned);
  Seconds(1.2f);
  EXPECT_EQ(boss->State(), MonsterState::Runaway) << "the stun ended below the next threshold";
  Seconds(5.f);
  boss->Hurt(GameActorDamage{1, true});
  EXPECT_NE(boss->State(), MonsterState::Runaway) << "no point is left";
}

// Game seconds a stun of `seconds` keeps the monster stunned under the given slow-downs.
struct StunCase {
  const char* name;
  float actorScale, actorSeconds;  // the monster's own time scale and how long it lasts (0: none)
  float globalScale;               // the whole game's slow motion
  float expected;                  // game seconds
};

class MonsterStunTimeTest : public MonsterWorld, public ::testing::WithParamInterface<StunCase> {};

TEST_P(MonsterStunTimeTest, TheStunRunsOnTheMonstersOwnClock) {
  const StunCase& c = GetParam();
  AddMonster("1", {0, 0, 0}, 0);
  Build();
  GameMonsterCtl* m = Monster("1");
  engine::Time::SetTimeScale(c.globalScale);
  m->Stunned(2.f);
  // The slow-down is set after the stun has begun, so it must also stretch a stun that is already
  // running.
  if (c.actorSeconds > 0.f) m->SetTimeScale(c.actorScale, c.actorSeconds);
  const double start = engine::Time::Now();
  // The limit of 3600 frames only guards against a stun that never ends. The slow-motion case
  // takes the most frames: 2 game seconds at 0.3 are about 6.7 s, or 400 frames.
  for (int i = 0; i < 60 * 60 && m->State() == MonsterState::Stunned; ++i) Frames(1);
  engine::Time::SetTimeScale(1.f);
  EXPECT_NE(m->State(), MonsterState::Stunned);
  // For the dash case, 1.5 s use up 0.3 s of the 2 s stun and the other 1.7 s run at full speed:
  // 1.5 + 1.7 = 3.2. The tolerance is three frames.
  EXPECT_NEAR(engine::Time::Now() - start, c.expected, 0.05) << c.name;
  // In the half-speed case the slow-down lasts 10 s and the stun ends after 4, so the monster is
  // rightly still slow and is not checked.
  if (c.actorSeconds < c.expected) {
    EXPECT_EQ(m->TimeScale(), 1.f) << "the slow-down ran out";
  }
}

INSTANTIATE_TEST_SUITE_P(
    SlowDowns, MonsterStunTimeTest,
    ::testing::Values(StunCase{"none", 1.f, 0.f, 1.f, 2.f},
                      // The dash-kill's slow-down of every monster: 1.5 s at 0.2 uses up 0.3 s of the stun.
                      StunCase{"dash time", 0.2f, 1.5f, 1.f, 3.2f},
                      StunCase{"half speed throughout", 0.5f, 10.f, 1.f, 4.f},
                      // Slow motion stretches game time itself; in game time the stun is as long.
                      StunCase{"slow motion", 1.f, 0.f, 0.3f, 2.f}),
    [](const ::testing::TestParamInfo<StunCase>& info) {
      std::string n = info.param.name;
      // GoogleTest allows only letters, digits and underscores in these names, so "dash time"
      // becomes "dash_time".
      for (char& ch : n) {
        if (ch == ' ') ch = '_';
      }
      return n;
    });

// An emitter that counts its shots.
class CountingEmitter : public GameEmitter {
 public:
  // The damage is dropped on purpose, so a shot counted here can never lower the player's health.
  void Attack(GameActor* /*target*/, GameActorDamage /*damage*/) override { ++Shots; }
  int Shots = 0;
};

TEST_F(MonsterTest, ASpellCasterWithTwoEmittersShootsThroughTheFirstOnly) {
  AddPlayer({0, 0, 3});
  AddMonster("1", {0, 0, 0}, 0);
  Build();
  player->SetSneaking(true);
  // Health of 2 to the power of 40 keeps the player alive through the whole fight, so the attacks
  // do not stop early.
  player->BaseAttr().MaxHP = player->BaseAttr().HP = int64_t{1} << 40;
  GameMonsterCtl* m = Monster("1");
  m->MonsterDisplay()->AttackMode = MonsterAttackMode::SpellCaster;
  engine::Transform& model = m->MonsterDisplay()->GetTransform();
  auto* first = engine::GameObject::Create("Hand", &model)->AddComponent<CountingEmitter>();
  auto* second = engine::GameObject::Create("Staff", &model)->AddComponent<CountingEmitter>();
  const int64_t hp = player->BaseAttr().HP;
  Seconds(3.f);
  EXPECT_GE(first->Shots, 2) << "an attack a second after the hand-up time";
  EXPECT_EQ(second->Shots, 0);
  // Since the counting emitters do no harm, any loss of health here could only come from a direct
  // strike.
  EXPECT_EQ(player->BaseAttr().HP, hp) << "a spell caster never strikes directly";
}

// Damage taken by the boss in a state where it is out of the fight or may not flee again.
struct StoppedCase {
  const char* name;
  // A plain function pointer is enough, as the lambdas in the table capture nothing and get the
  // boss as their argument.
  void (*bringAbout)(GameMonsterCtl& boss);
  bool healthFalls;
  MonsterState state;  // after the hit
};

class MonsterStoppedDamageTest : public MonsterWorld, public ::testing::WithParamInterface<StoppedCase> {};

TEST_P(MonsterStoppedDamageTest, DamageTakenWhileOutOfTheFight) {
  const StoppedCase& c = GetParam();
  DataCtl::Instance().Player->LastSubLevelId = 2;  // map 103 has the boss
  AddPoint("Flee1", {8, 0, 0});
  AddPoint("Flee2", {-8, 0, 0});
  // The first point is 8 units away at speed 2, about 4 s of running, so the boss is still on its
  // way when the hit lands a frame later.
  json points =
      json::array({{{"Percent", 0.7}, {"Point", {{"ref", "Flee1"}}}, {"MoveSpeed", 2.0}, {"FaceAngle", 90.0}},
                   {{"Percent", 0.3}, {"Point", {{"ref", "Flee2"}}}, {"MoveSpeed", 2.0}, {"FaceAngle", 0.0}}});
  AddMonster("99", {0, 0, 0}, 0, json::array(), 11, points);
  Build();
  GameMonsterCtl* boss = Monster("99");
  ASSERT_NE(boss, nullptr);
  EventLog dead(GameEvent::GameplayMonsterDead);
  c.bringAbout(*boss);
  Frames(1);
  const MonsterState before = boss->State();
  const int64_t hp = boss->BaseAttr().HP;
  const int64_t max = boss->BaseAttr().MaxHP;
  // Deaths are counted after the state was brought about, so the dead case's own death is already
  // included and only a second one would change the number.
  const size_t deaths = dead.Payloads.size();
  const MonsterRunAwayInfo* pending = boss->CurrentRunaway();
  const float pendingPercent = pending ? pending->Percent : -1.f;

  boss->Hurt(GameActorDamage{max / 2, true});  // far below the next runaway point
  Frames(1);
  EXPECT_EQ(before, c.state);
  EXPECT_EQ(boss->State(), c.state);
  // For the fleeing boss, health goes from 70 % to 20 %. In the stopped and dead cases it must
  // stay as it was.
  EXPECT_EQ(boss->BaseAttr().HP, c.healthFalls ? std::max<int64_t>(0, hp - max / 2) : hp);
  EXPECT_EQ(dead.Payloads.size(), deaths) << "no death, and none a second time";
  pending = boss->CurrentRunaway();
  EXPECT_EQ(pending ? pending->Percent : -1.f, pendingPercent) << "no runaway point taken or skipped";
  const float fill = boss->Healthy()->_imgHp->FillAmount;
  EXPECT_FLOAT_EQ(fill, static_cast<float>(boss->BaseAttr().HP) / static_cast<float>(max)) << "the bar tells";
}

INSTANTIATE_TEST_SUITE_P(
    States, MonsterStoppedDamageTest,
    ::testing::Values(
        // Stopped with the level's end: no damage, but the bar shows the health there is.
        StoppedCase{"stopped",
                    [](GameMonsterCtl& b) {
                      // Health is written directly, without Hurt, so the bar has not heard of it.
                      // The later hit takes nothing off but must still bring the bar to 0.9.
                      b.BaseAttr().HP = b.BaseAttr().MaxHP * 9 / 10;
                      b.Stop();
                    },
                    false, MonsterState::Idle},
        StoppedCase{"dead",
                    [](GameMonsterCtl& b) {
                      b.Hurt(GameActorDamage{b.BaseAttr().MaxHP, true});
                    },
                    false, MonsterState::Idle},
        // Fleeing to the first point: the hit neither turns it round nor sends it on to the second.
        StoppedCase{"runaway",
                    [](GameMonsterCtl& b) {
                      // This leaves exactly 70 %, which starts the flight. The next hit leaves 20
                      // %, below the second point too, yet the boss must keep running to the
                      // first.
                      b.Hurt(GameActorDamage{b.BaseAttr().MaxHP * 3 / 10, true});
                    },
                    true, MonsterState::Runaway},
        StoppedCase{"stunned", [](GameMonsterCtl& b) { b.Stunned(5.f); }, true, MonsterState::Stunned}),
    [](const ::testing::TestParamInfo<StoppedCase>& info) { return std::string(info.param.name); });

TEST_F(MonsterTest, TheBarAndTheMarkGoWithTheirMonster) {
  AddMonster("1", {0, 0, 0}, 0);
  Build();
  GameMonsterCtl* m = Monster("1");
  // Weak references turn false once their object is gone, so they can be tested after the
  // destruction, when plain pointers would dangle.
  engine::Weak<GameMonsterHealthy> bar(m->Healthy());
  engine::Weak<GameMonsterMark> mark(m->Mark());
  // Both must be alive at first, or the checks below would pass without proving anything.
  ASSERT_TRUE(bar && mark);
  EventLog deleted(GameEvent::GameplayMonsterDelete);
  // The bar and the mark hang under the HP canvas, not under the monster, so they do not vanish
  // with its children and must be removed separately.
  engine::Destroy(&m->GetGameObject());
  Frames(1);
  EXPECT_FALSE(bar);
  EXPECT_FALSE(mark);
  // Unlike a monster that removes itself for a bad configuration, one that was properly set up
  // does post its deletion, and exactly once.
  EXPECT_EQ(deleted.Payloads.size(), 1u);
}

}  // namespace
}  // namespace tolvek
