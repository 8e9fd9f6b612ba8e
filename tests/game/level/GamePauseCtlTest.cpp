/*
 * Checks that pausing freezes the game, saves it and later hands back the right time scale. A
 * small engine world holds the time master, the pause controller, a silent audio service and the
 * app lifecycle; tests send lifecycle events or call the controller, step frames, and read the
 * clock, the panels, the log and the database. Several parties write the one global time scale, so
 * much of this is about which value holds after Resume. By default there is neither a player nor
 * an open database; OpenSave brings both for the save tests.
 */
#include "game/level/GamePauseCtl.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/SilentAudioService.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Vibration.h"
#include "game/data/DB.h"
#include "game/data/DataCtl.h"
#include "game/data/Player.h"
#include "game/data/SettingsCtl.h"
#include "game/level/GameTimeMaster.h"
#include "game/screens/GamePausePanel.h"
#include "game/screens/GameSettingsPanel.h"
#include "tests/game/level/LevelTestSupport.h"

namespace tolvek {
namespace {

namespace fs = std::filesystem;
using engine::AppEvent;
using Holder = engine::AudioService::PauseHolder;

// Stands for a screen that holds the game clock at 0 while it is open, as the innate-upgrade screen does.
class ClockHoldingScreen : public engine::Component {
 public:
  void Open() { engine::Time::SetTimeScale(0.f); }
  void Close() { engine::Time::SetTimeScale(1.f); }
};

// Runs an action from inside the next frame's update, where the game's screens and skills change the time scale.
class InFrame : public engine::Component {
 public:
  std::function<void()> Action;
  // Acts once: the action is dropped after its run, and later frames find nothing to do. It relies
  // on updates still being run while the time scale is 0.
  void Update() override {
    if (Action) Action();
    Action = nullptr;
  }
};

class GamePauseCtlTest : public ::testing::Test {
 public:  // the case tables' steps reach the world too
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    _dir = fs::temp_directory_path() / ("tolvek_pause_" + std::to_string(::getpid()));
    fs::remove_all(_dir);
    fs::create_directories(_dir);
    _engine = std::make_unique<engine::Engine>(engine::EngineConfig{1, "content", _dir.string(), 1.f / 60.f});
    _audio = &_engine->AddSystem<engine::SilentAudioService>();
    _life = &_engine->AddSystem<engine::AppLifecycle>();
    engine::GameObject* root = engine::GameObject::Create("Root");
    root->AddComponent<engine::ui::Canvas>();
    // The parent path under which a test later looks for the HUD's settings button; the fixture
    // itself makes no such button, so this is in place before the pause controller is added.
    engine::ui::RectTransform::Of(*engine::GameObject::Create("UIGameplay", &root->GetTransform()));
    _master = engine::GameObject::Create("GameTimeMaster")->AddComponent<GameTimeMaster>();
    _screen = engine::GameObject::Create("Screen")->AddComponent<ClockHoldingScreen>();
    _pause = engine::GameObject::Create("GamePauseCtl")->AddComponent<GamePauseCtl>();
    DataCtl::Instance().Player.reset();
    SettingsCtl::Instance().Reset();
    // One frame lets the new components start before a test uses them.
    _engine->Frame();
  }
  void TearDown() override {
    // The engine goes first, so that its components are gone before the database is closed and the
    // player record dropped.
    _engine.reset();
    DataCtl::CloseDatabase();
    DataCtl::Instance().Player.reset();
    SettingsCtl::Instance().Reset();
    fs::remove_all(_dir);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) _engine->Frame();
  }
  // OpenDatabase returns an error text, empty on success. Init comes after it, and from then on
  // the tests can use the Player record.
  void OpenSave() {
    ASSERT_EQ(DataCtl::OpenDatabase(_dir.string()), "");
    DataCtl::Instance().Init();
  }
  // Reads the stored row, not the record in memory, so it shows whether a save really reached the
  // database.
  int64_t SavedGold() { return DB::Table<Player>().at(0).Gold; }

