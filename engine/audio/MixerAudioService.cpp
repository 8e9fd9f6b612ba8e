/*
 * Plays voices on SDL_mixer channels, using a voice's slot directly as its channel number.
 * ChunkFor converts a clip to the device format and caches the result until the service is
 * destroyed. _slotVoice records which voice owns each channel, and the stop, volume and end hooks
 * check it first, so a call for an older voice cannot touch the sound that replaced it. OpenDevice
 * must succeed before construction, and the destructor undoes it.
 */
#include "engine/audio/MixerAudioService.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstring>

#include "engine/core/Log.h"

namespace engine {

bool MixerAudioService::OpenDevice(std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = std::string("audio subsystem: ") + SDL_GetError();
    return false;
  }
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    if (error) *error = std::string("audio device: ") + Mix_GetError();
    // Undoes the subsystem start, so a failed open leaves nothing for the caller to close.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

MixerAudioService::MixerAudioService() {
  // One channel more than the sound slots: 25 in all, 0 for music and 1 to 24 for sounds.
  Mix_AllocateChannels(kSoundSlots + 1);
  Mix_ReserveChannels(1);  // channel 0 never takes a sound played with channel -1
  _slotVoice.assign(kSoundSlots + 1, 0);
}

MixerAudioService::~MixerAudioService() {
  // Playback stops before the chunks are freed, as channels may still be reading them; the chunks
  // go before the device closes.
  Mix_HaltChannel(-1);
  for (auto& [key, c] : _chunks) Mix_FreeChunk(c.chunk);
  _chunks.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudioService::ChunkFor(const std::shared_ptr<const AudioClip>& clip) {
  auto it = _chunks.find(clip.get());
  if (it != _chunks.end()) return it->second.chunk;
  int rate = 0, channels = 0;
  Uint16 format = 0;
  if (!Mix_QuerySpec(&rate, &format, &channels)) return nullptr;
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip->Channels()), clip->SampleRate(), format,
                        static_cast<Uint8>(channels), rate) < 0) {
    Log::Error("audio: cannot convert clip " + clip->Name() + ": " + SDL_GetError());
    return nullptr;
  }
  Converted c;
  c.clip = clip;
  const size_t inBytes = clip->Samples().size() * sizeof(int16_t);
  // SDL converts in place and may need len_mult times the input size while working, so the buffer
  // is sized for that and trimmed to the real length afterwards.
  c.bytes.resize(inBytes * static_cast<size_t>(cvt.len_mult) + 16);
  std::memcpy(c.bytes.data(), clip->Samples().data(), inBytes);
  if (cvt.needed) {
    cvt.buf = c.bytes.data();
    cvt.len = static_cast<int>(inBytes);
    if (SDL_ConvertAudio(&cvt) != 0) {
      Log::Error("audio: cannot convert clip " + clip->Name() + ": " + SDL_GetError());
      return nullptr;
    }
    c.bytes.resize(static_cast<size_t>(cvt.len_cvt));
  } else {
    c.bytes.resize(inBytes);
  }
  if (c.bytes.empty()) c.bytes.resize(4, 0);  // the mixer refuses empty chunks; a silent sample stands in
  c.chunk = Mix_QuickLoad_RAW(c.bytes.data(), static_cast<Uint32>(c.bytes.size()));
  if (!c.chunk) return nullptr;
  Mix_Chunk* chunk = c.chunk;
  // The chunk points into the byte buffer without owning it. Moving the vector keeps its heap
  // storage, so that pointer stays valid in the map.
  _chunks.emplace(clip.get(), std::move(c));
  return chunk;
}

bool MixerAudioService::StartVoice(const Voice& voice) {
  Mix_Chunk* chunk = ChunkFor(voice.clip);
  if (!chunk) return false;
  Mix_HaltChannel(voice.slot);
  // Scales 0…1 to the mixer's 0…128, rounding to nearest: 0.7 gives 90.
  Mix_Volume(voice.slot, static_cast<int>(voice.volume * MIX_MAX_VOLUME + 0.5f));
  if (Mix_PlayChannel(voice.slot, chunk, voice.loop ? -1 : 0) < 0) {
    Log::Error("audio: cannot play " + voice.clip->Name() + ": " + Mix_GetError());
    return false;
  }
  _slotVoice[static_cast<size_t>(voice.slot)] = voice.id;
  return true;
}

void MixerAudioService::StopVoice(const Voice& voice) {
  if (_slotVoice[static_cast<size_t>(voice.slot)] != voice.id) return;
  Mix_HaltChannel(voice.slot);
  _slotVoice[static_cast<size_t>(voice.slot)] = 0;
}

void MixerAudioService::ApplyVolume(const Voice& voice) {
  if (_slotVoice[static_cast<size_t>(voice.slot)] != voice.id) return;
  Mix_Volume(voice.slot, static_cast<int>(voice.volume * MIX_MAX_VOLUME + 0.5f));
}

void MixerAudioService::PauseAll(bool paused) {
  if (paused) {
    Mix_Pause(-1);
  } else {
    Mix_Resume(-1);
  }
}

bool MixerAudioService::DeviceEnded(const Voice& voice) const {
  // A channel that was stopped or handed to another voice means this one is over. Otherwise the
  // mixer decides, and it still counts a paused channel as playing.
  if (_slotVoice[static_cast<size_t>(voice.slot)] != voice.id) return true;
  return Mix_Playing(voice.slot) == 0;
}

}  // namespace engine
