#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/actors/GameActorDamage.h"
#include "game/actors/GamePlayerCtl.h"
#include "game/actors/GamePlayerSkillManager.h"
#include "game/app/GameApp.h"
#include "game/app/StartPlace.h"
#include "game/core/EventManager.h"
#include "game/core/SceneMaster.h"
#include "game/data/DataCtl.h"
#include "game/level/Context.h"
#include "game/monsters/GameMonsterCtl.h"
#include "game/monsters/MonsterState.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RunCommand.h"

namespace tolvek {
namespace {

namespace fs = std::filesystem;

using tolvek::testsupport::Digests;
using tolvek::testsupport::Outcome;
using tolvek::testsupport::RunGame;

class AutoPlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tolvek-autoplay-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    // What a game in this process leaves in the game's singletons, as the other whole-game tests clear it.
    EventManager::Clear();
    Context::Instance().Clear();
    SceneMaster::Instance().Forget();
    GamePlayerSkillManager::Instance().Reset();  // its skills point into the configuration that game loaded
    fs::remove_all(dir);
  }
  std::string Base(const std::string& data, int frames) const {
    return "--headless --frames " + std::to_string(frames) + " --content-dir " + std::string(TOLVEK_SOURCE_DIR) +
           "/content --data-dir " + (dir / data).string();
  }
  fs::path dir;
};

// A headless bot game on the real content, its save in `data`.
GameOptions BotOptions(const fs::path& data) {
  GameOptions o;
  o.headless = true;
  o.frames = 1;
  o.autoplay = true;
  o.dataDir = data.string();
  o.contentDir = std::string(TOLVEK_SOURCE_DIR) + "/content";
  return o;
}

// The bot steers the joystick along the navigation mesh's path and brings the assassin to the first map's portal
// (after the monsters and chests on its way: a minute of play is enough).
TEST_F(AutoPlayTest, TheBotWalksTheFirstMapToItsPortal) {
  testsupport::LogCapture log;
  GameApp game(BotOptions(dir / "data"));
  ASSERT_TRUE(game.Init());
  float startDistance = -1.f, closest = 1e9f;
  for (int i = 0; i < 3600 && !game.Engine().QuitRequested(); ++i) {
    game.Engine().Frame();
    auto* player = game.Engine().FindObjectOfType<GamePlayerCtl>();
    engine::GameObject* portal = engine::GameObject::Find("Portal");
    // Once the portal has taken the assassin the next map's portal is another goal.
    if (!player || !portal || !DataCtl::Instance().Player || DataCtl::Instance().Player->LastSubLevelId != 0) continue;
    engine::Vec3 d = player->GetTransform().Position() - portal->GetTransform().Position();
    float distance = std::hypot(d.x, d.z);
    if (startDistance < 0.f) startDistance = distance;
    closest = std::min(closest, distance);
    // At the portal: the screens after it are the two-map test's business.
    if (closest < 1.f) break;
  }
  ASSERT_GT(startDistance, 3.f) << "the map starts away from its portal" << log.All();
  // The portal's trigger (1.6 wide) takes the assassin as soon as its capsule (radius 0.35) touches it.
  EXPECT_LT(closest, 0.8f + 0.35f + 0.35f) << "from " << startDistance;
  ASSERT_TRUE(DataCtl::Instance().Player);
  EXPECT_EQ(DataCtl::Instance().Player->LastSubLevelId, 1) << "the portal led on to the next sub-level";
}

// A sub-level the bot gives up on fails the run, also when it is the last one the run was to play.
TEST_F(AutoPlayTest, ASubLevelThatTimesOutEndsTheRunWithExitOneEvenAsItsLastSubLevel) {
  testsupport::LogCapture log;
  for (int subLevels : {0, 1}) {
    DataCtl::Instance().Player.reset();  // a save another game of this process left must not stand for this one's
    GameOptions o = BotOptions(dir / ("data" + std::to_string(subLevels)));
    o.subLevels = subLevels;
    o.subLevelTimeout = 2.0;  // the first map takes far longer
    GameApp game(o);
    ASSERT_TRUE(game.Init());
    for (int i = 0; i < 1200 && !game.Engine().QuitRequested(); ++i) game.Engine().Frame();
    ASSERT_TRUE(game.Engine().QuitRequested()) << "--sublevels " << subLevels;
    EXPECT_EQ(game.Engine().ExitCode(), 1) << "--sublevels " << subLevels << log.All();
    EXPECT_NE(log.All().find("timeout"), std::string::npos);
    EventManager::Clear();
    Context::Instance().Clear();
    SceneMaster::Instance().Forget();
    GamePlayerSkillManager::Instance().Reset();
  }
}