  leveltest::QuietLog _log;
  fs::path _dir;
  std::unique_ptr<engine::Engine> _engine;
  // This and the pointers below are borrowed: the engine owns the objects, and they dangle once it
  // is reset.
  engine::SilentAudioService* _audio = nullptr;
  engine::AppLifecycle* _life = nullptr;
  GameTimeMaster* _master = nullptr;
  ClockHoldingScreen* _screen = nullptr;
  GamePauseCtl* _pause = nullptr;
};

TEST_F(GamePauseCtlTest, ResumeBringsBackTheExactTimeScaleAndNothingRunsWhilePaused) {
  struct Case {
    const char* name;
    std::function<void(GamePauseCtlTest&)> before;  // what the game was doing when focus went
    std::function<void(GamePauseCtlTest&)> during;  // what happens under the pause panel (may be empty)
    // Can differ from the scale found at the pause, because a slow-down may end or begin and a
    // screen may close in the meantime.
    float resumed;                                  // the scale after 继续
  };
  const std::vector<Case> cases = {
      {"normal play", [](GamePauseCtlTest&) {}, nullptr, 1.f},
      {"dash-kill slow motion under way",
       [](GamePauseCtlTest& t) {
         t._master->SlowDownTime(0.3f, 0.2f);
         t.Frames(3);
       },
       nullptr, 0.3f},
      {"innate screen open", [](GamePauseCtlTest& t) { t._screen->Open(); }, nullptr, 0.f},
      {"innate screen closed under the pause", [](GamePauseCtlTest& t) { t._screen->Open(); },
       [](GamePauseCtlTest& t) { t._screen->Close(); }, 1.f},
      {"slow motion whose end falls in the pause",
       [](GamePauseCtlTest& t) {
         // A frame of 1/60 s at scale 0.5 advances game time by 1/120 s, exactly the length asked
         // for. The pause therefore keeps 0.5, yet Resume has to give 1.
         t._master->SlowDownTime(0.5f, 1.f / 120.f);
         t.Frames(1);  // its time is used up; normal speed would come back on the next frame
       },
       nullptr, 1.f},
      {"slow motion started under the pause", [](GamePauseCtlTest&) {},
       [](GamePauseCtlTest& t) { t._master->SlowDownTime(0.3f, 0.2f); }, 0.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Ends whatever slow-down the previous case left running.
    _master->RestoreTime();
    Frames(1);
    c.before(*this);
    const float scaleBefore = engine::Time::TimeScale();
    _life->Notify(AppEvent::FocusLost);
    EXPECT_TRUE(_pause->IsPaused());
    EXPECT_EQ(engine::Time::TimeScale(), 0.f);
    EXPECT_FLOAT_EQ(_pause->KeptTimeScale(), scaleBefore);
    EXPECT_TRUE(_audio->PausedBy(Holder::Game));
    ASSERT_NE(_pause->PausePanel(), nullptr);
    // Compared for exact equality below: at scale 0 not even a rounding step may be added.
    const double gameTime = engine::Time::Now();
    Frames(5);
    if (c.during) {
      // The lambda holds `c` by reference, which is sound because it runs within the 55 frames
      // below, while the case is still in scope.
      engine::GameObject::Create("InFrame")->AddComponent<InFrame>()->Action = [&] { c.during(*this); };
    }
    Frames(55);
    EXPECT_EQ(engine::Time::Now(), gameTime) << "no game time passes under the pause panel";
    EXPECT_EQ(engine::Time::TimeScale(), 0.f);
    _life->Notify(AppEvent::FocusGained);
    EXPECT_TRUE(_pause->IsPaused()) << "focus coming back does not resume; the player presses 继续";

    _pause->Resume();
    EXPECT_FALSE(_pause->IsPaused());
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), c.resumed);
    EXPECT_FALSE(_audio->Paused());
    // The panel's removal is checked one frame after Resume, not at once.
    Frames(1);
    EXPECT_EQ(_pause->PausePanel(), nullptr);
    EXPECT_EQ(engine::GameObject::Find(GamePausePanel::C_NAME), nullptr);
    // The case with the innate screen left open ends at scale 0; this brings the clock back to 1
    // for the next one.
    _screen->Close();
  }
}

