#include "game/app/GameApp.h"

#include "game/app/AutoPlayer.h"
#include "game/app/GameVersion.h"
#include "game/app/InputRecorder.h"
#include "game/app/InputScriptPlayer.h"
#include "game/app/RunDigest.h"
#include "game/app/ScreenPreview.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/ads/AdOverlay.h"
#include "engine/ads/SimulatedAdService.h"
#include "engine/anim/AnimComponents.h"
#include "engine/assets/AssetStore.h"
#include "engine/audio/AudioAssetKind.h"
#include "engine/audio/MixerAudioService.h"
#include "engine/audio/SilentAudioService.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavComponents.h"
#include "engine/nav/NavMeshWorld.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/platform/KeyboardStick.h"
#include "engine/platform/WindowedLoop.h"
#include "engine/render/model/RenderComponents.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/SpriteAssets.h"
#include "engine/ui/UiComponents.h"
#include "game/actors/ActorComponents.h"
#include "game/app/AppAlerts.h"
#include "game/core/CoreComponents.h"
#include "game/core/Main.h"
#include "game/core/StartupHooks.h"
#include "game/core/Vibration.h"
#include "game/data/ConfigCtl.h"
#include "game/data/DataCtl.h"
#include "game/data/SettingsCtl.h"
#include "game/level/GameLayers.h"
#include "game/level/GameTransition.h"
#include "game/level/GameplayUICtl.h"
#include "game/level/LevelComponents.h"
#include "game/level/LevelManager.h"
#include "game/level/SubLevelReport.h"
#include "game/monsters/LevelObjectComponents.h"
#include "game/monsters/MonsterComponents.h"
#include "game/presentation/GameAudioManager.h"
#include "game/presentation/GameEffectManager.h"
#include "game/presentation/PresentationComponents.h"
#include "game/screens/AdComponents.h"
#include "game/screens/AdManager.h"
#include "game/screens/ScreenComponents.h"

namespace tolvek {

namespace fs = std::filesystem;

namespace {
// --ad-outcomes random: the share of adverts a viewer skips, and of those the network fails to play.
constexpr float kRandomAdSkipped = 0.1f;
constexpr float kRandomAdFailed = 0.1f;

// The player's settings sit on top of the designer's mix: a music setting of 50 % plays the music at half the
// mix's music level. The mix levels are taken once the audio has loaded.
struct MixLevels {
  float music = 1.f;
  float sound = 1.f;
};

engine::Task LoadAudioThenSettings(std::shared_ptr<MixLevels> mix) {
  co_await GameAudioManager::Instance().Load();
  mix->music = GameAudioManager::Instance().MusicVolume();
  mix->sound = GameAudioManager::Instance().SoundVolume();
  SettingsCtl::Instance().SetApplier([mix](const SettingsCtl& s) {
    GameAudioManager::Instance().SetMusicVolume(mix->music * s.MusicVolume());
    GameAudioManager::Instance().SetSoundVolume(mix->sound * s.SoundVolume());
    Vibration::Instance().SetEnabled(s.Vibration());
  });
  SettingsCtl::Instance().Load();
}
}  // namespace

GameApp::GameApp(GameOptions options) : _options(std::move(options)) {}

GameApp::~GameApp() {
  SubLevelReport::Instance().SetSink(nullptr);
  _engine.reset();
  if (_recordFile) std::fclose(_recordFile);  // opened, but the engine never started
  DataCtl::CloseDatabase();
  engine::Log::SetFile({});
}

std::string GameApp::DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return (fs::path(xdg) / "tolvek").string();
  if (const char* home = std::getenv("HOME"); home && *home) {
    return (fs::path(home) / ".local" / "share" / "tolvek").string();
  }
  return "data";
}

void GameApp::RegisterAllComponents() {
  engine::RegisterPhysicsComponents();
  engine::RegisterNavComponents();
  engine::RegisterRenderComponents();
  engine::RegisterAnimComponents();
  engine::ui::RegisterUiComponents();
  RegisterCoreComponents();
  RegisterLevelComponents();
  RegisterLevelObjectComponents();
  RegisterActorComponents();
  RegisterMonsterComponents();
  RegisterPresentationComponents();
  RegisterAdComponents();
  RegisterScreenComponents();
}

