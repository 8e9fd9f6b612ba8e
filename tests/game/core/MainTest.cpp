/*
 * Drives the game's start-up from a scene file to the end of its load sequence, and then the
 * periodic save. The fixture writes a small content folder, registers the component types and
 * clears the shared singletons; a test then installs its hooks, calls Boot and steps frames until
 * Main reports that it is loaded. Hooks, coroutine steps and level probes append to one global
 * list, so the order across these sources can be compared as a whole. Failure cases damage a file
 * before Boot and check where the sequence stops, what exit code is set, and that the loading node
 * stays active.
 */
#include "game/core/Main.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/task/Task.h"
#include "game/core/CoreComponents.h"
#include "game/core/SceneMaster.h"
#include "game/core/StartupHooks.h"
#include "game/data/DB.h"
#include "game/data/DataCtl.h"
#include "game/data/Player.h"
#include "tests/game/core/CoreTestSupport.h"

namespace tolvek {
namespace {

// Shared by hooks, tasks and probes, which have no common owner; the fixture constructor empties
// it before each test.
std::vector<std::string> g_order;

// Writes "+" and its label when it wakes, which marks in `g_order` the moment a level scene came
// in. The label has to be filled from the scene file before Awake, or the entry would be a bare
// "+".
struct LevelProbe : engine::Component {
  std::string Label;
  void Awake() override { g_order.push_back("+" + Label); }
};

// `name` is taken by value because a coroutine outlives the call that made it; a reference to the
// caller's string could dangle after the first co_await.
engine::Task SlowStep(std::string name, int frames) {
  g_order.push_back(name + " begins");
  for (int i = 0; i < frames; ++i) co_await engine::NextFrame{};
  g_order.push_back(name);
}

// Waits until the caller sets the flag, so `release` must point to something that lives as long as
// the task.
engine::Task HeldStep(std::string name, const bool* release) {
  g_order.push_back(name + " begins");
  co_await engine::WaitUntil{[release] { return *release; }};
  g_order.push_back(name);
}

// Binary mode keeps the bytes as stored, which the untouched-save check relies on. A file that
// cannot be opened gives an empty string.
std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string ReadSourceFile(const std::string& relative) {
  return ReadWholeFile(std::string(TOLVEK_SOURCE_DIR) + "/" + relative);
}

const char* kMainScene = R"({"objects": [
  {"name": "Main", "components": [{"type": "Main", "fields": {
    "LoadingNode": {"ref": "Root/Loading"}, "_sqlManager": {"ref": "Database"}}}]},
  {"name": "Database", "components": [{"type": "SqlManager"}]},
  {"name": "Scheduler", "components": [{"type": "Scheduler"}]},
  {"name": "Root", "children": [{"name": "Loading"}]}
]})";

// The main scene with its load sequence over a content folder of its own: the shipped tuning, a small main scene
// and one sub-level "lv" with its style scene "lv_a". Frames are a quarter second so save times are exact.
class MainTest : public ::testing::Test {
 protected:
  // The component types must be registered before a scene is loaded, since the scene files name
  // them as text. Hooks and SceneMaster are singletons and may still hold state from the previous
  // test.
  MainTest() : content("main_content"), data("main_data") {
    RegisterCoreComponents();
    engine::ComponentRegistry::Global().Register<LevelProbe>("LevelProbe").Field("Label", &LevelProbe::Label);
    content.Write("c_base.json", ReadSourceFile("content/config/c_base.json"));
    content.Write("main.json", kMainScene);
    // Each scene has one LevelProbe labelled with the scene's own key, so loading them shows up as
    // "+lv" and "+lv_a".
    for (const char* level : {"lv", "lv_a"}) {
      content.Write(std::string(level) + ".json",
                    std::string(R"({"objects": [{"name": ")") + level +
                        R"(", "components": [{"type": "LevelProbe", "fields": {"Label": ")" + level + R"("}}]}]})");
    }
    content.Write("manifest.json", R"([
      {"key": "c_base", "kind": "json", "path": "c_base.json"},
      {"key": "main", "kind": "scene", "path": "main.json"},
      {"key": "lv", "kind": "scene", "path": "lv.json"},
      {"key": "lv_a", "kind": "scene", "path": "lv_a.json"}])");
    g_order.clear();
    StartupHooks::Instance().Clear();
    SceneMaster::Instance().Forget();
  }
  // The engine goes down first, while the hooks are still in place; the two folders follow as
  // members once this body has ended.
  ~MainTest() override {
    eng.reset();
    StartupHooks::Instance().Clear();
    SceneMaster::Instance().Forget();
  }

  // Hooks and changed content files have to be in place before this call. Loading finishes over
  // the following frames, so Main need not exist yet when it returns.
  void Boot() {
    eng = std::make_unique<engine::Engine>(
        engine::EngineConfig{.seed = 1, .contentDir = content.Path(), .dataDir = data.Path(), .frameDt = 0.25f});
    eng->Scenes().LoadScene("main");
  }

  Main& TheMain() const { return Main::Instance(); }
  // Main::Instance is reached only once a scene instance exists, as the first frames after Boot
  // may have none.
  bool Loaded() const { return Main::HasSceneInstance() && TheMain().IsLoaded(); }

  // Every hook records its name and the step it ran in, e.g. "LoadAudio@4".
  void RecordEveryStep() {
    for (int i = 0; i < static_cast<int>(StartupStep::Count); ++i) {
      const auto step = static_cast<StartupStep>(i);
      // `step` is captured by value because the loop variable is gone when the hook runs.
      StartupHooks::Instance().SetAction(step, [step](Main& main) {
        g_order.push_back(std::string(Name(step)) + "@" + std::to_string(static_cast<int>(main.LoadStage())));
      });
    }
  }
  // Indexed by the enum value, so the list must keep the order of StartupStep and have a name for
  // each value below Count.
  static const char* Name(StartupStep step) {
    static const char* names[] = {"InitAds",    "LoadContext",    "LoadEffects",   "LoadAudio",
                                  "LoadSkills", "InitPlayerAttr", "InitSkillList", "CheckBoostAttr",
                                  "PlayBgm",    "InitHud",        "ShowTransition"};
    return names[static_cast<int>(step)];
  }

  testing::TempDir content;
  testing::TempDir data;
  std::unique_ptr<engine::Engine> eng;
};

