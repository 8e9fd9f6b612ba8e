/*
 * Checks how SilentAudioService keeps track of voices: their ids, age, volume, slots and pausing.
 * Time passes only through Advance, called by the tests or, in the last one, by way of
 * Engine::Frame, so results do not hang on real waiting. An id of 0 means no voice.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SilentAudioService.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

// A mono clip of `seconds` at 1 kHz so durations are exact.
std::shared_ptr<AudioClip> Clip(const std::string& name, double seconds) {
  // The clip's length is all that matters here, so the samples are zeros: 0.5 seconds gives 500 of
  // them.
  return AudioClip::FromSamples(name, 1000, 1, std::vector<int16_t>(static_cast<size_t>(seconds * 1000), 0));
}

TEST(SilentAudio, OneShotPlaysForItsDurationThenIsGone) {
  SilentAudioService audio;
  auto clip = Clip("tieqi", 0.5);
  AudioVoiceId v = audio.PlaySound(clip, false);
  ASSERT_NE(v, 0u);
  EXPECT_TRUE(audio.IsPlaying(v));
  EXPECT_EQ(audio.Find("tieqi"), v);
  // The steps stop at 0.49 and 0.51, on either side of the clip's 0.5, so nothing rests on
  // rounding at the exact end.
  audio.Advance(0.49);
  EXPECT_TRUE(audio.IsPlaying(v));
  audio.Advance(0.02);
  EXPECT_FALSE(audio.IsPlaying(v));
  EXPECT_EQ(audio.Find("tieqi"), 0u);
  EXPECT_TRUE(audio.Voices().empty());
}

TEST(SilentAudio, LoopPlaysUntilStoppedAndStopOnlyEndsThatVoice) {
  SilentAudioService audio;
  auto step = Clip("jiaobu", 0.2);
  AudioVoiceId loop = audio.PlaySound(step, true);
  AudioVoiceId once = audio.PlaySound(step, false, 0.5f);
  // Far beyond the 0.2 second clip: the loop has wrapped many times and the one-shot has ended.
  audio.Advance(10.0);
  EXPECT_TRUE(audio.IsPlaying(loop));
  EXPECT_FALSE(audio.IsPlaying(once));
  AudioVoiceId again = audio.PlaySound(step, false);
  EXPECT_EQ(audio.Find("jiaobu"), again) << "the newest instance is the one found";
  audio.Stop(again);
  // With the newest voice stopped, the lookup falls back to the older one that still plays the
  // clip.
  EXPECT_EQ(audio.Find("jiaobu"), loop);
  audio.Stop(loop);
  EXPECT_FALSE(audio.IsPlaying(loop));
  EXPECT_EQ(audio.Find("jiaobu"), 0u);
  audio.Stop(loop);  // stopping twice, or a voice that never was, is harmless
  audio.Stop(12345);
  EXPECT_FALSE(audio.IsPlaying(0));
}

TEST(SilentAudio, MusicLoopsAndANewTrackReplacesTheOldOneButTheSameTrackContinues) {
  SilentAudioService audio;
  auto normal = Clip("putong", 1.0);
  auto boss = Clip("boss", 1.0);
  AudioVoiceId a = audio.PlayMusic(normal, 1.f);
  audio.Advance(5.0);
  EXPECT_TRUE(audio.IsPlaying(a)) << "music loops";
  EXPECT_EQ(audio.PlayMusic(normal, 0.5f), a) << "asking for the playing track keeps it";
  EXPECT_FLOAT_EQ(audio.Voices().at(0).volume, 0.5f);
  // Elapsed time runs on across loops, 5.0 for a clip of 1 second, and the repeated request has
  // not reset it.
  EXPECT_DOUBLE_EQ(audio.Voices().at(0).elapsed, 5.0);
  AudioVoiceId b = audio.PlayMusic(boss, 1.f);
  EXPECT_NE(a, b);
  EXPECT_FALSE(audio.IsPlaying(a));
  EXPECT_EQ(audio.Music(), b);
  EXPECT_EQ(audio.Find("putong"), 0u);
  EXPECT_EQ(audio.Find("boss"), b);
  AudioVoiceId c = audio.PlayMusic(normal, 1.f);
  EXPECT_FALSE(audio.IsPlaying(b));
  EXPECT_EQ(audio.Music(), c);
  audio.StopMusic();
  EXPECT_EQ(audio.Music(), 0u);
}

TEST(SilentAudio, PausedVoicesNeitherAgeNorEnd) {
  SilentAudioService audio;
  AudioVoiceId v = audio.PlaySound(Clip("fuji", 1.0), false);
  audio.Advance(0.6);
  audio.SetPaused(true);
  audio.Advance(10.0);
  EXPECT_TRUE(audio.IsPlaying(v));
  AudioVoiceId late = audio.PlaySound(Clip("fenshen", 0.1), false);
  audio.Advance(1.0);
  EXPECT_TRUE(audio.IsPlaying(late)) << "a sound started while paused waits too";
  audio.SetPaused(false);
  // The first voice had 0.6 before the pause and reaches 0.9 here, then 1.1 below; the 11 seconds
  // spent paused add nothing. The late one lasts 0.1, so it ends in this step.
  audio.Advance(0.3);
  EXPECT_TRUE(audio.IsPlaying(v));
  EXPECT_FALSE(audio.IsPlaying(late));
  audio.Advance(0.2);
  EXPECT_FALSE(audio.IsPlaying(v));
}

// Each holder has its own hold, so the last call does not decide: when Focus lets go, Game's hold
// remains and time still stands for the voices.
TEST(SilentAudio, SoundResumesOnlyWhenEveryHolderLetGo) {
  using Holder = AudioService::PauseHolder;
  SilentAudioService audio;
  AudioVoiceId v = audio.PlaySound(Clip("fuji", 1.0), false);
  audio.SetPaused(true, Holder::Game);    // the game's pause panel
  audio.SetPaused(true, Holder::Focus);   // then the window loses focus
  audio.SetPaused(false, Holder::Focus);  // focus is back, the pause panel still up
  EXPECT_TRUE(audio.Paused());
  EXPECT_TRUE(audio.PausedBy(Holder::Game));
  EXPECT_FALSE(audio.PausedBy(Holder::Focus));
  audio.Advance(5.0);
  EXPECT_TRUE(audio.IsPlaying(v)) << "still held by the game";
  audio.SetPaused(false, Holder::Game);
  EXPECT_FALSE(audio.Paused());
  audio.Advance(1.0);
  EXPECT_FALSE(audio.IsPlaying(v));
}

TEST(SilentAudio, VolumeIsClampedAndNullClipsPlayNothing) {
  SilentAudioService audio;
  AudioVoiceId v = audio.PlaySound(Clip("a", 1.0), false, 3.f);
  // Volume is held between 0 and 1 both when a voice starts and in SetVolume, so 3 becomes 1 and
  // -1 becomes 0.
  EXPECT_FLOAT_EQ(audio.Voices().at(0).volume, 1.f);
  audio.SetVolume(v, -1.f);
  EXPECT_FLOAT_EQ(audio.Voices().at(0).volume, 0.f);
  EXPECT_EQ(audio.PlaySound(nullptr, false), 0u);
  EXPECT_EQ(audio.PlayMusic(nullptr, 1.f), 0u);
  // The null clips took no slot, and the null music request did not disturb the sound already
  // playing.
  EXPECT_EQ(audio.Voices().size(), 1u);
}

TEST(SilentAudio, WhenEverySlotIsBusyTheOldestOneShotGivesWayBeforeAnyLoop) {
  SilentAudioService audio;
  // Long enough that no voice ends by itself, and time is not advanced anyway.
  auto clip = Clip("x", 100.0);
  AudioVoiceId music = audio.PlayMusic(clip, 1.f);
  std::vector<AudioVoiceId> voices;
  AudioVoiceId firstLoop = audio.PlaySound(clip, true);
  // Counting from 1 leaves room for the loop above, so the sound slots are exactly full and the
  // next sound has to displace one. The check on voices[1] needs at least three slots.
  for (int i = 1; i < AudioService::kSoundSlots; ++i) voices.push_back(audio.PlaySound(clip, false));
  AudioVoiceId extra = audio.PlaySound(clip, false);
  EXPECT_TRUE(audio.IsPlaying(extra));
  EXPECT_TRUE(audio.IsPlaying(firstLoop)) << "the loop is older but a one-shot gives way first";
  EXPECT_FALSE(audio.IsPlaying(voices.front()));
  EXPECT_TRUE(audio.IsPlaying(voices[1]));
  EXPECT_TRUE(audio.IsPlaying(music)) << "sounds never take the music's slot";
  std::vector<int> slots;
  for (const auto& info : audio.Voices()) slots.push_back(info.slot);
  // adjacent_find sees only neighbours, so equal slots must be sorted next to each other first.
  std::sort(slots.begin(), slots.end());
  EXPECT_EQ(std::adjacent_find(slots.begin(), slots.end()), slots.end()) << "no two voices share a slot";
  // The extra one is the music's slot, which is kept apart from the sound slots.
  EXPECT_EQ(static_cast<int>(slots.size()), AudioService::kSoundSlots + 1);
}

TEST(SilentAudio, EngineFramesAgeVoicesInRealTimeEvenWhenTheGameIsFrozen) {
  Engine engine(EngineConfig{1, "content", "data", 0.1f});
  auto& audio = engine.AddSystem<SilentAudioService>();
  // The service is added by its concrete type but must be found by its base type, which is how
  // other code can ask for it.
  EXPECT_EQ(engine.GetSystem<AudioService>(), &audio);
  AudioVoiceId v = audio.PlaySound(Clip("shengji", 0.95), false);
  Time::SetTimeScale(0.f);  // the innate screen holds the game clock; its sounds still play out
  // Each frame lasts 0.1 seconds: nine make 0.9, short of 0.95, and the tenth makes 1.0. The
  // clip's end falls midway between frames, so small float errors cannot shift the result.
  for (int i = 0; i < 9; ++i) engine.Frame();
  EXPECT_TRUE(audio.IsPlaying(v));
  engine.Frame();
  EXPECT_FALSE(audio.IsPlaying(v));
}

}  // namespace
}  // namespace engine