void GameApp::RegisterAssetKinds(engine::AssetStore& store) {
  engine::RegisterRenderAssetKinds(store);
  engine::RegisterAnimAssetKinds(store);
  engine::RegisterAudioAssetKind(store);
  engine::ui::RegisterSpriteAssetKinds(store);
}

void GameApp::AddServices() {
  engine::Engine& e = *_engine;
  RegisterAssetKinds(e.Assets());
  GameLayers::Apply(e);
  e.AddSystem<engine::PhysicsWorld>(e);
  e.AddSystem<engine::NavMeshWorld>(e);
  // Ahead of the event system and the keyboard stick: a scripted touch acts on the frame it names.
  if (_script) e.AddSystem<InputScriptPlayer>(e, std::move(*_script));
  if (_options.autoplay) {
    AutoPlayer::Limits limits;
    limits.passes = _options.passes;
    limits.subLevels = _options.subLevels;
    limits.timeoutSeconds = _options.subLevelTimeout;
    limits.giveUp = _options.giveUp;
    limits.giveUpSeconds = _options.giveUpSeconds;
    e.AddSystem<AutoPlayer>(e, limits);
  }
  // After the script and the bot, before the event system and the stick: it writes what this frame takes.
  if (_recordFile) {
    e.AddSystem<InputRecorder>(e, _recordFile, _options.seed, _options.frameDt, _options.start);
    _recordFile = nullptr;
  }
  e.AddSystem<engine::ui::EventSystem>(e);
  std::string audioError;
  if (!_options.headless && engine::MixerAudioService::OpenDevice(&audioError)) {
    e.AddSystem<engine::MixerAudioService>();
  } else {
    // Headless, or a machine without a sound device: the same bookkeeping, no sound.
    if (!_options.headless) engine::Log::Info("no sound device (" + audioError + "); playing without sound");
    e.AddSystem<engine::SilentAudioService>();
  }
  // Headless too, so the joystick finds a keyboard stick wherever the game runs.
  e.AddSystem<engine::KeyboardStick>();
  // Headless too: scripts and tests report focus and quitting through it as the window does.
  e.AddSystem<engine::AppLifecycle>();
  e.AddSystem<AppAlerts>(e, _options.dataDir);
  auto& ads = e.AddSystem<engine::SimulatedAdService>();
  if (!_options.headless) ads.SetOverlayFactory(engine::AdOverlay::Factory());
  for (engine::AdShowResult outcome : _options.adOutcomes) ads.QueueResult(outcome);
  if (_options.adOutcomesRandom) {
    // A generator of the adverts' own, from the run's seed: the game's draws are the same with or without it.
    ads.SetRandomOutcomes(_options.seed * 0x9E3779B97F4A7C15ull + 0xAD, kRandomAdSkipped, kRandomAdFailed);
  }
  ads.SetNeverReady(_options.adNeverReady);
  AdManager::Instance().gameId = _options.adGameId;
  AdManager::Instance().SetDebugAds(_options.debugAds);

  if (!_options.previewScreen.empty()) e.AddSystem<ScreenPreview>(_options.previewScreen);

  auto& hooks = StartupHooks::Instance();
  // This game's own set of hooks: a game made earlier in the process (tests) left its set behind.
  hooks.Clear();
  InstallActorStartupHooks();
  InstallScreenStartupHooks();
  hooks.SetCurrentSubLevel([] { return LevelManager::Instance().CurrentSubLevelScenes(); });
  hooks.SetAction(StartupStep::InitAds, [](Main&) { AdManager::Instance().Init(); });
  hooks.SetTask(StartupStep::LoadEffects, [](Main&) { return GameEffectManager::Instance().Load(); });
  // The settings apply as soon as the levels they scale are known, before any music starts.
  hooks.SetTask(StartupStep::LoadAudio, [](Main&) { return LoadAudioThenSettings(std::make_shared<MixLevels>()); });
  hooks.SetAction(StartupStep::CheckBoostAttr, [](Main& main) {
    engine::GameObject* hud = main.UIGameplay.Get();
    if (auto* ui = hud ? hud->GetComponent<GameplayUICtl>() : nullptr) ui->CheckBoostAttr();
  });
  hooks.SetAction(StartupStep::InitHud, [](Main& main) {
    engine::GameObject* hud = main.UIGameplay.Get();
    if (auto* ui = hud ? hud->GetComponent<GameplayUICtl>() : nullptr) {
      ui->Init();
      ui->RefreshUI();
    }
  });
  if (_options.headless && !_options.script.empty()) {
    // A scripted run says what each map came to, one line per map, so the script's effect can be read off it.
    SubLevelReport::Instance().SetSink([](const std::string& line) {
      std::fputs((line + "\n").c_str(), stdout);
      std::fflush(stdout);
    });
  } else {
    SubLevelReport::Instance().SetSink(nullptr);
  }
  hooks.SetAction(StartupStep::ShowTransition, [](Main& main) {
    engine::GameObject* overlay = main.UITransition.Get();
    if (auto* transition = overlay ? overlay->GetComponent<GameTransition>() : nullptr) transition->Show();
  });
}