// Traces the whole sequence. Each "begins" is followed directly by its own end, although the tasks
// take 3 and 2 frames, so nothing later starts while a task is pending. Both level scenes wake
// after the step 5 hooks and before PlayBgm.
TEST_F(MainTest, StepsRunInOrderEachAwaitingItsSubTask) {
  testing::LogCapture log;
  RecordEveryStep();
  auto& hooks = StartupHooks::Instance();
  // RecordEveryStep has already filled each step and a second Set is refused, so the hook has to
  // be replaced.
  hooks.ReplaceTask(StartupStep::LoadContext, [](Main&) { return SlowStep("LoadContext", 3); });
  hooks.ReplaceTask(StartupStep::LoadAudio, [](Main&) { return SlowStep("LoadAudio", 2); });
  hooks.SetCurrentSubLevel([] { return SubLevelScenes{"lv", 1}; });
  bool saveDataLoadedBeforeSkills = false;
  // Runs in the middle of the sequence to prove that the player data and the database are ready by
  // then; checking after loading would not show the order.
  hooks.ReplaceAction(StartupStep::LoadSkills, [&](Main&) {
    saveDataLoadedBeforeSkills = DataCtl::Instance().Player.has_value() && DB::IsOpen();
    g_order.push_back("LoadSkills@5");
  });
  bool loadingHiddenAfterPair = false;
  // Looks at the loading node from inside the first hook of step 6, when it must already be hidden
  // and the style scene present.
  hooks.ReplaceAction(StartupStep::PlayBgm, [&](Main& main) {
    loadingHiddenAfterPair =
        main.LoadingNode && !main.LoadingNode->ActiveSelf() && SceneMaster::Instance().StyleScene() != nullptr;
    g_order.push_back("PlayBgm@6");
  });

  Boot();
  ASSERT_GE(testing::StepUntil(
                *eng, [&] { return Loaded(); }, 200),
            0);
  EXPECT_EQ(g_order, (std::vector<std::string>{"InitAds@1", "LoadContext begins", "LoadContext", "LoadEffects@3",
                                               "LoadAudio begins", "LoadAudio", "LoadSkills@5", "InitPlayerAttr@5",
                                               "InitSkillList@5", "CheckBoostAttr@5", "+lv", "+lv_a", "PlayBgm@6",
                                               "InitHud@6", "ShowTransition@6"}));
  EXPECT_TRUE(saveDataLoadedBeforeSkills);
  EXPECT_TRUE(loadingHiddenAfterPair);
  EXPECT_EQ(TheMain().GetGameObject().GetScene(), eng->Scenes().KeptScene()) << "Main outlives scene loads";

  // One info line per step, in order, then the end.
  std::vector<std::string> steps;
  for (const std::string& line : log.Lines) {
    // rfind with position 0 tests for a prefix. The prefix is 18 characters long, so substr(18, 3)
    // cuts out "1/6" and the like.
    if (line.rfind("I Main: load step ", 0) == 0) steps.push_back(line.substr(18, 3));
  }
  EXPECT_EQ(steps, (std::vector<std::string>{"1/6", "2/6", "3/6", "4/6", "5/6", "6/6"}));
  EXPECT_TRUE(log.Contains("Main: load sequence done"));
}

