/*
 * Plays the whole shipped level chain in one game, from the first map through the final pass and
 * back to the first map. Each map is waited for, compared with the live record and the saved
 * player, and then ended by killing its boss or by moving the player onto its portal. What follows
 * depends on the position in the table: another map, the new-level screen or the pass screen. The
 * steps build on each other, so a failed wait stops the test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/ui/Button.h"
#include "game/actors/GamePlayerSkillManager.h"
#include "game/data/ConfigCtl.h"
#include "game/monsters/GameMonsterCtl.h"
#include "game/monsters/GamePortal.h"
#include "game/screens/GameMissionCompleted.h"
#include "game/screens/GameOpenNewLevelUI.h"
#include "game/screens/GamePass.h"
#include "game/screens/GameSelectBuff.h"
#include "tests/game/level/GameLoopSupport.h"

namespace tolvek {
namespace {

class LevelChainTest : public leveltest::GameLoopTest {
 protected:
  // A skill offer (the first map of every level) is answered with its free pick, then closed.
  void AnswerSkillOffer(bool expected) {
    // An offer that does not appear is a failure only where one is expected. One that appears
    // unexpectedly is still answered, so it cannot hold up the chain.
    if (!Until([&] { return Shown<GameSelectBuff>(); }, 90)) {
      EXPECT_FALSE(expected) << "the first map of a new level offers skills";
      return;
    }
    // Counted before the press, because the grant is recognised by the list growing.
    const size_t skills = GamePlayerSkillManager::Instance().GetAllSkills().size();
    ASSERT_TRUE(PressUntil("Button_Upgrade", [&] {
      return GamePlayerSkillManager::Instance().GetAllSkills().size() > skills;
    })) << "the offer's free pick grants a skill";
    ASSERT_TRUE(PressUntil("Button_Close", [&] { return !Shown<GameSelectBuff>(); }))
        << "and the offer closes after it";
    ASSERT_TRUE(Until([&] { return !Controller()->IsStopControl(); }, 120)) << "control is back after the offer";
  }
};

// Every sub-level of every shipped level in table order, each ended the way it ends, to the pass and round to the
// first map again: the next map loads, and the saved place moves on with it.
TEST_F(LevelChainTest, EveryShippedSubLevelEndsTheWayItsMapDoesAndTheChainEndsInThePass) {
  Start();
  const int32_t levels = ConfigCtl::Instance().GetMaxLevelIndex();
  ASSERT_GE(levels, 2);
  // Counts the map reports already dealt with, so a longer list means that the current map has
  // just ended.
  size_t reports = 0;
  for (int32_t level = 1; level <= levels; ++level) {
    const std::vector<LevelConfig>& subs = *ConfigCtl::Instance().FindLevelConfigs(level);
    for (size_t sub = 0; sub < subs.size(); ++sub) {
      const LevelConfig& conf = subs[sub];
      SCOPED_TRACE(conf.MapAssetName);
      ASSERT_TRUE(UntilControl(conf.MapAssetName)) << "the map opens for play";
      EXPECT_EQ(Record().LastLevelId, level);
      EXPECT_EQ(Record().LastSubLevelId, static_cast<int32_t>(sub));
      const auto saved = SavedPlayer();
      EXPECT_EQ(saved.level, level) << "the place is saved by the time the map is in";
      EXPECT_EQ(saved.sub, static_cast<int>(sub));
      // An offer is demanded on the first map of levels 2 and up; on the first map of level 1 it
      // is optional.
      AnswerSkillOffer(sub == 0 && level > 1);
      // A failed ASSERT inside the helper leaves only the helper, so the test has to stop itself
      // here.
      if (HasFatalFailure()) return;

      const bool last = sub + 1 == subs.size();
      std::string endedBy;
      if (conf.Type == LevelType::Boss) {
        GameMonsterCtl* boss = nullptr;
        // Keeps the last boss in the list, or null if there is none, which the next check catches.
        for (GameMonsterCtl* m : Controller()->Monsters()) boss = m->IsBoss() ? m : boss;
        ASSERT_NE(boss, nullptr) << "a boss map holds its boss";
        // Damage equal to the boss's health is enough to kill it in one hit.
        boss->Hurt(GameActorDamage{boss->BaseAttr().HP, false});
        ASSERT_TRUE(boss->IsDead());
        ASSERT_TRUE(Until([&] { return Shown<GameMissionCompleted>(); }, 120)) << "the mission-completed screen opens";
        ASSERT_TRUE(PressUntil("Button_Continue", [&] { return !Shown<GameMissionCompleted>(); }));
        endedBy = "boss";
      } else {
        GamePortal* portal = Engine().FindObjectOfType<GamePortal>();
        ASSERT_NE(portal, nullptr) << "a map that is not a boss map ends by its portal";
        WarpPlayer(portal->GetTransform().Position());
        endedBy = "portal";
      }
      ASSERT_TRUE(Until([&] { return Report.size() > reports; }, 600)) << "the map ends";
      // Moves on by one per map, which ties the report read next to this map.
      ++reports;
      EXPECT_NE(Report.back().find("(" + conf.MapAssetName + "): entered, ended by " + endedBy), std::string::npos)
          << Report.back();

      // Three ways on: within a level the sub-level rises by one, after its last map the saved
      // place is the next level at sub-level 0, and after the last level it is back at level 1,
      // sub-level 0, with the pass count raised.
      if (!last) {
        ASSERT_TRUE(Until([&] { return Record().LastSubLevelId == static_cast<int32_t>(sub) + 1; }, 600));
        EXPECT_EQ(SavedPlayer().sub, static_cast<int>(sub) + 1) << "the move on is saved at once";
      } else if (level < levels) {
        ASSERT_TRUE(Until([&] { return Shown<GameOpenNewLevelUI>(); }, 300));
        EXPECT_EQ(SavedPlayer().level, level + 1);
        EXPECT_EQ(SavedPlayer().sub, 0);
        ASSERT_TRUE(PressUntil("Button_Go", [&] { return !Shown<GameOpenNewLevelUI>(); }));
      } else {
        ASSERT_TRUE(Until([&] { return Shown<GamePass>(); }, 300));
        const auto passed = SavedPlayer();
        EXPECT_EQ(passed.passCount, 1) << "the play-through count is one higher, saved before the screen";
        EXPECT_EQ(passed.level, 1);
        EXPECT_EQ(passed.sub, 0);
        // Closing the pass screen lets the first map load again, which the check after the loops
        // waits for.
        ASSERT_TRUE(PressUntil("Button_Restart", [&] { return !Shown<GamePass>(); }));
      }
    }
  }
  ASSERT_TRUE(UntilControl(ConfigCtl::Instance().FindLevelConfig(1, 0)->MapAssetName)) << "the chain starts again";
  EXPECT_EQ(Record().PassCount, 1);
  int subLevels = 0;
  // Adds up the rows of each level. With 3, 4, 4 and 5 sub-levels that makes 16 reports, so a map
  // reported twice or not at all shows here.
  for (int32_t level = 1; level <= levels; ++level) {
    subLevels += static_cast<int>(ConfigCtl::Instance().FindLevelConfigs(level)->size());
  }
  EXPECT_EQ(Report.size(), static_cast<size_t>(subLevels)) << "one line per map played";
}

}  // namespace
}  // namespace tolvek