std::string GameApp::CheckStartPlace() const {
  // An engine of its own, gone before the game's: the level table is read from the content as the game reads it,
  // and nothing is written when the place is not there.
  engine::Engine probe(engine::EngineConfig{_options.seed, _options.contentDir, _options.dataDir, _options.frameDt});
  const engine::Asset* config = probe.Assets().Get("c_base");
  if (!config) return _options.contentDir + ": no configuration asset \"c_base\"";
  ConfigLoadResult loaded = ConfigCtl::Instance().LoadFromText(config->Text(), config->path);
  if (!loaded.Ok()) return loaded.Error->Message();
  return _options.start->CheckAgainst(ConfigCtl::Instance());
}

bool GameApp::Init() {
  _initFailureCode = 1;
  if (_options.dataDir.empty()) _options.dataDir = DefaultDataDir();
  // The script before anything is written: a recording may name a start place, checked as a --start is.
  if (!_options.script.empty()) {
    std::string error;
    _script = InputScript::Load(_options.script, error);
    if (!_script) {
      engine::Log::Error("--script: " + error);
      return false;
    }
    if (!TakeScriptStart()) {
      _initFailureCode = 2;
      return false;
    }
  }
  if (_options.start) {
    if (std::string error = CheckStartPlace(); !error.empty()) {
      engine::Log::Error(StartName() + ": " + error);
      _initFailureCode = 2;
      return false;
    }
  }
  std::error_code ec;
  fs::create_directories(_options.dataDir, ec);
  if (ec) {
    engine::Log::Error("cannot create the data folder " + _options.dataDir + ": " + ec.message());
    return false;
  }
  engine::Log::SetFile((fs::path(_options.dataDir) / "tolvek.log").string());
  if (_script) ApplyScriptSettings();
  if (!_options.record.empty()) {
    std::string error;
    if (!InputRecorder::Open(_options.record, error, _recordFile)) {
      engine::Log::Error("--record: " + error);
      return false;
    }
  }
  RegisterAllComponents();
  _engine = std::make_unique<engine::Engine>(
      engine::EngineConfig{_options.seed, _options.contentDir, _options.dataDir, _options.frameDt});
  if (!_engine->Assets().ManifestErrors().empty()) {
    // Each error is logged with its file; playing on would hide whatever the broken manifest lists.
    engine::Log::Error("the content manifests are broken; see the errors above");
    return false;
  }
  AddServices();
  // The save store opens before any scene: Main's load sequence reads it.
  if (std::string err = DataCtl::OpenDatabase(_options.dataDir); !err.empty()) return false;
  if (_options.start) {
    std::string replaced;
    try {
      replaced = _options.start->WriteFreshSave();
    } catch (const std::exception& e) {
      engine::Log::Error(StartName() + ": the new game could not be saved: " + e.what());
      return false;
    }
    const std::string who = _startFromScript ? "--script: " : "--start: ";
    engine::Log::Info(who + "a new game at " + _options.start->Text() +
                      (_startFromScript ? ", as the recording began" : ""));
    if (!replaced.empty()) {
      engine::Log::Info(who + "it replaces the old-format save at " + replaced + " (\"" +
                        DataCtl::Instance().GetGameDataSavePath() + "\", deleted)");
    }
  }
  // A scene that does not load fails the run with the reason, like any scene load.
  _engine->Scenes().LoadScene(_options.startScene);
  return true;
}