TEST_F(GamePauseCtlTest, ASlowMotionPausedHalfWayRunsItsRestAfterResume) {
  auto slowFrames = [this] {
    int frames = 0;
    // The limit of 1000 frames stops the count if a slow-down never ends.
    while (_master->IsSlowing() && frames < 1000) {
      _engine->Frame();
      ++frames;
    }
    return frames;
  };
  _master->SlowDownTime(0.3f, 0.2f);
  const int unpaused = slowFrames();
  // In real time 0.2 s would be 12 frames. Counted in game time at scale 0.3 it takes about 40, so
  // more than 30 shows that the length is scaled, and that the pause after 20 frames falls inside
  // it.
  ASSERT_GT(unpaused, 30);

  _master->SlowDownTime(0.3f, 0.2f);
  Frames(20);
  _pause->Pause();
  Frames(600);
  EXPECT_TRUE(_master->IsSlowing()) << "ten seconds paused do not use the slow-down up";
  _pause->Resume();
  // The 20 frames before the pause and those after it must add up to the unpaused count exactly,
  // with the 600 paused frames adding nothing.
  EXPECT_EQ(20 + slowFrames(), unpaused) << "the slow-down lasts as many running frames as without the pause";
  EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.f);
}

TEST_F(GamePauseCtlTest, GoingAwaySavesAtOnceAndThePanelSaysSavedOnlyWhenItWas) {
  OpenSave();
  DataCtl::Instance().Player->Gold = 4321;
  _life->Notify(AppEvent::WillEnterBackground);
  EXPECT_EQ(SavedGold(), 4321) << "written before the app may be killed in the background";
  ASSERT_NE(_pause->PausePanel(), nullptr);
  EXPECT_EQ(_pause->PausePanel()->SaveText(), GamePausePanel::C_TEXT_SAVED);
  DataCtl::Instance().Player->Gold = 5000;
  // The gold changed while the panel was up, so a save skipped because the game is already paused
  // would leave 4321 in the row.
  _life->Notify(AppEvent::Minimised);  // already paused: saved again all the same
  EXPECT_EQ(SavedGold(), 5000);
  _pause->Resume();

  // Comes last because it cannot be undone here: with the table gone, both attempts of a save
  // fail.
  DB::DropTable<Player>();  // every save fails from here
  // Drops the lines of the successful saves, so that the checks below see this failure alone.
  _log.Lines.clear();
  _life->Notify(AppEvent::FocusLost);
  ASSERT_TRUE(_pause->IsPaused());
  EXPECT_EQ(_pause->PausePanel()->SaveText(), GamePausePanel::C_TEXT_SAVE_FAILED);
  EXPECT_TRUE(_log.Contains("the save on focus lost failed (attempt 1 of 2)"));
  EXPECT_TRUE(_log.Contains("the save on focus lost failed (attempt 2 of 2)"));
  EXPECT_FALSE(_log.Contains("saved (focus lost)"));
  EXPECT_FALSE(DataCtl::Instance().SaveError().empty()) << "the app's save notice shows it too";
}

TEST_F(GamePauseCtlTest, QuittingSavesAndAFailedQuitSaveIsTriedTwice) {
  OpenSave();
  DataCtl::Instance().Player->Gold = 77;
  _life->Notify(AppEvent::QuitRequested);
  EXPECT_EQ(SavedGold(), 77);
  EXPECT_FALSE(_pause->IsPaused()) << "quitting shows no pause panel";
  EXPECT_TRUE(_log.Contains("saved (quit)"));
  DB::DropTable<Player>();
  // The first request did not end the process, so the same event can be sent again, now against
  // the missing table.
  _life->Notify(AppEvent::QuitRequested);
  EXPECT_TRUE(_log.Contains("the save on quit failed (attempt 2 of 2)"));
}