// A game of the bot's on the real content, in this process, ending when the bot ends it (or after `frames`).
struct BotGame {
  // A new game at level 4's sub-level `sub` that runs out of time after `timeout` seconds and gives up.
  BotGame(int sub, double timeout, const fs::path& data) : options(BotOptions(data)) {
    options.start = StartPlace{1, 4, sub};
    options.subLevelTimeout = timeout;
    options.giveUp = true;
  }
  GameOptions options;
  double killAt = -1.0;  // run time after the save has loaded at which the assassin is struck down (<0: never)
  bool fell = false;     // the assassin was seen dead on some frame
  int Run(int frames) {
    GameApp game(options);
    if (!game.Init()) return -100;
    double loadedAt = -1.0;
    for (int i = 0; i < frames && !game.Engine().QuitRequested(); ++i) {
      game.Engine().Frame();
      const double now = game.Engine().GetTime().realTime;
      if (loadedAt < 0.0 && DataCtl::Instance().Player) loadedAt = now;
      auto* player = game.Engine().FindObjectOfType<GamePlayerCtl>();
      if (player && player->IsDead()) fell = true;
      if (killAt >= 0.0 && loadedAt >= 0.0 && now - loadedAt > killAt && player && !player->IsDead()) {
        player->Hurt(GameActorDamage{1000000, false});
        killAt = -1.0;
      }
    }
    return game.Engine().QuitRequested() ? game.Engine().ExitCode() : -1;
  }
};

// The sub-level lines of a run, as "PLACE OUTCOME".
std::vector<std::string> SubLevelLines(const testsupport::LogCapture& log) {
  static const std::regex line("autoplay: sub-level ([0-9.-]+) .* ([a-z]+)  rss");
  std::vector<std::string> out;
  std::smatch m;
  for (const std::string& l : log.Lines) {
    if (std::regex_search(l, m, line)) out.push_back(m[1].str() + " " + m[2].str());
  }
  return out;
}

// Out of time with the give-up option, the bot lets the assassin fall and takes the level's restart rather than the
// revive: the run goes on at the level's first sub-level (the very place when it gave up there), where it runs out
// of time again; both count, and the run ends well once its sub-levels are played. Time that runs out while a
// revive is on its way (struck down at 2 s, revived through the advert; back on its feet some 6 s in) is no
// restart: once up, the assassin still goes at the monsters.
TEST_F(AutoPlayTest, OutOfTimeTheBotGivesUpAndPlaysOnFromTheLevelsFirstSubLevel) {
  struct Case {
    int sub;
    double killAt, timeout;
    std::vector<std::string> lines;
  };
  for (const Case& c :
       {Case{2, -1.0, 3.0, {"1.4-2 timeout", "1.4-1 timeout"}}, Case{1, -1.0, 3.0, {"1.4-1 timeout", "1.4-1 timeout"}},
        Case{2, 2.0, 5.5, {"1.4-2 timeout", "1.4-1 timeout"}}}) {
    SCOPED_TRACE("from 4-" + std::to_string(c.sub) + (c.killAt >= 0.0 ? ", struck down" : ""));
    testsupport::LogCapture log;
    DataCtl::Instance().Player.reset();
    // Level 4's maps take minutes: a few seconds run out on any of them.
    BotGame bot(c.sub, c.timeout, dir / ("data" + std::to_string(c.sub) + (c.killAt >= 0.0 ? "k" : "")));
    bot.options.seed = 1;
    bot.options.subLevels = 2;
    bot.killAt = c.killAt;
    // Ceiling: the time to give up, the 120 s the assassin has to fall, the screens and the loads.
    EXPECT_EQ(bot.Run(60 * 150), 0) << log.All();
    EXPECT_EQ(SubLevelLines(log), c.lines) << log.All();
    EXPECT_TRUE(bot.fell) << log.All();
    EXPECT_TRUE(log.Contains("autoplay: 2 sub-levels played, 0 cleared")) << log.All();
    EXPECT_TRUE(log.Contains(", 2 timed out")) << log.All();
    EXPECT_FALSE(log.Contains("has not fallen")) << log.All();
    ASSERT_TRUE(DataCtl::Instance().Player);
    EXPECT_EQ(DataCtl::Instance().Player->LastLevelId, 4);
    EXPECT_EQ(DataCtl::Instance().Player->LastSubLevelId, 0) << "the restart takes the level from its start";
    EventManager::Clear();
    Context::Instance().Clear();
    SceneMaster::Instance().Forget();
    GamePlayerSkillManager::Instance().Reset();
  }
}

