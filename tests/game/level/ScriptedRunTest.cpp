/*
 * Runs the game headless in the test process and drives it by an input script, by keyboard calls
 * or by events, one frame at a time. Start writes the script and creates the app, UntilPlayer
 * steps to the first map, and the tests then count frames, 60 to a second, to check movement,
 * adverts and level switches. Listeners, context and scene master are process-wide and outlive an
 * app, so they must be emptied between two runs, also within one test. The parser of the input
 * script is tested on its own, without a game.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <algorithm>
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/platform/KeyboardStick.h"
#include "game/actors/GamePlayerCtl.h"
#include "game/app/GameApp.h"
#include "game/app/InputScript.h"
#include "game/core/EventManager.h"
#include "game/core/SceneMaster.h"
#include "game/data/ConfigCtl.h"
#include "game/data/DataCtl.h"
#include "game/level/Context.h"
#include "game/level/GameplayCtl.h"
#include "game/level/LevelManager.h"
#include "game/monsters/GameMonsterCtl.h"
#include "game/screens/AdResult.h"
#include "tests/game/level/LevelTestSupport.h"

namespace tolvek {
namespace {

namespace fs = std::filesystem;

// The whole game in this process, headless, on the shipped content, with an input script.
class ScriptedRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _dir = fs::temp_directory_path() / ("tolvek_scripted_" + std::to_string(::getpid()));
    fs::remove_all(_dir);
    fs::create_directories(_dir);
  }
  void TearDown() override {
    // The app goes first, and only then are the singletons emptied that outlive it. The folder
    // goes last, because the app keeps its data there.
    _app.reset();
    EventManager::Clear();
    Context::Instance().Clear();
    SceneMaster::Instance().Forget();
    fs::remove_all(_dir);
  }
  // Can be called again within a test, but only after the previous app and the singletons were
  // reset as in TearDown. The script file is overwritten each time, so an empty script leaves
  // nothing of the one before.
  void Start(const std::string& script, bool adNeverReady = false) {
    std::ofstream((_dir / "input.txt").string()) << script;
    GameOptions o;
    o.headless = true;
    // Far more frames than a test here steps through, so the limit does not end a run early.
    o.frames = 100000;
    o.dataDir = (_dir / "data").string();
    o.contentDir = std::string(TOLVEK_SOURCE_DIR) + "/content";
    o.script = (_dir / "input.txt").string();
    o.adNeverReady = adNeverReady;
    _app = std::make_unique<GameApp>(o);
    ASSERT_TRUE(_app->Init());
  }
  // Gives null until a map with a player is loaded, which is what UntilPlayer waits on.
  GamePlayerCtl* Player() { return _app->Engine().FindObjectOfType<GamePlayerCtl>(); }
  // Frames until the map's player exists (the start-up sequence has entered the first sub-level).
  int UntilPlayer() {
    int frames = 0;
    // The limit ends the wait when a map never loads; the count is then 400, and a caller has to
    // check it or the player.
    while (!Player() && frames < 400) {
      _app->Engine().Frame();
      ++frames;
    }
    return frames;
  }

  // Declared before the app, so it is in place before the app starts and is destroyed after it.
  leveltest::QuietLog _log;
  fs::path _dir;
  std::unique_ptr<GameApp> _app;
};

// What a frame of the run looked like.
struct Sample {
  engine::Vec3 position;
  bool sprint = false, sneaking = false;
  float stamina = 0.f;
};

// The stealth events in order, a run of one event kept once.
class EventLog {
 public:
  EventLog() {
    for (GameEvent e : kEvents) {
      EventManager::AddListener(e, this, [this, e](const EventParams&) {
        int id = static_cast<int>(e);
        // Only a repeat of the last id is dropped: 23, 23, 21 is kept as 23, 21, while a 23 after
        // that is added again.
        if (Seen.empty() || Seen.back() != id) Seen.push_back(id);
      });
    }
  }
  ~EventLog() {
    for (GameEvent e : kEvents) EventManager::RemoveListener(e, this);
  }
  // The listeners are bound to the address of this object, so a copy would not record anything
  // itself.
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;
  std::vector<int> Seen;

 private:
  static constexpr GameEvent kEvents[] = {GameEvent::GameplayOpenSneaking, GameEvent::GameplayCloseSneaking,
                                          GameEvent::GameplayOpenFightPose, GameEvent::GameplayCloseFightPose};
};

// Samples are taken after each frame, so the first one shows the frame after the call. The player
// is read throughout and must live until the last frame, so no map switch may fall in between.
std::vector<Sample> Record(GameApp& app, GamePlayerCtl* player, int frames) {
  std::vector<Sample> out;
  for (int i = 0; i < frames; ++i) {
    app.Engine().Frame();
    out.push_back(
        {player->GetTransform().Position(), player->IsSprint(), player->IsSneaking(), player->PhysicalStrength()});
  }
  return out;
}

// The same walk-then-sprint, once by touch and once by keyboard. Frames are counted from the run's first frame;
// the first map is in by frame 150 and its iris open 0.8 s later. The assassin starts at (-7, -12.5) of map_1_1,
// with open floor to the north for the walk and to the east for the sprint.
struct Drive {
  const char* what;
  const char* script;
};
// Both rows walk north until frame 290 and then sprint east until 410, so one set of frame numbers
// checks both. On touch the stick is pressed at 230 and leaves its centre at 232, which is why the
// walk is measured from 233.
const Drive kDrives[] = {
    {"touch",
     "230 down 540 500\n232 move 540 540   # 40 px: inside the inner zone, a walk north\n"
     "290 move 700 500   # at the rim: a sprint east\n410 up\n"},
    {"keyboard",
     "230 key up down\n290 key up up\n290 key right down\n290 key sprint down\n410 key right up\n"
     "410 key sprint up\n"},
};

TEST_F(ScriptedRunTest, TheStickWalksAndSprintsTheAssassinWhoTiresAndSlipsBackIntoHiding) {
  for (const Drive& d : kDrives) {
    SCOPED_TRACE(d.what);
    Start(d.script);
    int loaded = UntilPlayer();
    ASSERT_LT(loaded, 150) << "the first map was not in by frame 150";
    // The stick and the stealth on their own: the map's monsters would find the sprinting assassin and, by the
    // gameplay rule, end its sneak.
    for (GameMonsterCtl* m : _app->Engine().FindObjectsOfType<GameMonsterCtl>()) engine::Destroy(&m->GetGameObject());
    GamePlayerCtl* player = Player();
    EventLog events;
    std::vector<Sample> s = Record(*_app, player, 800 - loaded);
    // Turns a frame of the run into an index: with 100 frames loaded, s[0] is frame 101 and frame
    // 228 is s[127]. A frame up to and including loaded has no sample and must not be asked for.
    auto at = [&](int frame) { return s[static_cast<size_t>(frame - loaded - 1)]; };

    EXPECT_EQ(at(228).position, at(loaded + 1).position) << "still before the script touches";
    EXPECT_TRUE(at(228).sneaking) << "the map starts sneaking";
    float walked = at(289).position.z - at(233).position.z;
    // From frame 233 to 289 are 56 frames, so 2.5 x 56 / 60 is about 2.33 units.
    EXPECT_NEAR(walked, 2.5f * 56.f / 60.f, 0.25f) << "walking speed 2.5 northwards";
    EXPECT_NEAR(at(289).position.x, at(233).position.x, 0.05f);
    EXPECT_FALSE(at(289).sprint);
    EXPECT_TRUE(at(289).sneaking) << "walking does not break the sneak";
    EXPECT_FLOAT_EQ(at(289).stamina, 100.f);

    float sprinted = at(400).position.x - at(300).position.x;
    // 100 frames at speed 5 are about 8.33 units. The measurement starts ten frames after the
    // turn, clear of the change of direction.
    EXPECT_NEAR(sprinted, 5.f * 100.f / 60.f, 0.3f) << "sprint speed 5, eastwards";
    EXPECT_NEAR(at(400).position.z, at(300).position.z, 0.05f);
    EXPECT_TRUE(at(400).sprint);
    EXPECT_FALSE(at(400).sneaking);
    // The sprint starts at 290, so 119 frames have drained about 1.98 on top of the 10, which
    // leaves about 88.
    EXPECT_NEAR(at(409).stamina, 100.f - 10.f - 119.f / 60.f, 0.1f) << "10 up front, then 1 a second";

    EXPECT_LT(engine::Vec3::Distance(at(430).position, at(500).position), 1e-3f) << "stands once released";
    // 289 frames at 1 a second give back about 4.8, a little over the 4.5 asked for.
    EXPECT_GT(at(700).stamina, at(411).stamina + 4.5f) << "refills 1 a second";
    // Three seconds after the release at 410 is frame 590, so 580 is still too early and 600 is
    // past it.
    EXPECT_FALSE(at(580).sneaking);
    EXPECT_TRUE(at(600).sneaking) << "three calm seconds after the release";
    EXPECT_EQ(events.Seen, (std::vector<int>{23, 21, 22, 20, 23})) << "close-pose, sneak off, fight pose, "
                                                                      "countdown, pose closed";
    // The next row starts a second game in this process, so the first is taken down by hand. The
    // data folder goes too, so that nothing saved by one run is loaded by the next.
    _app.reset();
    EventManager::Clear();
    Context::Instance().Clear();
    SceneMaster::Instance().Forget();
    fs::remove_all(_dir / "data");
  }
}

TEST(InputScriptTest, EveryLineIsCheckedAndBadOnesAreNamedByNumber) {
  std::string error;
  auto ok = InputScript::Parse(
      "# comment\n\n1 down 10 20\n1 move 30 40 2\n2.5s up\n3s key sprint down\n4s tap Root/Button\n5s ad skipped\n"
      "6s app background\n7s app quit\n",
      "walk.txt", error);
  ASSERT_TRUE(ok) << error;
  ASSERT_EQ(ok->Commands().size(), 8u);
  EXPECT_EQ(ok->Commands()[1].PointerId, 2);
  EXPECT_EQ(ok->Commands()[1].Line, 4);
  EXPECT_TRUE(ok->Commands()[2].AtSeconds);
  EXPECT_DOUBLE_EQ(ok->Commands()[2].Seconds, 2.5);
  EXPECT_EQ(ok->Commands()[3].KeyName, engine::KeyboardStick::Key::Sprint);
  EXPECT_EQ(ok->Commands()[4].Target, "Root/Button");
  EXPECT_EQ(ok->Commands()[5].Outcome, engine::AdShowResult::Skipped);
  EXPECT_EQ(ok->Commands()[6].Event, engine::AppEvent::WillEnterBackground);
  EXPECT_EQ(ok->Commands()[7].Event, engine::AppEvent::QuitRequested);

  struct Bad {
    const char* text;
    const char* message;
  };
  // Each message is the expected start of the error, with the file and line in front. Frames count
  // from 1 and may repeat but not go back, and the same order holds for times in seconds. The last
  // row is there because common number parsers accept "nan", which is no usable coordinate.
  const std::vector<Bad> bad = {
      {"1 down 10 20\n2 jump\n", "walk.txt:2: unknown command \"jump\""},
      {"soon down 1 2\n", "walk.txt:1: \"soon\" is neither a frame number"},
      {"0 up\n", "walk.txt:1: \"0\" is neither a frame number"},
      {"5 up\n3 up\n", "walk.txt:2: frame 3 is earlier"},
      {"2s up\n1s up\n", "walk.txt:2: time 1s is earlier"},
      {"1 down ten 20\n", "walk.txt:1: down: X and Y must be numbers"},
      {"1 down 10\n", "walk.txt:1: down needs X Y"},
      {"1 key jump down\n", "walk.txt:1: key: \"jump\""},
      {"1 key up sideways\n", "walk.txt:1: key: \"sideways\""},
      {"1 ad maybe\n", "walk.txt:1: ad: \"maybe\""},
      {"1 tap\n", "walk.txt:1: tap needs"},
      {"1 app sleep\n", "walk.txt:1: app: \"sleep\""},
      {"1 app\n", "walk.txt:1: app needs one event"},
      {"1\n", "walk.txt:1: a time without a command"},
      {"1 down nan 2\n", "walk.txt:1: down: X and Y must be numbers"},
  };
  for (const Bad& b : bad) {
    // Cleared so that the message of the row before cannot pass for this one.
    error.clear();
    EXPECT_FALSE(InputScript::Parse(b.text, "walk.txt", error)) << b.text;
    // A search backwards from position 0 can match only at the start, so this checks a prefix and
    // the error may go on after it.
    EXPECT_EQ(error.rfind(b.message, 0), 0u) << "got: " << error;
  }
}

TEST_F(ScriptedRunTest, ATapOnAMissingObjectEndsTheRunWithAnError) {
  Start("200 tap Root/NoSuchButton\n");
  // The tap is due at frame 200; ten more frames leave room for the quit request, and the loop
  // stops as soon as it is there.
  for (int i = 0; i < 210 && !_app->Engine().QuitRequested(); ++i) _app->Engine().Frame();
  EXPECT_TRUE(_app->Engine().QuitRequested());
  EXPECT_EQ(_app->Engine().ExitCode(), 1);
  EXPECT_TRUE(_log.Contains("input script line 1: no active UI object \"Root/NoSuchButton\""));
}

// The level switch onto a sub-level that plays an advert when entered (level 2, sub-level 3 of the shipped table).
class EnterLevelAdvertTest : public ScriptedRunTest {
 protected:
  // Frames from the switch until the new map is the current scene; `adEnded` gets the frame at which the advert
  // reported back (watched or skipped), -1 when it never did.
  int SwitchFrames(bool isCheckAd, int32_t level, int32_t sub, int* adEnded = nullptr) {
    UntilPlayer();
    int frame = 0;
    int ended = -1;
    for (GameEvent e : {GameEvent::AdSomeoneCompleted, GameEvent::AdSomeoneSkipped}) {
      // The callbacks write to locals of this call, so they are removed before it returns. The
      // value is the frame count at the moment of the report; if there are several reports, the
      // last one stands.
      EventManager::AddListener(e, this, [&](const EventParams&) { ended = frame; });
    }
    // The level and sub-level must be set before the config is looked up and the switch begins, as
    // the map name is read for the current level. Sub-levels count from 0 here, so 2 means the
    // third.
    DataCtl::Instance().Player->LastLevelId = level;
    DataCtl::Instance().Player->LastSubLevelId = sub;
    const std::string map = LevelManager::Instance().GetCurrentLevelConfig()->MapAssetName;
    Context::Instance().StartLoadNextLevel(isCheckAd);
    // If the map never comes, the result is 1200, which is over the upper bound of each caller.
    for (; frame < 1200; ++frame) {
      engine::Scene* s = SceneMaster::Instance().CurrentScene();
      // The name alone is not enough, since the switch counts as finished only when no load is
      // under way any more.
      if (s && s->Name() == map && !SceneMaster::Instance().IsLoading()) break;
      _app->Engine().Frame();
    }
    for (GameEvent e : {GameEvent::AdSomeoneCompleted, GameEvent::AdSomeoneSkipped}) {
      EventManager::RemoveListener(e, this);
    }
    if (adEnded) *adEnded = ended;
    return frame;
  }
};

TEST_F(EnterLevelAdvertTest, AWatchedOrSkippedAdvertEndsTheWaitAtTheNextOneSecondCheck) {
  // With the empty script the advert runs to its end; the other script skips it.
  for (const char* script : {"", "1 ad skipped\n"}) {
    SCOPED_TRACE(script);
    Start(script);
    int ended = -1;
    int frames = SwitchFrames(true, 2, 2, &ended);
    // This also catches the -1 of an advert that never reported.
    ASSERT_GT(ended, 60) << "the advert was shown and reported back";
    // The next whole second after the report, plus the scene load.
    int nextCheck = (ended / 60 + 1) * 60;
    EXPECT_GE(frames, nextCheck);
    EXPECT_LT(frames, nextCheck + 40);
    EXPECT_LT(frames, 600) << "well before the ten-second limit";
    EXPECT_FALSE(Context::Instance().HasShownEnterLevelAd()) << "both flags clear once the switch ends";
    EXPECT_FALSE(Context::Instance().IsWaitingForEnterLevelAd());
    _app.reset();
    EventManager::Clear();
    Context::Instance().Clear();
    SceneMaster::Instance().Forget();
    fs::remove_all(_dir / "data");
  }
}

TEST_F(EnterLevelAdvertTest, OnlyACodeZeroResultForTheLevelEntryPlacementEndsTheWait) {
  // With no advert ever ready, the only results are the ones this test sends itself.
  Start("", true);
  UntilPlayer();
  DataCtl::Instance().Player->LastLevelId = 2;
  DataCtl::Instance().Player->LastSubLevelId = 2;
  Context::Instance().StartLoadNextLevel(true);
  for (int i = 0; i < 70; ++i) _app->Engine().Frame();
  ASSERT_TRUE(Context::Instance().IsWaitingForEnterLevelAd());
  // Each of these two is wrong in one respect: the first has code 0 but another placement, the
  // second has the right placement but code 1.
  EventManager::Notify(GameEvent::AdSomeoneCompleted, AdResult{AdPlacement{"AD_BOOST_SKILL"}, 0});
  EventManager::Notify(GameEvent::AdSomeoneSkipped, AdResult{AdPlacement{"AD_OPEN_NEW_LEVEL"}, 1});
  // Two more seconds let the one-second check run again. With the 70 frames before, that is 190,
  // well short of the ten-second limit at 600, so the limit cannot end the wait here.
  for (int i = 0; i < 120; ++i) _app->Engine().Frame();
  EXPECT_TRUE(Context::Instance().IsWaitingForEnterLevelAd()) << "another placement or a failure code";
  EventManager::Notify(GameEvent::AdSomeoneSkipped, AdResult{AdPlacement{"AD_OPEN_NEW_LEVEL"}, 0});
  EXPECT_FALSE(Context::Instance().IsWaitingForEnterLevelAd());
}

TEST_F(EnterLevelAdvertTest, AnAdvertThatNeverComesDelaysTheSwitchByTenSeconds) {
  Start("", true);
  int frames = SwitchFrames(true, 2, 2);
  // Ten seconds are 600 frames; the 20 on top leave room for the scene load.
  EXPECT_GE(frames, 600);
  EXPECT_LT(frames, 620);
}

TEST_F(EnterLevelAdvertTest, NoAdvertWhenNotAskedOrNotWanted) {
  struct Case {
    bool isCheckAd;
    int32_t level, sub;
  };
  // The first row enters the sub-level that has an advert without asking for it; the second asks,
  // but on a sub-level that has none.
  for (const Case& c : std::vector<Case>{{false, 2, 2}, {true, 2, 1}}) {
    Start("");
    int frames = SwitchFrames(c.isCheckAd, c.level, c.sub);
    // Less than half a second, so even a single one-second wait would break the bound.
    EXPECT_LT(frames, 30) << "check " << c.isCheckAd << " sub-level " << c.sub;
    _app.reset();
    EventManager::Clear();
    Context::Instance().Clear();
    SceneMaster::Instance().Forget();
    fs::remove_all(_dir / "data");
  }
}

}  // namespace
}  // namespace tolvek

namespace tolvek {
namespace {

// Every shipped sub-level: once its map is in and its iris open, the keyboard moves the assassin in at least one
// of the four directions (walls may block some), walking and sprinting.
TEST_F(ScriptedRunTest, TheAssassinMovesOnEveryShippedMap) {
  Start("");
  UntilPlayer();
  engine::Engine& e = _app->Engine();
  auto* keys = e.GetSystem<engine::KeyboardStick>();
  ASSERT_NE(keys, nullptr);
  int maps = 0;
  for (int32_t level = 1; level <= ConfigCtl::Instance().GetMaxLevelIndex(); ++level) {
    const std::vector<LevelConfig>* subs = ConfigCtl::Instance().FindLevelConfigs(level);
    ASSERT_NE(subs, nullptr);
    for (int32_t sub = 0; sub < static_cast<int32_t>(subs->size()); ++sub) {
      const std::string map = (*subs)[static_cast<size_t>(sub)].MapAssetName;
      SCOPED_TRACE(map);
      DataCtl::Instance().Player->LastLevelId = level;
      DataCtl::Instance().Player->LastSubLevelId = sub;
      // No advert check, so the switch does not wait and 300 frames are enough for the load and
      // the iris.
      Context::Instance().StartLoadNextLevel(false);
      GameplayCtl* ctl = nullptr;
      for (int i = 0; i < 300; ++i) {
        e.Frame();
        engine::Scene* s = SceneMaster::Instance().CurrentScene();
        // A controller counts only while the wanted map is the current scene; otherwise the one of
        // the previous map could be taken for it.
        ctl = s && s->Name() == map ? e.FindObjectOfType<GameplayCtl>() : nullptr;
        if (ctl && !ctl->IsStopControl()) break;
      }
      ASSERT_TRUE(ctl && !ctl->IsStopControl()) << "the map never took input";
      GamePlayerCtl* player = ctl->Player();
      ASSERT_NE(player, nullptr);
      float best = 0.f;
      bool sprinted = false;
      for (auto key : {engine::KeyboardStick::Key::Up, engine::KeyboardStick::Key::Right,
                       engine::KeyboardStick::Key::Down, engine::KeyboardStick::Key::Left}) {
        // Measured anew for each direction, so a step back over the same ground still counts as
        // movement.
        engine::Vec3 from = player->GetTransform().Position();
        keys->SetKey(key, true);
        keys->SetKey(engine::KeyboardStick::Key::Sprint, true);
        // At sprint speed 5, 20 frames cover about 1.67 units on open floor, so the half unit
        // asked for below leaves room for a nearby wall.
        for (int i = 0; i < 20; ++i) e.Frame();
        sprinted = sprinted || player->IsSprint();
        keys->ReleaseAll();
        // One frame without keys, so that the next direction starts from a released stick.
        e.Frame();
        best = std::max(best, engine::Vec3::Distance(from, player->GetTransform().Position()));
      }
      EXPECT_GT(best, 0.5f) << "the assassin did not move";
      EXPECT_TRUE(sprinted);
      ++maps;
    }
  }
  // Guards the loops themselves: with a shorter level table they would check fewer maps and still
  // pass.
  EXPECT_EQ(maps, 16);
}

}  // namespace
}  // namespace tolvek