TEST_F(GamePauseCtlTest, SettingsFromTheHudPauseBehindThemAndFromThePausePanelReturnToIt) {
  engine::GameObject* hudButton =
      engine::GameObject::Find(std::string("Root/UIGameplay/") + GamePauseCtl::C_HUD_BUTTON);
  ASSERT_NE(hudButton, nullptr) << "the HUD has a settings button";
  // A scale other than 1 makes the checks below telling: a Resume that merely set normal speed
  // would fail them.
  _master->SlowDownTime(0.3f, 0.2f);
  hudButton->GetComponent<engine::ui::Button>()->OnClick.Invoke();
  EXPECT_TRUE(_pause->IsPaused());
  EXPECT_EQ(engine::Time::TimeScale(), 0.f);
  EXPECT_NE(_pause->SettingsPanel(), nullptr);
  EXPECT_EQ(_pause->PausePanel(), nullptr);
  // Where this leads depends on how the settings were opened: from the HUD it resumes the game,
  // from the pause panel it shows that panel again.
  _pause->CloseSettings();
  EXPECT_FALSE(_pause->IsPaused()) << "closing settings opened from the HUD goes back to the game";
  EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.3f);

  _pause->Pause();
  // Kept as a pointer to the object because the panel is hidden, not destroyed, while the settings
  // are open.
  engine::GameObject* panel = &_pause->PausePanel()->GetGameObject();
  panel->GetTransform().Find("ButtonSettings")->GetGameObject().GetComponent<engine::ui::Button>()->OnClick.Invoke();
  ASSERT_NE(_pause->SettingsPanel(), nullptr);
  EXPECT_FALSE(panel->ActiveSelf()) << "the settings take the pause panel's place";
  _pause->CloseSettings();
  EXPECT_TRUE(_pause->IsPaused());
  EXPECT_TRUE(panel->ActiveSelf());
  panel->GetTransform().Find("ButtonResume")->GetGameObject().GetComponent<engine::ui::Button>()->OnClick.Invoke();
  EXPECT_FALSE(_pause->IsPaused());
  // No frame has run since the slow-down began, so none of its time is used up and 0.3 still holds
  // after two pauses.
  EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.3f);
}

TEST_F(GamePauseCtlTest, TheSettingsPanelStepsVolumesByTenthsAndTogglesWhatItShows) {
  // Passes the vibration setting on to the motor's switch, so toggling it in the panel has an
  // effect that can be counted below.
  SettingsCtl::Instance().SetApplier([](const SettingsCtl& s) { Vibration::Instance().SetEnabled(s.Vibration()); });
  _pause->OpenSettings();
  GameSettingsPanel* p = _pause->SettingsPanel();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->MusicText(), "100%");
  for (int i = 0; i < 3; ++i) p->StepMusic(-1);
  EXPECT_EQ(p->MusicText(), "70%");
  EXPECT_FLOAT_EQ(SettingsCtl::Instance().MusicVolume(), 0.7f);
  // Five steps up from 70% would be 120%, so the value has to stop at the top.
  p->StepMusic(5);
  EXPECT_EQ(p->MusicText(), "100%") << "the top is 100 %";
  // Ten steps take 100% down to 0%; the last two check that it does not go below.
  for (int i = 0; i < 12; ++i) p->StepSound(-1);
  EXPECT_EQ(p->SoundText(), "0%");
  EXPECT_FLOAT_EQ(SettingsCtl::Instance().SoundVolume(), 0.f);
  EXPECT_FALSE(p->ErrorText().empty()) << "no database in this test: the panel says the change was not stored";

  // The counter sits in a singleton and may already hold calls from other tests, so only the
  // difference is checked.
  const int calls = Vibration::Instance().Calls();
  p->ToggleVibration();
  EXPECT_EQ(p->VibrationText(), "关");
  Vibration::Vibrate();
  EXPECT_EQ(Vibration::Instance().Calls(), calls) << "off: nothing reaches the motor";
  p->ToggleVibration();
  EXPECT_EQ(p->VibrationText(), "开");
  EXPECT_EQ(Vibration::Instance().Calls(), calls + 1) << "turning it on answers with one buzz";
  p->TogglePalette();
  EXPECT_EQ(p->PaletteText(), "高对比度");
  EXPECT_EQ(SettingsCtl::Instance().Palette(), ConePalette::HighContrast);
  // The applier and the motor's switch live in singletons that outlast this test, so both are put
  // back for the next one.
  SettingsCtl::Instance().SetApplier(nullptr);
  Vibration::Instance().SetEnabled(true);
}

}  // namespace
}  // namespace tolvek
