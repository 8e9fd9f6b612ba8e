/*
 * Runs the complete game without a window on the shipped content and checks pausing, the game
 * clock, saved settings and a scripted quit. Start writes the input script, builds the app and
 * initialises it; Frames then steps the engine by hand, so a test can stop just before or after a
 * scripted frame. Stop destroys the app and clears the process-wide state, after which Start may
 * be called again on the same data folder. Settings and vibration are not touched by Stop, so they
 * are reset separately.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/audio/AudioService.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/AppLifecycle.h"
#include "game/app/GameApp.h"
#include "game/core/EventManager.h"
#include "game/core/Main.h"
#include "game/core/SceneMaster.h"
#include "game/core/Vibration.h"
#include "game/data/DB.h"
#include "game/data/DataCtl.h"
#include "game/data/Player.h"
#include "game/data/SettingsCtl.h"
#include "game/level/Context.h"
#include "game/level/GamePauseCtl.h"
#include "game/presentation/GameAudioManager.h"
#include "game/screens/GameUpgradePlayerAttr.h"
#include "tests/game/level/LevelTestSupport.h"

namespace tolvek {
namespace {

namespace fs = std::filesystem;

// The whole game headless on the shipped content, driven by an input script as a player would drive it.
class GamePauseRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _dir = fs::temp_directory_path() / ("tolvek_pause_run_" + std::to_string(::getpid()));
    fs::remove_all(_dir);
    fs::create_directories(_dir);
  }
  void TearDown() override {
    // The game must be gone before its settings are reset and its folder is deleted.
    Stop();
    SettingsCtl::Instance().SetApplier(nullptr);
    SettingsCtl::Instance().Reset();
    Vibration::Instance().SetEnabled(true);
    fs::remove_all(_dir);
  }
  void Start(const std::string& script) {
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the app opens it.
    std::ofstream((_dir / "input.txt").string()) << script;
    GameOptions o;
    o.headless = true;
    o.frames = 100000;
    // The data folder lies inside _dir and survives Stop, which is what lets a second Start find
    // the saves of the first.
    o.dataDir = (_dir / "data").string();
    o.contentDir = std::string(TOLVEK_SOURCE_DIR) + "/content";
    o.script = (_dir / "input.txt").string();
    _app = std::make_unique<GameApp>(o);
    ASSERT_TRUE(_app->Init());
  }
  void Stop() {
    _app.reset();
    EventManager::Clear();
    Context::Instance().Clear();
    SceneMaster::Instance().Forget();
  }
  void Frames(int n) {
    for (int i = 0; i < n && !_app->Engine().QuitRequested(); ++i) _app->Engine().Frame();
  }
  float MusicVoiceVolume() {
    auto* audio = _app->Engine().GetSystem<engine::AudioService>();
    for (const engine::AudioVoiceInfo& v : audio->Voices()) {
      if (v.music) return v.volume;
    }
    // No real volume is negative, so a missing music voice fails the check for a volume above zero
    // instead of passing as silence.
    return -1.f;
  }

  // Declared before _app and so destroyed after it.
  leveltest::QuietLog _log;
  fs::path _dir;
  std::unique_ptr<GameApp> _app;
};

TEST_F(GamePauseRunTest, SettingsChosenUnderThePauseTakeEffectAtOnceAndAgainAtTheNextStart) {
  Start(
      "260 app focus-lost\n"
      "265 tap GamePausePanel/ButtonSettings\n"
      "270 tap GameSettingsPanel/MusicDown\n"
      "272 tap GameSettingsPanel/MusicDown\n"
      "274 tap GameSettingsPanel/MusicDown\n"
      "276 tap GameSettingsPanel/ButtonVibration\n"
      "278 tap GameSettingsPanel/ButtonPalette\n"
      "280 tap GameSettingsPanel/ButtonBack\n"
      "284 tap GamePausePanel/ButtonResume\n");
  // Stops one frame short of the scripted focus loss at 260, so the volumes below are measured
  // before the pause. The later checks are relative to them and do not depend on the level of the
  // shipped mix.
  Frames(259);
  ASSERT_TRUE(Main::Instance().IsLoaded());
  const float mixMusic = GameAudioManager::Instance().MusicVolume();
  const float fullVolume = MusicVoiceVolume();
  ASSERT_GT(fullVolume, 0.f) << "the level's music plays";
  Frames(1);
  EXPECT_TRUE(GamePauseCtl::Instance().IsPaused());
  EXPECT_EQ(engine::Time::TimeScale(), 0.f);
  // Covers frames 261 to 280, which includes the last tap in the settings panel. The three
  // MusicDown taps together bring the volume to 0.7 of its start.
  Frames(20);
  EXPECT_NEAR(MusicVoiceVolume(), fullVolume * 0.7f, 1e-4) << "the music is quieter at once";
  EXPECT_NEAR(GameAudioManager::Instance().MusicVolume(), mixMusic * 0.7f, 1e-4) << "on top of the mix's level";
  EXPECT_FALSE(Vibration::Instance().Enabled());
  EXPECT_EQ(SettingsCtl::Instance().Palette(), ConePalette::HighContrast);
  Frames(10);
  EXPECT_FALSE(GamePauseCtl::Instance().IsPaused());
  EXPECT_EQ(engine::Time::TimeScale(), 1.f);
  EXPECT_EQ(_app->Engine().ExitCode(), 0) << _log.Lines.back();

  Stop();
  // Puts the values in memory back to their defaults, so the settings found after the second start
  // can only have come from the data folder.
  SettingsCtl::Instance().Reset();
  Vibration::Instance().SetEnabled(true);
  Start("");  // the next start on the same data folder
  // Waits for loading to end, for at most 600 frames. HasSceneInstance is asked first, so Instance
  // is used only once there is one.
  for (int i = 0; i < 600 && !(Main::HasSceneInstance() && Main::Instance().IsLoaded()); ++i) Frames(1);
  ASSERT_TRUE(Main::Instance().IsLoaded());
  EXPECT_NEAR(MusicVoiceVolume(), fullVolume * 0.7f, 1e-4) << "the first music of the run already has the setting";
  EXPECT_FALSE(Vibration::Instance().Enabled());
  EXPECT_EQ(SettingsCtl::Instance().Palette(), ConePalette::HighContrast);
}

TEST_F(GamePauseRunTest, ThePauseOverTheInnateScreenGivesItsStoppedClockBackAndItsCloseStillRestartsTime) {
  Start("");
  for (int i = 0; i < 600 && !(Main::HasSceneInstance() && Main::Instance().IsLoaded()); ++i) Frames(1);
  ASSERT_TRUE(Main::Instance().IsLoaded());
  engine::Engine& e = _app->Engine();
  auto openScreen = [&] {
    engine::GameObject* hud = engine::GameObject::Find("Root/UIGameplay");
    engine::GameObject* screen = e.Assets().Instantiate(GameUpgradePlayerAttr::KEY, &hud->GetTransform());
    Frames(2);
    return screen;
  };
  auto* lifecycle = e.GetSystem<engine::AppLifecycle>();

  engine::GameObject* screen = openScreen();
  ASSERT_EQ(engine::Time::TimeScale(), 0.f) << "the innate screen stops the clock";
  lifecycle->Notify(engine::AppEvent::FocusLost);
  Frames(30);
  GamePauseCtl::Instance().Resume();
  // Resume gives back the time scale found when the pause began, here 0, and not a fixed 1.
  EXPECT_EQ(engine::Time::TimeScale(), 0.f) << "back to the innate screen, whose clock stands still";
  screen->GetComponent<GameUpgradePlayerAttr>()->OnClose();
  Frames(2);
  EXPECT_EQ(engine::Time::TimeScale(), 1.f);

  // The screen goes away under the pause panel (the app closes it, a scene change): the pause still holds, and
  // 继续 brings the running clock back.
  screen = openScreen();
  lifecycle->Notify(engine::AppEvent::Minimised);
  engine::Destroy(screen);
  // The exact comparison works because a time scale of 0 adds nothing to the clock. Had the
  // destroyed screen restarted time under the pause, 30 frames would have moved it.
  const double now = engine::Time::Now();
  Frames(30);
  EXPECT_EQ(engine::Time::Now(), now);
  // The scale was 0 when this pause began too, but the screen that stopped the clock is gone, so 1
  // has to come back.
  GamePauseCtl::Instance().Resume();
  EXPECT_EQ(engine::Time::TimeScale(), 1.f);
}

TEST_F(GamePauseRunTest, AScriptedQuitSavesAndEndsTheRunAsClosingTheWindowDoes) {
  Start("300 app quit\n");
  Frames(299);
  ASSERT_TRUE(Main::Instance().IsLoaded());
  // Changed after the last stepped frame, so the save made by the quit has to carry it. Frame 299
  // + 1 = 300 is the scripted one, hence the expected count of 1.
  DataCtl::Instance().Player->Gold = 909;
  int frames = 0;
  while (!_app->Engine().QuitRequested() && frames < 100) {
    _app->Engine().Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 1) << "the run ends on the frame the script names";
  EXPECT_EQ(_app->Engine().ExitCode(), 0);
  EXPECT_EQ(DB::Table<Player>().at(0).Gold, 909) << "saved before the end, not five seconds later";
}

}  // namespace
}  // namespace tolvek
