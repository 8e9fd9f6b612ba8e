/*
 * Drives whole maps frame by frame and checks how they end and what follows: portal, death,
 * revive, boss kill, and the end of a level or of the whole chain. Tests start a game, jump or
 * warp to the place they need, cause one event, then wait a limited number of frames for the
 * result. The running record, the saved copy and the report of ended maps are compared, since a
 * step can be right in one and wrong in another. Further tests cover monsters reacting to kills
 * and alerts, scripted inputs from the docs, and the boss camera's position.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/actors/GamePlayerAttr.h"
#include "game/actors/GamePlayerSkillManager.h"
#include "game/actors/GameSkill.h"
#include "game/core/Main.h"
#include "game/data/ConfigCtl.h"
#include "game/monsters/GameDynamicWall.h"
#include "game/monsters/GameMonsterCtl.h"
#include "game/monsters/GameMonsterMark.h"
#include "game/monsters/GamePortal.h"
#include "game/monsters/MonsterAlertData.h"
#include "game/screens/GameMissionCompleted.h"
#include "game/screens/GameMissionFailed.h"
#include "game/screens/GameOpenNewLevelUI.h"
#include "game/screens/GamePass.h"
#include "game/screens/GameSelectBuff.h"
#include "tests/game/level/GameLoopSupport.h"

namespace tolvek {
namespace {

using leveltest::GameLoopTest;

// Finds the portal of the map now loaded, so it has to be called again after a map change. Without
// a portal it returns the origin.
engine::Vec3 PortalPosition(engine::Engine& e) {
  GamePortal* portal = e.FindObjectOfType<GamePortal>();
  return portal ? portal->GetTransform().Position() : engine::Vec3{};
}

TEST_F(GameLoopTest, ThePortalLeadsToTheNextSubLevelAndTheNewPlaceIsSavedAtOnce) {
  Start();
  ASSERT_EQ(CurrentMap(), "map_1_1");
  // Just after a periodic save, so the next one cannot be what writes the new place.
  const int saves = Main::Instance().SaveCount();
  // Waiting for the count to rise puts the test at the beginning of a save interval. The count is
  // then read again as the baseline for the check that no further periodic save happened.
  ASSERT_TRUE(Until([&] { return Main::Instance().SaveCount() > saves; }, 400));
  const int savesBefore = Main::Instance().SaveCount();
  WarpPlayer(PortalPosition(Engine()));
  ASSERT_TRUE(Until([&] { return !Report.empty(); }, 10)) << "the contact ends the map";
  EXPECT_TRUE(Controller()->IsStopControl()) << "the portal closes control";
  EXPECT_TRUE(Player()->IsStoped()) << "and stops every actor";
  // Sub-levels in the record count from 0, so 1 stands for map_1_2. The wait stops in the frame
  // the record changes, and the saved copy is read right there, before a periodic save could write
  // the same values.
  ASSERT_TRUE(Until([&] { return Record().LastSubLevelId == 1; }, 200)) << "exit 0.5 s, iris 1 s, then moving on";
  EXPECT_EQ(Main::Instance().SaveCount(), savesBefore) << "no periodic save came in between";
  auto saved = SavedPlayer();
  EXPECT_EQ(saved.level, 1);
  EXPECT_EQ(saved.sub, 1) << "an app kill now must not bring the player back to the map just left";
  EXPECT_EQ(ProgressRows(1, 1), 1);
  ASSERT_TRUE(UntilControl("map_1_2"));
  // One line is written for each map that has ended, so the new map, which has just handed over
  // control, must not have added one yet.
  ASSERT_EQ(Report.size(), 1u);
  EXPECT_NE(Report[0].find("sub-level 1-1 (map_1_1): entered, ended by portal"), std::string::npos) << Report[0];
  EXPECT_NE(Report[0].find("gold 0, kills 0"), std::string::npos) << Report[0];
}

// The game is killed in the very frame the portal moved the player on, long before the next periodic save; the next
// start of the game opens the new sub-level.
TEST_F(GameLoopTest, AKillRightAfterThePortalStillRestartsOnTheNewSubLevel) {
  // The child plays the game and dies, while the parent only waits and then starts a game of its
  // own. A separate process is needed because a kill would otherwise take the test runner with it.
  const pid_t child = ::fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    engine::Log::SetQuiet(true);
    Start();
    // A fatal failure inside Start only returns from Start, so the child has to ask for it. It
    // leaves with _exit, which skips the exit handlers and the test runner's own ending inherited
    // from the parent. Each exit code names the step that failed.
    if (HasFatalFailure() || CurrentMap() != "map_1_1") _exit(3);
    const int saves = Main::Instance().SaveCount();
    WarpPlayer(PortalPosition(Engine()));
    // Frames are run one at a time so that the loop stops in the very frame the record moves on,
    // with nothing played after it.
    for (int i = 0; i < 300 && Record().LastSubLevelId == 0; ++i) Engine().Frame();
    if (Record().LastSubLevelId != 1) _exit(4);
    if (Main::Instance().SaveCount() != saves) _exit(5);  // a periodic save came in between: the case is not made
    ::raise(SIGKILL);
    _exit(6);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // SIGKILL cannot be caught, so no destructor or shutdown code runs and only what was already
  // saved is left. If the child ended normally, its code is printed, for example 4 when the portal
  // did not move the record on.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
      << "the child did not reach the kill (exit " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << ")";
  // The parent starts its first game here, so the sub-level it opens has to come from what the
  // child saved.
  Start();
  EXPECT_EQ(CurrentMap(), "map_1_2");
  EXPECT_EQ(Record().LastLevelId, 1);
  EXPECT_EQ(Record().LastSubLevelId, 1);
}

TEST_F(GameLoopTest, MovingOnEndsALevelOrThePlayThroughWithItsScreenAndAFreshRun) {
  // One row for each way a level can end. A sub of -1 means the last sub-level, worked out from
  // the level's configuration, and passCount also selects which of the two screens is expected.
  struct Case {
    const char* what;
    int32_t level, sub;
    int32_t nextLevel;
    int32_t passCount;
  };
  const int32_t last = ConfigCtl::Instance().GetMaxLevelIndex();
  // With a single level the first row would already be the end of the chain, and the two cases
  // would not differ.
  ASSERT_GT(last, 1);
  const std::vector<Case> cases = {
      {"the last sub-level of level 1: level 2 opens", 1, 2, 2, 0},
      {"the last sub-level of the last level: the chain starts again", last, -1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start();
    // Indices count from 0, so a level with four sub-levels gives 3.
    const int32_t sub =
        c.sub >= 0 ? c.sub : static_cast<int32_t>(ConfigCtl::Instance().FindLevelConfigs(c.level)->size()) - 1;
    ASSERT_TRUE(GoTo(c.level, sub));
    // The run gets a skill first, so that the empty skill list at the end proves a reset and not
    // just that none was ever picked.
    FightSkillData picked;
    picked.Type = GameSkillType::Backstab;
    picked.Level = 1;
    GamePlayerSkillManager::Instance().AddSkill(GameSkill::Create(picked));
    ASSERT_FALSE(GamePlayerSkillManager::Instance().GetAllSkills().empty());
    // What the mission-completed screen sends once the boss is dead and the player continues.
    EventManager::Notify(GameEvent::GameplayMissionCompleted);
    if (c.passCount > 0) {
      ASSERT_TRUE(Until([&] { return Engine().FindObjectOfType<GamePass>() != nullptr; }, 30));
      // Both saved values are read before OnRestart is called. Quitting on this screen must
      // therefore already keep the finished chain and the return to level 1.
      EXPECT_EQ(SavedPlayer().passCount, 1) << "saved before the screen shows";
      EXPECT_EQ(SavedPlayer().level, 1);
      Engine().FindObjectOfType<GamePass>()->OnRestart();
    } else {
      ASSERT_TRUE(Until([&] { return Engine().FindObjectOfType<GameOpenNewLevelUI>() != nullptr; }, 30));
      EXPECT_EQ(CurrentMap(), ConfigCtl::Instance().FindLevelConfig(c.level, sub)->MapAssetName)
          << "the finished map stays under the screen";
      Engine().FindObjectOfType<GameOpenNewLevelUI>()->OnGo();
    }
    ASSERT_TRUE(UntilControl(ConfigCtl::Instance().FindLevelConfig(c.nextLevel, 0)->MapAssetName));
    ASSERT_TRUE(Until([&] { return Engine().FindObjectOfType<GameSelectBuff>() != nullptr; }, 120))
        << "the first map of a new level offers skills once its iris is open";
    EXPECT_EQ(Record().LastLevelId, c.nextLevel);
    EXPECT_EQ(Record().LastSubLevelId, 0);
    EXPECT_EQ(Record().PassCount, c.passCount);
    auto saved = SavedPlayer();
    EXPECT_EQ(saved.level, c.nextLevel);
    EXPECT_EQ(saved.sub, 0);
    EXPECT_EQ(saved.passCount, c.passCount);
    EXPECT_TRUE(GamePlayerSkillManager::Instance().GetAllSkills().empty()) << "the run starts afresh";
    // After the last level, simply adding one to the level would leave a row for last + 1, which
    // has no configuration.
    EXPECT_EQ(ProgressRows(last + 1, 0), 0) << "no progress row for a level the table lacks";
    if (c.passCount == 0) {
      EXPECT_EQ(ProgressRows(2, 0), 1);
    }
    // The game is stopped before its data is deleted, so that nothing still running writes into
    // the folder. With the data and the log emptied, the next row starts as a new game.
    Stop();
    std::filesystem::remove_all(_dir / "data");
    _log.Lines.clear();
  }
}

TEST_F(GameLoopTest, DeathShowsTheFailedScreenAndARestartBeginsTheLevelAgainWithAFreshRun) {
  Start();
  ASSERT_TRUE(GoTo(1, 1));
  // A reference to the player's shared attributes, so the later checks see the health being
  // restored without fetching it again.
  GameActorAttr& attr = GamePlayerAttr::Instance().BaseAttr();
  const int64_t maxHp = attr.MaxHP;
  Player()->Hurt(GameActorDamage{maxHp * 2, false});
  EXPECT_EQ(attr.HP, 0);
  EXPECT_TRUE(Player()->IsDead());
  EXPECT_TRUE(Player()->IsStoped()) << "a death stops every actor at once";
  ASSERT_TRUE(Until([&] { return Engine().FindObjectOfType<GameMissionFailed>() != nullptr; }, 200))
      << "the death animation plays, then the failed screen opens";
  // Health is already full while the failed screen is showing, before any button has been used.
  EXPECT_EQ(attr.HP, maxHp) << "health back to full";
  Engine().FindObjectOfType<GameMissionFailed>()->OnRestart();
  // The death happened on sub-level 1, so arriving at map_1_1 shows that the restart goes back to
  // the beginning of the level and not to the map of the death.
  ASSERT_TRUE(UntilControl("map_1_1")) << "the iris closes, then the level starts again from sub-level 0";
  EXPECT_EQ(Record().LastSubLevelId, 0);
  EXPECT_FALSE(Player()->IsDead());
  EXPECT_FALSE(Context::Instance().IsResuscitate) << "the flag is read by the map start";
  ASSERT_TRUE(Until([&] { return Engine().FindObjectOfType<GameSelectBuff>() != nullptr; }, 120))
      << "a restart offers skills";
  ASSERT_FALSE(Report.empty());
  EXPECT_NE(Report[0].find("(map_1_2): entered, ended by death"), std::string::npos) << Report[0];
}

TEST_F(GameLoopTest, ARevivedPlayerReturnsToTheSameSubLevelAtFullHealth) {
  Start();
  ASSERT_TRUE(GoTo(1, 1));
  GameActorAttr& attr = GamePlayerAttr::Instance().BaseAttr();
  // Health is set to 1 so that finding it full at the end can only come from the reset.
  attr.HP = 1;
  // What the failed screen does after the revive advert: the revive flag, health to full, the same map again.
  Context::Instance().IsResuscitate = true;
  // The flag and the health are set before the reload, because the next map start reads the flag
  // and clears it. Set after that start, it would have no effect on this map.
  GamePlayerAttr::Instance().Reset();
  LevelManager::Instance().ReloadLevel();
  ASSERT_TRUE(Until([&] { return !Context::Instance().IsResuscitate; })) << "read at the next map start";
  ASSERT_TRUE(UntilControl("map_1_2"));
  EXPECT_EQ(Record().LastSubLevelId, 1);
  EXPECT_EQ(attr.HP, attr.MaxHP);
  // The log is searched as well as the map's state, so a skill screen that opened and closed again
  // would still be noticed.
  EXPECT_FALSE(_log.Contains("p_select_buff")) << "a revive offers no skills";
}

// The failed screen's revive button, through its advert watched to the end: the same map again with the run kept.
TEST_F(GameLoopTest, TheFailedScreensWatchedAdvertRevivesOnTheSameMapWithTheRunKept) {
  Start();
  ASSERT_TRUE(GoTo(1, 1));
  FightSkillData picked;
  picked.Type = GameSkillType::Backstab;
  picked.Level = 1;
  // Gives the run something to lose. A restart clears the skills, while a revive has to keep this
  // one at level 1.
  GamePlayerSkillManager::Instance().AddSkill(GameSkill::Create(picked));
  GameActorAttr& attr = GamePlayerAttr::Instance().BaseAttr();
  Player()->Hurt(GameActorDamage{attr.MaxHP * 2, false});
  ASSERT_TRUE(Player()->IsDead());
  ASSERT_TRUE(Until([&] { return Shown<GameMissionFailed>(); }, 200));
  ASSERT_TRUE(PressUntil("Button_Continue", [&] { return !Shown<GameMissionFailed>(); }))
      << "the advert ends watched and the screen goes";
  ASSERT_TRUE(UntilControl("map_1_2")) << "the same sub-level loads again";
  EXPECT_FALSE(Player()->IsDead());
  EXPECT_EQ(attr.HP, attr.MaxHP);
  EXPECT_EQ(Record().LastSubLevelId, 1);
  EXPECT_EQ(SavedPlayer().sub, 1);
  EXPECT_EQ(GamePlayerSkillManager::Instance().GetSkillLevel(GameSkillType::Backstab), 1) << "the run is kept";
  EXPECT_EQ(Engine().FindObjectOfType<GameSelectBuff>(), nullptr) << "a revive offers no skills";
  ASSERT_FALSE(Report.empty());
  // The newest line is taken, since the map that ended in death is the last one to have been
  // reported.
  EXPECT_NE(Report.back().find("(map_1_2): entered, ended by death"), std::string::npos) << Report.back();
}

// Sub-level 2 of level 2 holds the moving wall, and its portal leads to map_2_4. The wall is not
// touched again after the switch, because it is destroyed with its map.
TEST_F(GameLoopTest, TheMovingWallSurvivesALevelSwitchWithoutACallIntoTheFreedWall) {
  Start();
  ASSERT_TRUE(GoTo(2, 2));
  GameDynamicWall* wall = Engine().FindObjectOfType<GameDynamicWall>();
  ASSERT_NE(wall, nullptr);
  // Unload in the middle of the 3-second hold at the top: its wait must go with it.
  Frames(60);
  EXPECT_NEAR(wall->GetTransform().Position().y, GameDynamicWall::C_RISE, 1e-3f);
  WarpPlayer(PortalPosition(Engine()));
  ASSERT_TRUE(UntilControl("map_2_4"));
  EXPECT_EQ(Engine().FindObjectOfType<GameDynamicWall>(), nullptr);
  // Eight seconds are well beyond the 3-second hold, so a wait left over from the old map would
  // run out within these frames.
  Frames(60 * 8);
  EXPECT_EQ(Record().LastSubLevelId, 3);
}

}  // namespace
}  // namespace tolvek

namespace tolvek {
namespace {

using leveltest::GameLoopTest;

// Adds access to single monsters by name, and a way to put them at exact distances from each
// other.
class GameplayMonstersTest : public GameLoopTest {
 protected:
  // Monsters are found by object name, such as "99" for the boss. A missing object gives null,
  // which the caller has to check.
  GameMonsterCtl* Monster(const std::string& name) {
    engine::GameObject* o = Find("Monsters/" + name);
    return o ? o->GetComponent<GameMonsterCtl>() : nullptr;
  }
  // The agent and the transform are moved together. Moving only one would leave them at different
  // places, and the distances set up by a test would not hold.
  void Place(GameMonsterCtl* m, engine::Vec3 at) {
    m->Agent()->Warp(at);
    m->GetTransform().SetPosition(at);
  }
};

TEST_F(GameplayMonstersTest, AKillPaysItsRewardCountsDownAndSendsOnlyMonstersInTheirOwnRangeToTheBody) {
  Start();
  GameMonsterCtl* dead = Monster("1");
  GameMonsterCtl* near = Monster("2");
  GameMonsterCtl* far = Monster("3");
  ASSERT_TRUE(dead && near && far);
  ASSERT_EQ(Controller()->Monsters().size(), 3u);
  const float range = near->AlertnessRange();
  // Both receivers must have the same range, because the one value is used to place both of them.
  ASSERT_FLOAT_EQ(far->AlertnessRange(), range);
  const engine::Vec3 at = dead->GetTransform().Position();
  // The two monsters stand half a unit inside and half a unit outside the range. With a range of 6
  // they would be 5.5 and 6.5 away, so only the first may go to the body.
  Place(near, at + engine::Vec3{range - 0.5f, 0.f, 0.f});
  Place(far, at + engine::Vec3{0.f, 0.f, range + 0.5f});
  const int64_t gold = Record().Gold;
  const int64_t reward = dead->Reward();
  ASSERT_GT(reward, 0);
  // Damage equal to the remaining health is just enough to kill. The count, its text and the
  // reactions are then checked without running a frame, so they have to follow from the hit at
  // once.
  dead->Hurt(GameActorDamage{dead->BaseAttr().HP, false});
  ASSERT_TRUE(dead->IsDead());
  EXPECT_EQ(Controller()->Monsters().size(), 2u);
  EXPECT_EQ(Find("Root/UIGameplay/TopBar/TextMonsterNum")->GetComponent<engine::ui::Text>()->GetText(), "2");
  EXPECT_GT(Player()->ForceSneakingTime(), 0.f) << "a kill puts the assassin into force-sneaking";
  EXPECT_EQ(near->BasicAction().Action, MonsterAction::CheckBody) << "within its own alertness range";
  EXPECT_NE(far->BasicAction().Action, MonsterAction::CheckBody);
  ASSERT_TRUE(Until([&] { return Record().Gold == gold + reward; }, 300)) << "the coins fly in and pay once";
  EXPECT_EQ(Controller()->Kills(), 1);
  // A second report of the same death pays nothing more.
  EventManager::Notify(GameEvent::GameplayMonsterDead, dead);
  // The frames give a second set of coins time to arrive, since the reward is paid with a delay
  // after the death.
  Frames(200);
  EXPECT_EQ(Record().Gold, gold + reward);
}

TEST_F(GameplayMonstersTest, AnAlertReachesOnlyAsFarAsItsSendersRangeAndDashTimeSlowsEveryMonster) {
  Start();
  GameMonsterCtl* sender = Monster("1");
  GameMonsterCtl* near = Monster("2");
  GameMonsterCtl* far = Monster("3");
  // Here the sender's range decides, unlike the kill above, where each monster's own alertness
  // range counts. The two are placed half a unit on either side of it, in opposite directions.
  const float range = sender->AlertRange();
  const engine::Vec3 at = sender->GetTransform().Position();
  Place(near, at + engine::Vec3{range - 0.5f, 0.f, 0.f});
  Place(far, at + engine::Vec3{-(range + 0.5f), 0.f, 0.f});
  MonsterAlertData alert{sender, &Player()->GetTransform()};
  EventManager::Notify(GameEvent::GameplayMonsterAlert, alert);
  EXPECT_EQ(near->BasicAction().Action, MonsterAction::FollowTarget);
  EXPECT_NE(far->BasicAction().Action, MonsterAction::FollowTarget);
  EXPECT_NE(sender->BasicAction().Action, MonsterAction::FollowTarget) << "not the sender itself";

  // The slowdown is kept on each monster, so it is read from every one of them. The 120 frames
  // that follow are 2 seconds, enough to pass the 1.5 seconds it lasts.
  EventManager::Notify(GameEvent::GameplayDashTime);
  for (GameMonsterCtl* m : Controller()->Monsters()) EXPECT_FLOAT_EQ(m->TimeScale(), 0.2f);
  Frames(120);
  for (GameMonsterCtl* m : Controller()->Monsters()) EXPECT_FLOAT_EQ(m->TimeScale(), 1.f) << "back after 1.5 s";
}

TEST_F(GameplayMonstersTest, TheBossIsShownForTwoSecondsAndItsDeathEndsTheMapWithTheCompletedScreen) {
  Start();
  // The place is set in the record by hand, and the wait ends as soon as the map has its
  // controller. Waiting for control instead would miss the beginning of the introduction that is
  // timed below.
  Record().LastLevelId = 1;
  Record().LastSubLevelId = 2;
  LevelManager::Instance().ReloadLevel();
  ASSERT_TRUE(Until([&] { return CurrentMap() == "map_1_3" && Controller(); }));
  engine::GameObject* cam = Context::Instance().BossCam.Get();
  ASSERT_NE(cam, nullptr);
  EXPECT_TRUE(cam->ActiveSelf()) << "the boss camera shows the boss";
  // Taken in the first frame the boss map is seen, and used as the zero point for both times
  // below.
  const double shown = engine::Time::Now();
  ASSERT_TRUE(UntilControl("map_1_3"));
  EXPECT_LT(engine::Time::Now() - shown, 1.0) << "the iris hands control back at 0.8 s, during the introduction";
  EXPECT_TRUE(cam->ActiveSelf());
  ASSERT_TRUE(Until([&] { return !cam->ActiveSelf(); }, 200));
  // The tolerance of 0.05 seconds is three frames at 60 a second, which allows for the start being
  // noticed slightly late.
  EXPECT_NEAR(engine::Time::Now() - shown, 2.0, 0.05) << "off 2 s after the start";

  GameMonsterCtl* boss = Monster("99");
  ASSERT_NE(boss, nullptr);
  ASSERT_TRUE(boss->IsBoss());
  boss->Hurt(GameActorDamage{boss->BaseAttr().HP, false});
  EXPECT_TRUE(Controller()->IsStopControl());
  for (GameMonsterCtl* m : Controller()->Monsters()) EXPECT_TRUE(m->IsStoped()) << "every actor stops";
  ASSERT_TRUE(Until([&] { return Engine().FindObjectOfType<GameMissionCompleted>() != nullptr; }, 30));
  ASSERT_FALSE(Report.empty());
  EXPECT_NE(Report.back().find("(map_1_3): entered, ended by boss"), std::string::npos) << Report.back();
}

// The README's first-map script opens with a kill from behind: the first guard never turns on the assassin and
// falls to one blow, and its coins come in.
TEST_F(GameplayMonstersTest, TheFirstMapScriptKillsTheFirstGuardFromBehindWithOneAmbush) {
  Start(leveltest::ReadSourceFile("docs/play_1_1.txt"));
  ASSERT_EQ(CurrentMap(), "map_1_1");
  GameMonsterCtl* guard = Monster("1");
  ASSERT_NE(guard, nullptr);
  // The dead guard may be destroyed while the wait is running, so the condition goes through a
  // weak reference and stops if it is gone.
  engine::Weak<GameMonsterCtl> weak(guard);
  const int64_t full = guard->BaseAttr().HP;
  const int64_t gold = Record().Gold;
  int hits = 0;
  int64_t last = full;
  bool turned = false;
  ASSERT_TRUE(Until(
      [&] {
        GameMonsterCtl* g = weak.Get();
        if (!g) return true;
        // Counts the frames in which health changed. Falling from full to 0 in one frame counts
        // once, while two weaker blows in different frames would count twice.
        if (g->BaseAttr().HP != last) ++hits;
        last = g->BaseAttr().HP;
        // Once set, the flag stays set, so a guard that noticed the player for a single frame and
        // then lost him still fails the test.
        turned = turned || g->FoundTarget() || g->State() == MonsterState::Attack;
        return g->IsDead();
      },
      400))
      << "dead within the script's first legs";
  EXPECT_EQ(hits, 1) << "one blow";
  EXPECT_EQ(last, 0);
  EXPECT_FALSE(turned) << "it never turned on the assassin";
  GameActorAttr& attr = GamePlayerAttr::Instance().BaseAttr();
  EXPECT_EQ(attr.HP, attr.MaxHP) << "untouched";
  EXPECT_TRUE(Until([&] { return Record().Gold > gold; }, 300)) << "the coins fly in";
}

// The README's fight picture is this input's frame 300 on map 3-3: it must still pose a fight there, with both marks
// up in the camera's view.
TEST_F(GameplayMonstersTest, TheReadmesFightInputStillPosesAnAmbushBesideAHearingGuard) {
  StartPlace place;
  // The start place counts sub-levels from 1, so 3 opens map_3_3. The record and GoTo count from
  // 0, where the same map would be 2.
  place.Level = 3;
  place.SubLevel = 3;
  Start(leveltest::ReadSourceFile("docs/fight_input.txt"), place);
  ASSERT_EQ(CurrentMap(), "map_3_3");
  // The fight is a pose at one moment, so no frame may be added between this wait and the checks
  // below.
  ASSERT_TRUE(Until([&] { return Engine().GetTime().frameCount >= 300; }, 300));
  const engine::Vec3 at = Player()->GetTransform().Position();
  int stunnedWithBang = 0, question = 0;
  for (GameMonsterCtl* m : Controller()->Monsters()) {
    const engine::Vec3 p = m->GetTransform().Position();
    // What the portrait camera frames around the assassin.
    if (std::abs(p.x - at.x) > 5.f || p.z - at.z < -6.f || p.z - at.z > 8.f) continue;
    const GameMonsterMark* mark = m->Mark();
    ASSERT_NE(mark, nullptr);
    const engine::ui::Image* shown = mark->_display.Get();
    // A mark without an image, or one scaled below 0.6, is not counted, as it would hardly be
    // visible in the picture.
    if (!shown || shown->GetTransform().LocalScale().x < 0.6f) continue;
    // The bang counts only on a stunned monster, which separates the guard just ambushed from
    // another that might show the same mark.
    if (mark->Shown() == mark->_sprBang && m->State() == MonsterState::Stunned) ++stunnedWithBang;
    if (mark->Shown() == mark->_sprQuestion) ++question;
  }
  EXPECT_EQ(stunnedWithBang, 1) << "the guard just ambushed";
  EXPECT_GE(question, 1) << "a guard that has only heard the sprint";
}

// Works on plain positions without starting a game. The camera is 5 up and 2 along the direction
// from the player to the boss, measured from the origin and not from the boss.
TEST(GameplayCtlTest, TheBossCameraStandsAboveTheOriginBehindTheBossSeenFromThePlayer) {
  struct Case {
    engine::Vec3 boss, player, expected;
  };
  // In the first row the direction from (0, 0, -10) to (0, 0, 10) is (0, 0, 1), which gives (0, 5,
  // 2). In the second it is (1, 0, 0), which gives (2, 5, 0). Distance plays no part, since 20
  // units and 4 units both give an offset of 2.
  const std::vector<Case> cases = {
      {{0, 0, 10}, {0, 0, -10}, {0, 5, 2}},
      {{3, 0, 0}, {-1, 0, 0}, {2, 5, 0}},
      {{4, 0, 4}, {4, 0, 4}, {0, 5, -2}},  // one point: a fixed direction, never NaN
  };
  for (const Case& c : cases) {
    engine::Vec3 p = GameplayCtl::BossCamPosition(c.boss, c.player);
    EXPECT_NEAR(p.x, c.expected.x, 1e-5f);
    EXPECT_NEAR(p.y, c.expected.y, 1e-5f);
    EXPECT_NEAR(p.z, c.expected.z, 1e-5f);
  }
}

}  // namespace
}  // namespace tolvek
