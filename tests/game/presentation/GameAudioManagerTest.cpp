/*
 * Checks the audio manager against an engine audio service that makes no sound and a small content
 * folder of three clips, a mix and two scenes. The fixture writes that content before the engine
 * is built, then registers the audio asset kind and the service the manager plays through. The
 * manager is a singleton that outlives each test's engine, so the fixture clears it at both ends.
 * Tests load first, then play, stop and mix through the manager and read the outcome from the
 * service's voices or the captured log.
 */
#include "game/presentation/GameAudioManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioAssetKind.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/SilentAudioService.h"
#include "engine/core/SceneManager.h"
#include "game/presentation/Audios.h"
#include "tests/game/presentation/PresentationTestSupport.h"
#include "tests/support/LogCapture.h"

namespace tolvek {
namespace {

using presentationtest::RunTask;
using presentationtest::TempContent;

// An int is neither a loop flag nor a volume: it must not compile.
template <class M>
concept TakesIntForPlaySound = requires(M& m) {
  // M is a template parameter, so an ill-formed call only makes the concept false; with the
  // concrete type written here it would stop the build.
  m.PlaySound(std::string("x"), 1);
};
static_assert(!TakesIntForPlaySound<GameAudioManager>);

class GameAudioManagerTest : public ::testing::Test {
 protected:
  testsupport::LogCapture log;
  // Declared before the engine because MakeConfig writes into it while the engine member is being
  // initialised.
  TempContent content{"audio"};
  engine::Engine engine;
  engine::SilentAudioService* service = nullptr;
  GameAudioManager& audio = GameAudioManager::Instance();

  // MakeConfig runs before the service and audio members are set, so it may use only the content
  // folder and the log.
  GameAudioManagerTest() : engine(MakeConfig()) {
    engine::RegisterAudioAssetKind(engine.Assets());
    service = &engine.AddSystem<engine::SilentAudioService>();
    audio.Clear();
  }
  // The body runs before the members are destroyed, so the manager lets go while the engine and
  // its service still exist.
  ~GameAudioManagerTest() override { audio.Clear(); }

  engine::EngineConfig MakeConfig() {
    content.CopyFromSource("content/audio/boss.wav", "audio/boss.wav");
    content.CopyFromSource("content/audio/putong.wav", "audio/putong.wav");
    content.CopyFromSource("content/audio/fuji.wav", "audio/fuji.wav");
    // The three clips carry the audio label and the mix does not, which is why the load test
    // expects a count of 3.
    content.Write("audio/manifest.json", R"([
      {"key": "boss", "kind": "audio", "path": "boss.wav", "labels": ["audio"]},
      {"key": "putong", "kind": "audio", "path": "putong.wav", "labels": ["audio"]},
      {"key": "fuji", "kind": "audio", "path": "fuji.wav", "labels": ["audio"]},
      {"key": "c_audio_mix", "kind": "json", "path": "mix.json", "labels": []}
    ])");
    // Only fuji gets a level of its own; boss and putong play at the plain music or sound level.
    content.Write("audio/mix.json", R"({"music": 0.5, "clips": {"fuji": 0.8}})");
    content.Write("scenes/manifest.json", R"([
      {"key": "A", "kind": "scene", "path": "a.json", "labels": []},
      {"key": "B", "kind": "scene", "path": "b.json", "labels": []}
    ])");
    content.Write("scenes/a.json", R"({"objects": [{"name": "InA"}]})");
    content.Write("scenes/b.json", R"({"objects": [{"name": "InB"}]})");
    return engine::EngineConfig{1, content.Path(), "unused", 1.f / 60.f};
  }
  void Load() { ASSERT_TRUE(RunTask(engine, audio.Load())); }
  // A voice that is not there gives -1, which none of the expected volumes equals, so a missing
  // voice fails the comparison.
  float VolumeOf(engine::AudioVoiceId id) const {
    for (const auto& v : service->Voices()) {
      if (v.id == id) return v.volume;
    }
    return -1.f;
  }
};

TEST_F(GameAudioManagerTest, LoadFillsTheTableFromTheAudioLabelAndTheMixFromData) {
  Load();
  EXPECT_EQ(audio.ClipCount(), 3u);
  ASSERT_NE(audio.GetClip(Audios::AU_PLAYER_SKILL_AMBUSH), nullptr);
  EXPECT_EQ(audio.GetClip("fuji")->Name(), "fuji");
  EXPECT_FLOAT_EQ(audio.MusicVolume(), 0.5f);
  // The mix sets no sound level, so it stays at 1.
  EXPECT_FLOAT_EQ(audio.SoundVolume(), 1.f);
  EXPECT_FLOAT_EQ(audio.ClipVolume("fuji"), 0.8f);
}

