#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/EngineSystem.h"

namespace engine {

// A playing instance of a clip; 0 is no voice. Ids are never reused within one service.
using AudioVoiceId = uint32_t;

struct AudioVoiceInfo {
  AudioVoiceId id = 0;
  std::string clipName;
  bool music = false;
  bool loop = false;
  float volume = 1.f;
  double elapsed = 0.0;  // seconds played, pauses excluded
  int slot = 0;          // mixing slot: 0 is the music, 1… the sounds
};

// The audio playback service: one music track that loops and outlives scene loads, sound voices played once or
// looping at a volume, and the lookup of a clip's playing instance. The voice bookkeeping lives here so every backend
// (the mixer on a device, the silent one headless and in tests) answers Find and IsPlaying alike; a backend only
// starts, stops and pauses the sound itself and may say when a voice has run out earlier than its clock.
//
// Time: voices age by real (unscaled) frame time, since sound does not slow with the game's time scale. The engine
// calls OnStage each frame; a paused service ages nothing.
class AudioService : public EngineSystem {
 public:
  // Sound voices mixed at once; a sound started when all are busy takes the slot of the oldest one.
  static constexpr int kSoundSlots = 24;

  ~AudioService() override = default;

  // Starts `clip` as the music at `volume` (0…1), looping. A different clip replaces the current music; the clip
  // that is already the music keeps playing from where it is, at the new volume.
  AudioVoiceId PlayMusic(std::shared_ptr<const AudioClip> clip, float volume);
  // Starts `clip` once, or looping until stopped, at `volume` (0…1).
  AudioVoiceId PlaySound(std::shared_ptr<const AudioClip> clip, bool loop, float volume = 1.f);
  void Stop(AudioVoiceId voice);
  void StopMusic();
  void StopAll();
  void SetVolume(AudioVoiceId voice, float volume);

  // The newest voice of the clip with this name that is still playing (music included), or 0.
  AudioVoiceId Find(std::string_view clipName) const;
  bool IsPlaying(AudioVoiceId voice) const;
  AudioVoiceId Music() const;
  std::vector<AudioVoiceInfo> Voices() const;

  // Who holds the sound paused: the window loop while the app has no focus, the game while its pause is shown.
  // Sound plays again only once no holder is left.
  enum class PauseHolder : unsigned { Focus = 1u, Game = 2u };
  // Pauses every voice in place; voices neither age nor end while paused.
  void SetPaused(bool paused, PauseHolder holder = PauseHolder::Focus);
  bool Paused() const { return _pauseHolders != 0; }
  bool PausedBy(PauseHolder holder) const { return (_pauseHolders & static_cast<unsigned>(holder)) != 0; }

  // Ages the voices by `realSeconds` and retires those that have played out. The engine's frame calls it.
  void Advance(double realSeconds);
  void OnStage(FrameStage stage) override;
  void OnApplicationQuit() override { StopAll(); }

 protected:
  struct Voice {
    AudioVoiceId id = 0;
    std::shared_ptr<const AudioClip> clip;
    bool music = false;
    bool loop = false;
    float volume = 1.f;
    double elapsed = 0.0;
    int slot = 0;
    uint64_t order = 0;  // start order, for slot stealing
  };
  // Backend hooks. Start may fail (no device voice): the voice is then dropped and 0 returned to the caller.
  virtual bool StartVoice(const Voice& voice) = 0;
  virtual void StopVoice(const Voice& voice) = 0;
  virtual void ApplyVolume(const Voice& voice) = 0;
  virtual void PauseAll(bool paused) = 0;
  // A backend that can tell when the device has played a voice out says so; otherwise the voice's clock decides
  // (the clip's duration in real time).
  virtual bool TracksDeviceEnd() const { return false; }
  virtual bool DeviceEnded(const Voice& /*voice*/) const { return false; }

 private:
  AudioVoiceId Start(std::shared_ptr<const AudioClip> clip, bool music, bool loop, float volume);
  int TakeSoundSlot();
  bool Ended(const Voice& v) const;
  const Voice* FindVoice(AudioVoiceId id) const;
  void Remove(AudioVoiceId id, bool stopDevice);

  std::vector<Voice> _voices;
  AudioVoiceId _nextId = 1;
  uint64_t _order = 0;
  unsigned _pauseHolders = 0;  // PauseHolder bits
};

}  // namespace engine