bool GameApp::TakeScriptStart() {
  const std::optional<StartPlace>& recorded = _script->Start();
  if (!recorded) return true;
  if (_options.start && *_options.start != *recorded) {
    // Either choice would quietly replay something other than what was asked for.
    engine::Log::Error("--start " + _options.start->Text() + " contradicts --script " + _options.script +
                       ", which was recorded from a new game at " + recorded->Text() +
                       "; leave --start out to replay the recording");
    return false;
  }
  if (!_options.start) {
    _options.start = recorded;
    _startFromScript = true;
  }
  return true;
}

std::string GameApp::StartName() const {
  return _startFromScript ? "--script " + _options.script + ": start " + _options.start->Text()
                          : "--start " + _options.start->Text();
}

void GameApp::ApplyScriptSettings() {
  // A recording names what it was played with; the command line may still choose otherwise, with a warning.
  if (_script->Version() && *_script->Version() != kGameVersion) {
    engine::Log::Info("warning: --script: recorded by version " + *_script->Version() + ", this is " + kGameVersion +
                      "; the replay may differ");
  }
  if (const auto& seed = _script->Seed()) {
    if (!_options.seedGiven) {
      _options.seed = *seed;
    } else if (*seed != _options.seed) {
      engine::Log::Info("warning: --script: recorded with seed " + std::to_string(*seed) + ", playing with --seed " +
                        std::to_string(_options.seed) + "; the replay will differ");
    }
  }
  if (const auto& dt = _script->FrameDt()) {
    if (!_options.dtGiven) {
      _options.frameDt = *dt;
    } else if (*dt != _options.frameDt) {
      engine::Log::Info("warning: --script: recorded with another --dt; the replay will differ");
    }
  }
}

uint64_t GameApp::StateDigest() const { return RunDigest::Of(*_engine); }

int GameApp::RunHeadless() {
  // Digests on a frame count, not on summed seconds, so the moments are the same in every run of the same dt.
  const int64_t every = _options.hashEverySeconds > 0
                            ? std::max<int64_t>(1, std::llround(_options.hashEverySeconds / _options.frameDt))
                            : 0;
  int frames = 0;
  for (; frames < _options.frames && !_engine->QuitRequested(); ++frames) {
    _engine->Frame();
    if (every > 0 && (frames + 1) % every == 0) {
      char line[96];
      std::snprintf(line, sizeof line, "digest at frame %d (%.3f s): %016" PRIx64, frames + 1,
                    _engine->GetTime().realTime, StateDigest());
      engine::Log::Info(line);
    }
  }
  char line[96];
  std::snprintf(line, sizeof line, "headless run: %d frames, state digest %016" PRIx64, frames, StateDigest());
  engine::Log::Info(line);
  int code = RunProblemsCode(_engine->ExitCode());
  _engine->Quit();
  return code;
}

int GameApp::RunProblemsCode(int code) {
  // A run whose scenes did not load or whose saves failed must not look like a good one.
  if (auto* alerts = _engine->GetSystem<AppAlerts>()) {
    for (const std::string& problem : alerts->Problems()) engine::Log::Error("the run had problems: " + problem);
    if (code == 0) code = alerts->ExitCode();
  }
  return code;
}

int GameApp::RunWindowed() {
  engine::WindowOptions w;
  w.Width = _options.windowWidth;
  w.Height = _options.windowHeight;
  w.Frames = _options.frames;
  w.Screenshot = _options.screenshot;
  // Recording and replaying step by the fixed frame time too: the real clock would make each run its own.
  w.FixedStep = !_options.screenshot.empty() || !_options.record.empty() || !_options.script.empty();
  int code = engine::RunWindowed(*_engine, w);
  return RunProblemsCode(code != 0 ? code : _engine->ExitCode());
}

}  // namespace tolvek