// Giving up has its own time limit: an assassin still standing when it is over fails the run. The option is the
// bot's alone.
TEST_F(AutoPlayTest, AGiveUpThatOutlastsItsTimeFailsTheRunAndNeedsTheBot) {
  {
    testsupport::LogCapture log;
    DataCtl::Instance().Player.reset();
    BotGame bot(2, 2.0, dir / "data");
    bot.options.giveUpSeconds = 0.5;  // far too short to reach a monster
    EXPECT_EQ(bot.Run(1200), 1) << log.All();
    EXPECT_EQ(SubLevelLines(log), std::vector<std::string>{"1.4-2 timeout"}) << log.All();
    EXPECT_TRUE(log.Contains("autoplay: gave up on 1.4-2, but the assassin has not fallen within 0.5 s")) << log.All();
    EXPECT_TRUE(log.Contains("autoplay: 1 sub-levels played, 0 cleared, 0 kills, 0 deaths, 1 timed out")) << log.All();
  }
  Outcome alone = RunGame(Base("b", 10) + " --give-up");
  EXPECT_EQ(alone.exitCode, 2);
  EXPECT_NE(alone.output.find("--give-up is for the bot: it needs --autoplay"), std::string::npos) << alone.output;
}

// A boss the swings cannot fell within one stun is kept stunned: the bot steps out of its reach, slips back into
// sneaking (which clears the ambush) and ambushes it again before it wakes, where each wake-up is a look round that
// can see the assassin and strike it from afar.
TEST_F(AutoPlayTest, TheBotAmbushesAStunnedBossAgainBeforeItWakes) {
  testsupport::LogCapture log;
  GameOptions o = BotOptions(dir / "data");
  o.subLevels = 1;
  o.start = StartPlace{1, 3, 4};
  GameApp game(o);
  ASSERT_TRUE(game.Init());
  int stuns = 0, restuns = 0, wakes = 0;
  bool wasStunned = false;
  float lastLeft = 0.f;
  for (int i = 0; i < 60 * 240 && !game.Engine().QuitRequested() && restuns < 3; ++i) {
    game.Engine().Frame();
    const GameMonsterCtl* boss = nullptr;
    for (const GameMonsterCtl* m : game.Engine().FindObjectsOfType<GameMonsterCtl>()) {
      if (m->IsBoss() && !m->IsDead()) boss = m;
    }
    if (!boss) continue;
    const bool stunned = boss->State() == MonsterState::Stunned;
    if (stunned && !wasStunned) ++stuns;
    // Stunned anew while the last stun still ran: its time left jumps back up.
    if (stunned && wasStunned && boss->StunnedTime() > lastLeft + 1.f) ++restuns;
    if (wasStunned && !stunned) ++wakes;
    wasStunned = stunned;
    lastLeft = boss->StunnedTime();
  }
  EXPECT_GE(restuns, 3) << "stuns " << stuns << ", woke " << wakes << " times" << log.All();
}

// The bot clears the first two maps through the joystick and the screens after them, and what it plays is input
// like any other: recorded, the run replays digest for digest without the bot.
TEST_F(AutoPlayTest, ABotRunOfTwoSubLevelsClearsThemAndReplaysBitForBit) {
  const fs::path rec = dir / "bot.txt";
  Outcome played =
      RunGame(Base("a", 20000) + " --seed 3 --autoplay --sublevels 2 --record " + rec.string() + " --hash-every 2");
  ASSERT_EQ(played.exitCode, 0) << played.output;
  static const std::regex line(
      "autoplay: sub-level 1\\.1-([12]) +[0-9.]+ s +kills [0-9]+ +gold [+-][0-9]+ +deaths 0 +cleared");
  std::vector<std::string> cleared;
  for (auto it = std::sregex_iterator(played.output.begin(), played.output.end(), line); it != std::sregex_iterator();
       ++it) {
    cleared.push_back((*it)[1].str());
  }
  EXPECT_EQ(cleared, (std::vector<std::string>{"1", "2"})) << played.output;
  EXPECT_NE(played.output.find("autoplay: 2 sub-levels played, 2 cleared"), std::string::npos) << played.output;
  std::smatch frames;
  ASSERT_TRUE(std::regex_search(played.output, frames, std::regex("headless run: ([0-9]+) frames"))) << played.output;
  std::vector<std::string> want = Digests(played.output);
  ASSERT_GT(want.size(), 10u) << played.output;

  Outcome replayed = RunGame(Base("b", std::stoi(frames[1].str())) + " --script " + rec.string() + " --hash-every 2");
  ASSERT_EQ(replayed.exitCode, 0) << replayed.output;
  EXPECT_EQ(Digests(replayed.output), want);
  Outcome both = RunGame(Base("c", 10) + " --autoplay --script " + rec.string());
  EXPECT_EQ(both.exitCode, 2);
  EXPECT_NE(both.output.find("--autoplay and --script both play"), std::string::npos) << both.output;
}

}  // namespace
}  // namespace tolvek
