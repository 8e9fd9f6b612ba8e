#pragma once

#include "engine/audio/AudioService.h"

namespace engine {

// Plays nothing and keeps the same books as a device would: a one-shot voice plays for its clip's duration of real
// frame time, a loop until stopped. Headless runs and tests use it.
class SilentAudioService : public AudioService {
 protected:
  bool StartVoice(const Voice&) override { return true; }
  void StopVoice(const Voice&) override {}
  void ApplyVolume(const Voice&) override {}
  void PauseAll(bool) override {}
};

}  // namespace engine