TEST_F(GameAudioManagerTest, UnknownNamesPlayNothingAndAreLoggedOnce) {
  Load();
  audio.PlaySound("no_such_clip");
  audio.PlaySoundAtVolume("no_such_clip", 0.5f);
  audio.PlayMusic("no_such_clip", 1.f);
  audio.StopAudio("no_such_clip");
  EXPECT_FALSE(audio.IsPlaying("no_such_clip"));
  EXPECT_TRUE(service->Voices().empty());
  int lines = 0;
  // Adds 1 for each log line that names the clip. The five calls above go through different
  // methods, yet together they may log it only once.
  for (const std::string& l : log.Lines) lines += l.find("no_such_clip") != std::string::npos;
  EXPECT_EQ(lines, 1) << log.All();
  const size_t logged = log.Lines.size();
  audio.PlaySound("");
  EXPECT_EQ(log.Lines.size(), logged) << "an empty name is no sound, not a missing one";
  EXPECT_TRUE(service->Voices().empty());
}

TEST_F(GameAudioManagerTest, SoundsPlayStopAndReportWhetherTheyPlay) {
  Load();
  EXPECT_FALSE(audio.IsPlaying("fuji")) << "never played";
  audio.PlaySound("fuji", true);
  EXPECT_TRUE(audio.IsPlaying("fuji"));
  audio.StopAudio("fuji");
  EXPECT_FALSE(audio.IsPlaying("fuji"));

  // A one-shot ends by itself after its clip's length of real time.
  audio.PlaySound("fuji");
  const double length = audio.GetClip("fuji")->Duration();
  // Steps as long as the engine's own frames, with 0.1 s on top so that rounding to whole frames
  // cannot stop the loop short: a one-second clip runs for about 66 frames.
  for (double t = 0; t < length + 0.1; t += 1.0 / 60.0) engine.Frame();
  EXPECT_FALSE(audio.IsPlaying("fuji"));
}

TEST_F(GameAudioManagerTest, VolumesAreTheAskedVolumeTimesTheMixLevels) {
  Load();
  audio.SetSoundVolume(0.5f);
  audio.PlaySoundAtVolume("fuji", 0.5f);
  // Asked volume 0.5, sound level 0.5 and fuji's own level 0.8 give 0.2.
  EXPECT_FLOAT_EQ(VolumeOf(service->Find("fuji")), 0.5f * 0.5f * 0.8f);
  audio.PlayMusic("boss", 1.f);
  EXPECT_FLOAT_EQ(VolumeOf(service->Music()), 0.5f);
  audio.SetMusicVolume(0.25f);  // a settings screen: the playing music follows
  EXPECT_FLOAT_EQ(VolumeOf(service->Music()), 0.25f);

  // A bad mix names the key and changes nothing.
  std::string err = audio.ReadMix(R"({"music": 0.1, "clips": {"fuji": 2}})", "mix.json");
  EXPECT_NE(err.find("clips.fuji"), std::string::npos) << err;
  // The rejected mix also asked for a music level of 0.1. Still reading 0.25 shows that one bad
  // clip level discards the whole mix, not just its own entry.
  EXPECT_FLOAT_EQ(audio.MusicVolume(), 0.25f);
  EXPECT_NE(audio.ReadMix(R"({"volume": 1})", "mix.json").find("unknown key"), std::string::npos);
}

TEST_F(GameAudioManagerTest, MusicReplacesTheTrackAndSurvivesASceneSwitch) {
  Load();
  engine.Scenes().LoadScene("A");
  engine.Frame();
  engine.Frame();
  audio.PlayMusic(Audios::AU_BGM_BOSS_LEVEL, 1.f);
  audio.PlayMusic(Audios::AU_BGM_NORMAL_LEVEL, 1.f);
  EXPECT_TRUE(audio.IsPlaying("putong"));
  EXPECT_FALSE(audio.IsPlaying("boss"));
  EXPECT_EQ(service->Music(), service->Find("putong"));

  // Kept to compare after the switch: the same id means the voice played on and was not stopped
  // and started again.
  const engine::AudioVoiceId music = service->Music();
  engine.Scenes().LoadScene("B");
  // Ten frames leave room for the switch, and the two lookups below prove it took place, so the
  // music checks cannot pass merely because scene A stayed.
  for (int i = 0; i < 10; ++i) engine.Frame();
  ASSERT_NE(engine::GameObject::Find("InB"), nullptr) << "the scene switch happened";
  EXPECT_EQ(engine::GameObject::Find("InA"), nullptr);
  EXPECT_EQ(service->Music(), music);
  EXPECT_TRUE(audio.IsPlaying("putong"));
}

}  // namespace
}  // namespace tolvek