// Holds step 2 open for 40 frames. No later hook may run, no level may be loaded and the loading
// node must stay active until the flag is set.
TEST_F(MainTest, SlowSubTaskHoldsTheSequenceAndTheLoadingScreen) {
  RecordEveryStep();
  bool release = false;
  StartupHooks::Instance().ReplaceTask(StartupStep::LoadContext,
                                       [&release](Main&) { return HeldStep("LoadContext", &release); });
  StartupHooks::Instance().SetCurrentSubLevel([] { return SubLevelScenes{"lv", 1}; });
  Boot();
  for (int i = 0; i < 40; ++i) eng->Frame();
  ASSERT_TRUE(Main::HasSceneInstance());
  EXPECT_EQ(TheMain().LoadStage(), Main::Stage::Step2);
  EXPECT_EQ(g_order, (std::vector<std::string>{"InitAds@1", "LoadContext begins"}));
  EXPECT_TRUE(TheMain().LoadingNode->ActiveSelf());
  EXPECT_FALSE(SceneMaster::Instance().IsLoadedLevel());

  release = true;
  ASSERT_GE(testing::StepUntil(
                *eng, [&] { return Loaded(); }, 20),
            0);
  EXPECT_EQ(g_order.back(), "ShowTransition@6");
  EXPECT_FALSE(TheMain().LoadingNode->ActiveSelf());
}

// The checks sit inside the condition given to StepUntil, which is evaluated before each frame, so
// a loading node hidden even one frame too early is caught.
TEST_F(MainTest, LoadingScreenStaysUpUntilTheStyleSceneIsIn) {
  StartupHooks::Instance().SetCurrentSubLevel([] { return SubLevelScenes{"lv", 1}; });
  Boot();
  int framesWithPairMissing = 0;
  const int frames = testing::StepUntil(
      *eng,
      [&] {
        if (!Main::HasSceneInstance()) return false;
        if (SceneMaster::Instance().StyleScene() == nullptr) {
          ++framesWithPairMissing;
          EXPECT_TRUE(TheMain().LoadingNode->ActiveSelf()) << "stage " << static_cast<int>(TheMain().LoadStage());
        }
        return TheMain().IsLoaded();
      },
      200);
  ASSERT_GE(frames, 0);
  // Guards against an empty test: if the style scene had been there from the start, the check
  // inside the loop would not have run.
  EXPECT_GT(framesWithPairMissing, 2);
  EXPECT_FALSE(TheMain().LoadingNode->ActiveSelf());
}

// A frame is 0.25 s, so 5 s of game time are 20 frames: after 19 nothing is saved, and the 20th
// saves. The same count must hold again after the pause, which neither adds to the interval nor
// triggers a save.
TEST_F(MainTest, PeriodicSaveEveryFiveSecondsOfGameTimeAndNoneWhilePaused) {
  Boot();
  ASSERT_GE(testing::StepUntil(
                *eng, [&] { return Loaded(); }, 200),
            0);
  ASSERT_TRUE(DataCtl::Instance().Player.has_value());
  const int64_t savedGold = DB::Table<Player>().at(0).Gold;
  // Changes the player in memory only. The table keeps the old amount until the periodic save
  // writes it, which makes the save visible in the data as well as in the counter.
  DataCtl::Instance().Player->Gold = savedGold + 777;

  for (int i = 0; i < 19; ++i) eng->Frame();  // 4.75 s
  EXPECT_EQ(TheMain().SaveCount(), 0);
  EXPECT_EQ(DB::Table<Player>().at(0).Gold, savedGold);
  eng->Frame();  // 5 s
  EXPECT_EQ(TheMain().SaveCount(), 1);
  EXPECT_EQ(DB::Table<Player>().at(0).Gold, savedGold + 777);

  engine::Time::SetTimeScale(0.f);
  for (int i = 0; i < 200; ++i) eng->Frame();  // 50 s of real time, none of game time
  EXPECT_EQ(TheMain().SaveCount(), 1);

  engine::Time::SetTimeScale(1.f);
  for (int i = 0; i < 19; ++i) eng->Frame();
  EXPECT_EQ(TheMain().SaveCount(), 1);
  eng->Frame();
  EXPECT_EQ(TheMain().SaveCount(), 2);

  // Slow motion stretches the interval: at 0.5 the next 5 s of game time take 40 frames.
  engine::Time::SetTimeScale(0.5f);
  // Each frame now adds 0.125 s, so 39 frames make 4.875 s and the 40th completes the interval.
  for (int i = 0; i < 39; ++i) eng->Frame();
  EXPECT_EQ(TheMain().SaveCount(), 2);
  eng->Frame();
  EXPECT_EQ(TheMain().SaveCount(), 3);
}

