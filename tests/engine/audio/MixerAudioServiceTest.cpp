#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/MixerAudioService.h"

namespace engine {
namespace {

// SDL's dummy audio driver consumes samples in real time without a sound card, so the device's own idea of when a
// voice ends can be checked on any machine.
class MixerAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    if (!MixerAudioService::OpenDevice(&error)) GTEST_SKIP() << "no audio device even with the dummy driver: " << error;
    audio = std::make_unique<MixerAudioService>();
  }
  void TearDown() override { audio.reset(); }
  std::unique_ptr<MixerAudioService> audio;
};

std::shared_ptr<AudioClip> Tone(const std::string& name, double seconds, int rate) {
  std::vector<int16_t> s(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>((i / 20) % 2 ? 8000 : -8000);
  return AudioClip::FromSamples(name, rate, 1, std::move(s));
}

TEST_F(MixerAudio, DeviceDecidesWhenAOneShotEndsAndLoopsKeepGoing) {
  auto shortClip = Tone("huoqiu", 0.05, 22050);  // converted to the device's rate and channels
  auto loopClip = Tone("putong", 0.05, 44100);
  AudioVoiceId once = audio->PlaySound(shortClip, false, 0.2f);
  AudioVoiceId loop = audio->PlayMusic(loopClip, 0.2f);
  ASSERT_NE(once, 0u);
  ASSERT_NE(loop, 0u);
  EXPECT_EQ(audio->Find("huoqiu"), once);
  bool ended = false;
  for (int i = 0; i < 200 && !ended; ++i) {
    SDL_Delay(10);
    audio->Advance(0.0);  // only the device can end it: the clock stands still
    ended = !audio->IsPlaying(once);
  }
  EXPECT_TRUE(ended) << "a 50 ms sound was still playing after 2 s";
  EXPECT_TRUE(audio->IsPlaying(loop));
  audio->Stop(loop);
  EXPECT_FALSE(audio->IsPlaying(loop));
}

TEST_F(MixerAudio, PauseHoldsVoicesOnTheDevice) {
  AudioVoiceId v = audio->PlaySound(Tone("fuji", 0.1, 44100), false);
  audio->SetPaused(true);
  SDL_Delay(300);
  EXPECT_TRUE(audio->IsPlaying(v));
  audio->SetPaused(false);
  bool ended = false;
  for (int i = 0; i < 200 && !ended; ++i) {
    SDL_Delay(10);
    ended = !audio->IsPlaying(v);
  }
  EXPECT_TRUE(ended);
}

}  // namespace
}  // namespace engine
