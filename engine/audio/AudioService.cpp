/*
 * Keeps the list of playing voices and drives the backend hooks from it. Both play calls go
 * through Start, which picks a slot, asks the backend to start the voice and lists it only on
 * success. Ended is the single test of whether a voice is over, used by queries, slot choice and
 * retirement alike, so a voice that has run out stops being reported even before Advance removes
 * it.
 */
#include "engine/audio/AudioService.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

AudioVoiceId AudioService::PlayMusic(std::shared_ptr<const AudioClip> clip, float volume) {
  if (!clip) return 0;
  for (Voice& v : _voices) {
    // Clips are compared by pointer, so an equal clip loaded separately counts as different music
    // and restarts.
    if (v.music && v.clip == clip && !Ended(v)) {
      v.volume = std::clamp(volume, 0.f, 1.f);
      ApplyVolume(v);
      return v.id;
    }
  }
  StopMusic();
  return Start(std::move(clip), true, true, volume);
}

AudioVoiceId AudioService::PlaySound(std::shared_ptr<const AudioClip> clip, bool loop, float volume) {
  if (!clip) return 0;
  return Start(std::move(clip), false, loop, volume);
}

AudioVoiceId AudioService::Start(std::shared_ptr<const AudioClip> clip, bool music, bool loop, float volume) {
  Voice v;
  v.id = _nextId++;
  v.clip = std::move(clip);
  v.music = music;
  v.loop = loop;
  v.volume = std::clamp(volume, 0.f, 1.f);
  // The slot is freed before the backend is asked, so a sound that gave way stays stopped even if
  // the new one then fails to start.
  v.slot = music ? 0 : TakeSoundSlot();
  v.order = _order++;
  if (!StartVoice(v)) return 0;
  // A voice started while paused waits with the rest until focus returns.
  if (Paused()) PauseAll(true);
  _voices.push_back(std::move(v));
  return _voices.back().id;
}

// Gives a sound slot from 1 up that no listed voice holds any more. Ended voices are removed
// first, so that two entries never share a slot.
int AudioService::TakeSoundSlot() {
  std::vector<bool> used(kSoundSlots + 1, false);
  for (const Voice& v : _voices) {
    if (!v.music && !Ended(v)) used[static_cast<size_t>(v.slot)] = true;
  }
  // Voices that have played out but were not retired yet free their slot now.
  for (size_t i = 0; i < _voices.size();) {
    if (!_voices[i].music && Ended(_voices[i])) {
      Remove(_voices[i].id, true);
    } else {
      ++i;
    }
  }
  for (int s = 1; s <= kSoundSlots; ++s) {
    if (!used[static_cast<size_t>(s)]) return s;
  }
  // All busy: the oldest sound gives way, a one-shot before a loop.
  const Voice* oldest = nullptr;
  for (const Voice& v : _voices) {
    if (v.music) continue;
    // With a loop of order 3 and one-shots of orders 5 and 8, the one-shot of order 5 goes; loops
    // are compared by age only when every sound loops.
    if (!oldest || (oldest->loop && !v.loop) || (oldest->loop == v.loop && v.order < oldest->order)) oldest = &v;
  }
  // Copied before Remove, which erases the voice that the pointer refers to.
  int slot = oldest->slot;
  Remove(oldest->id, true);
  return slot;
}

bool AudioService::Ended(const Voice& v) const {
  // When the backend tracks the device, the voice's clock is ignored here and elapsed serves only
  // for reporting.
  if (TracksDeviceEnd()) return DeviceEnded(v);
  return !v.loop && v.elapsed >= v.clip->Duration();
}

const AudioService::Voice* AudioService::FindVoice(AudioVoiceId id) const {
  if (id == 0) return nullptr;
  for (const Voice& v : _voices) {
    if (v.id == id) return &v;
  }
  return nullptr;
}

// An unknown or already retired id does nothing, so callers may keep ids of finished voices.
void AudioService::Remove(AudioVoiceId id, bool stopDevice) {
  auto it = std::find_if(_voices.begin(), _voices.end(), [&](const Voice& v) { return v.id == id; });
  if (it == _voices.end()) return;
  if (stopDevice) StopVoice(*it);
  _voices.erase(it);
}

void AudioService::Stop(AudioVoiceId voice) { Remove(voice, true); }

void AudioService::StopMusic() {
  // The index stays put after a removal because the erase moves the next voice into its place.
  for (size_t i = 0; i < _voices.size();) {
    if (_voices[i].music) {
      Remove(_voices[i].id, true);
    } else {
      ++i;
    }
  }
}

void AudioService::StopAll() {
  while (!_voices.empty()) Remove(_voices.back().id, true);
}

void AudioService::SetVolume(AudioVoiceId voice, float volume) {
  for (Voice& v : _voices) {
    if (v.id == voice) {
      v.volume = std::clamp(volume, 0.f, 1.f);
      ApplyVolume(v);
    }
  }
}

AudioVoiceId AudioService::Find(std::string_view clipName) const {
  const Voice* best = nullptr;
  for (const Voice& v : _voices) {
    if (v.clip->Name() == clipName && !Ended(v) && (!best || v.order > best->order)) best = &v;
  }
  return best ? best->id : 0;
}

bool AudioService::IsPlaying(AudioVoiceId voice) const {
  const Voice* v = FindVoice(voice);
  return v && !Ended(*v);
}

AudioVoiceId AudioService::Music() const {
  for (const Voice& v : _voices) {
    if (v.music && !Ended(v)) return v.id;
  }
  return 0;
}

std::vector<AudioVoiceInfo> AudioService::Voices() const {
  std::vector<AudioVoiceInfo> out;
  for (const Voice& v : _voices) {
    if (Ended(v)) continue;
    out.push_back({v.id, v.clip->Name(), v.music, v.loop, v.volume, v.elapsed, v.slot});
  }
  return out;
}

void AudioService::SetPaused(bool paused, PauseHolder holder) {
  const bool was = Paused();
  if (paused) {
    _pauseHolders |= static_cast<unsigned>(holder);
  } else {
    _pauseHolders &= ~static_cast<unsigned>(holder);
  }
  // The backend hears only about real changes: with both holders set, releasing Focus leaves
  // Game's bit and nothing resumes.
  if (Paused() != was) PauseAll(Paused());
}

void AudioService::Advance(double realSeconds) {
  if (Paused() || realSeconds <= 0.0) return;
  for (Voice& v : _voices) v.elapsed += realSeconds;
  for (size_t i = 0; i < _voices.size();) {
    if (Ended(_voices[i])) {
      Remove(_voices[i].id, true);
    } else {
      ++i;
    }
  }
}

void AudioService::OnStage(FrameStage stage) {
  // Reacting to one stage only makes each voice age once per frame.
  if (stage == FrameStage::Input && Engine::HasCurrent()) Advance(Engine::Current().GetTime().unscaledDeltaTime);
}

}  // namespace engine
