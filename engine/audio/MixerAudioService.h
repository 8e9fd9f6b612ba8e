#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioService.h"

struct Mix_Chunk;

namespace engine {

// The audio service on an SDL_mixer device: slot 0 is a reserved channel for the music, slots 1… one channel each
// for the sounds. Clips are converted to the device's format once, on their first play.
class MixerAudioService : public AudioService {
 public:
  // Opens the audio device (and SDL's audio subsystem). Call once before adding the service; on failure (no sound
  // device) returns false with the reason, and the caller falls back to the silent service.
  static bool OpenDevice(std::string* error);

  MixerAudioService();            // the device must be open
  ~MixerAudioService() override;  // closes the device

 protected:
  bool StartVoice(const Voice& voice) override;
  void StopVoice(const Voice& voice) override;
  void ApplyVolume(const Voice& voice) override;
  void PauseAll(bool paused) override;
  bool TracksDeviceEnd() const override { return true; }
  bool DeviceEnded(const Voice& voice) const override;

 private:
  struct Converted {
    std::shared_ptr<const AudioClip> clip;  // kept so the pointer key stays valid
    std::vector<uint8_t> bytes;
    Mix_Chunk* chunk = nullptr;
  };
  Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip);

  std::unordered_map<const AudioClip*, Converted> _chunks;
  std::vector<AudioVoiceId> _slotVoice;  // which voice each channel plays, so a stale query cannot see a newer one
};

}  // namespace engine