// The configuration is replaced before Boot with JSON that parses but has an unusable value. The
// game must ask to quit with code 1 while still in step 1, and the log must name the offending
// key.
TEST_F(MainTest, BrokenConfigurationStopsTheGameBeforeAnyLaterStep) {
  testing::LogCapture log;
  content.Write("c_base.json", R"({"juese": 3})");
  RecordEveryStep();
  Boot();
  for (int i = 0; i < 30 && !eng->QuitRequested(); ++i) eng->Frame();
  EXPECT_TRUE(eng->QuitRequested());
  EXPECT_EQ(eng->ExitCode(), 1);
  EXPECT_EQ(g_order, (std::vector<std::string>{"InitAds@1"}));
  ASSERT_TRUE(Main::HasSceneInstance());
  EXPECT_EQ(TheMain().LoadStage(), Main::Stage::Step1);
  EXPECT_TRUE(TheMain().LoadingNode->ActiveSelf());
  EXPECT_TRUE(log.Contains("juese"));
}

// A file that is not a database stops the sequence in step 5, after the audio hook and before the
// skills hook. The file must keep its exact bytes, so the failed open may not replace it with a
// fresh save.
TEST_F(MainTest, DamagedSaveDatabaseStopsTheGameAndIsLeftUntouched) {
  testing::LogCapture log;
  const std::string garbage = "this is not a database, but it is someone's save";
  data.Write("tolvek.db", garbage);
  RecordEveryStep();
  Boot();
  for (int i = 0; i < 30 && !(Main::HasSceneInstance() && TheMain().LoadStage() == Main::Stage::Step5); ++i) {
    eng->Frame();
  }
  // Extra frames after step 5 is reached give a wrongly continuing sequence the chance to show
  // itself.
  for (int i = 0; i < 5; ++i) eng->Frame();
  EXPECT_TRUE(eng->QuitRequested());
  EXPECT_EQ(eng->ExitCode(), 1);
  ASSERT_TRUE(Main::HasSceneInstance());
  EXPECT_EQ(TheMain().LoadStage(), Main::Stage::Step5);
  EXPECT_FALSE(TheMain().IsLoaded());
  EXPECT_EQ(g_order.back(), "LoadAudio@4") << "nothing after the save data runs";
  EXPECT_TRUE(TheMain().LoadingNode->ActiveSelf());
  EXPECT_EQ(ReadWholeFile(data.Path() + "/tolvek.db"), garbage);
}

TEST_F(MainTest, PositionWithoutSubLevelIsLoggedAndTheSequenceStillEnds) {
  testing::LogCapture log;
  // An empty optional stands for a position without a level. Loading must still finish, with no
  // level loaded and a log line in its place.
  StartupHooks::Instance().SetCurrentSubLevel([] { return std::optional<SubLevelScenes>{}; });
  Boot();
  ASSERT_GE(testing::StepUntil(
                *eng, [&] { return Loaded(); }, 200),
            0);
  EXPECT_FALSE(SceneMaster::Instance().IsLoadedLevel());
  EXPECT_TRUE(log.Contains("names no sub-level"));
}

// RecordEveryStep occupies each step first. Both SetAction and SetTask must then fail for PlayBgm,
// so the two kinds of hook share one place per step, and the recorded first hook is the one that
// runs.
TEST_F(MainTest, ASecondHookForAStepIsRefusedAndTheFirstRuns) {
  testing::LogCapture log;
  RecordEveryStep();
  auto& hooks = StartupHooks::Instance();
  bool secondRan = false;
  engine::Status refused = hooks.SetAction(StartupStep::PlayBgm, [&](Main&) { secondRan = true; });
  EXPECT_TRUE(refused.Failed());
  EXPECT_NE(refused.Message().find("music"), std::string::npos) << refused.Message();
  EXPECT_TRUE(hooks.SetTask(StartupStep::PlayBgm, [](Main&) { return engine::Task(); }).Failed());
  EXPECT_TRUE(log.Contains("already has a hook"));
  hooks.SetCurrentSubLevel([] { return SubLevelScenes{"lv", 1}; });
  Boot();
  ASSERT_GE(testing::StepUntil(
                *eng, [&] { return Loaded(); }, 60),
            0);
  EXPECT_FALSE(secondRan);
  EXPECT_NE(std::find(g_order.begin(), g_order.end(), "PlayBgm@6"), g_order.end());
}

}  // namespace
}  // namespace tolvek
