/*
 * Keeps the loaded clips by name and turns each play request into a call on the running engine's
 * audio service, scaling the caller's volume by a group level and a per-clip level. Load reads the
 * mix first and then fills the clip map that GetClip searches for the other methods. The service
 * is fetched afresh for each call and may be absent, in which case playing and stopping do
 * nothing. The name and requested volume of the last music are remembered, so that a later level
 * change can work out its volume again.
 */
#include "game/presentation/GameAudioManager.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/assets/AssetStore.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioService.h"
#include "engine/core/Engine.h"
#include "game/core/Log.h"

namespace tolvek {

namespace {
// Clamps to 0..1: 1.7 becomes 1 and -0.2 becomes 0. NaN and infinities give 1, since std::clamp
// would let a NaN through into the volume products.
float Level(float v) { return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 1.f; }
}  // namespace

engine::AudioService* GameAudioManager::Service() {
  if (!engine::Engine::HasCurrent()) return nullptr;
  return engine::Engine::Current().GetSystem<engine::AudioService>();
}

engine::Task GameAudioManager::Load() {
  engine::AssetStore& store = engine::AssetStore::Current();
  if (const engine::Asset* mix = store.Find(C_MIX_ASSET)) {
    if (const engine::Asset* loaded = store.Get(mix->key)) {
      if (std::string err = ReadMix(loaded->Text(), loaded->path); !err.empty()) Log::Error(err);
    }
  }
  // The callback writes into this object, so the manager must outlive the awaited operation. An
  // asset without a clip in its payload is skipped, and its name then counts as not loaded.
  auto op = store.LoadByLabel("audio", [this](const engine::Asset& asset) {
    const auto* clip = asset.Payload<std::shared_ptr<const engine::AudioClip>>();
    if (!clip || !*clip) return;
    // One clip per name: a second asset of the same name takes the place of the first.
    _audios[asset.key] = *clip;
  });
  co_await op;
  if (op->Failed()) Log::Error("GameAudioManager: " + op->Error());
}

std::shared_ptr<const engine::AudioClip> GameAudioManager::GetClip(const std::string& clipName) {
  auto it = _audios.find(clipName);
  if (it != _audios.end()) return it->second;
  // An empty name is a record without a sound (skills name theirs, or none).
  if (!clipName.empty() && _reported.insert(clipName).second) {
    Log::Error("GameAudioManager: no clip \"" + clipName + "\" is loaded; it plays nothing");
  }
  return nullptr;
}

// The clip is looked up before the service is checked, so an unknown name is logged even with no
// engine running. The request is stored without the levels: 0.5 with music level 0.8 and clip
// level 0.5 plays at 0.2, and raising the music level to 1 later gives 0.25.
void GameAudioManager::PlayMusic(const std::string& clipName, float volume) {
  auto clip = GetClip(clipName);
  engine::AudioService* service = Service();
  if (!clip || !service) return;
  _musicRequested = Level(volume);
  _musicName = clipName;
  service->PlayMusic(clip, _musicRequested * _musicLevel * ClipVolume(clipName));
}

void GameAudioManager::PlaySound(const std::string& clipName, bool loop) {
  auto clip = GetClip(clipName);
  engine::AudioService* service = Service();
  if (!clip || !service) return;
  service->PlaySound(clip, loop, _soundLevel * ClipVolume(clipName));
}

void GameAudioManager::PlaySoundAtVolume(const std::string& clipName, float volume) {
  auto clip = GetClip(clipName);
  engine::AudioService* service = Service();
  if (!clip || !service) return;
  service->PlaySound(clip, false, Level(volume) * _soundLevel * ClipVolume(clipName));
}

void GameAudioManager::StopAudio(const std::string& clipName) {
  engine::AudioService* service = Service();
  if (!GetClip(clipName) || !service) return;
  if (engine::AudioVoiceId voice = service->Find(clipName)) service->Stop(voice);
}

bool GameAudioManager::IsPlaying(const std::string& clipName) {
  engine::AudioService* service = Service();
  if (!GetClip(clipName) || !service) return false;
  engine::AudioVoiceId voice = service->Find(clipName);
  return voice != 0 && service->IsPlaying(voice);
}

void GameAudioManager::SetMusicVolume(float level) {
  _musicLevel = Level(level);
  ApplyMusicVolume();
}

// Reaches only sounds started afterwards; unlike the music, voices already playing are not
// adjusted.
void GameAudioManager::SetSoundVolume(float level) { _soundLevel = Level(level); }

float GameAudioManager::ClipVolume(const std::string& clipName) const {
  auto it = _clipLevels.find(clipName);
  return it == _clipLevels.end() ? 1.f : it->second;
}

void GameAudioManager::SetClipVolume(const std::string& clipName, float level) {
  _clipLevels[clipName] = Level(level);
  if (clipName == _musicName) ApplyMusicVolume();
}

void GameAudioManager::ApplyMusicVolume() {
  engine::AudioService* service = Service();
  if (!service || _musicName.empty()) return;
  engine::AudioVoiceId music = service->Music();
  // The service may be playing other music than the one remembered here, or none. The product
  // below belongs to _musicName, so it is applied only when that clip's voice is the music voice.
  if (music == 0 || service->Find(_musicName) != music) return;
  service->SetVolume(music, _musicRequested * _musicLevel * ClipVolume(_musicName));
}

std::string GameAudioManager::ReadMix(const std::string& jsonText, const std::string& source) {
  nlohmann::json doc = nlohmann::json::parse(jsonText, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return source + ": the audio mix must be a JSON object";
  auto level = [&](const nlohmann::json& v, const std::string& key, float& out) -> std::string {
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0.0 || v.get<double>() > 1.0) {
      return source + ": \"" + key + "\" must be a number from 0 to 1";
    }
    out = v.get<float>();
    return {};
  };
  // Works on copies that start from the current levels: a key the document leaves out keeps its
  // value, and the clips it names are merged into those already set.
  float music = _musicLevel, sound = _soundLevel;
  std::map<std::string, float> clips = _clipLevels;
  for (auto& [key, value] : doc.items()) {
    std::string err;
    if (key == "music") {
      err = level(value, key, music);
    } else if (key == "sound") {
      err = level(value, key, sound);
    } else if (key == "clips") {
      if (!value.is_object()) return source + ": \"clips\" must map clip names to levels";
      for (auto& [clip, v] : value.items()) {
        float l = 1.f;
        // The break leaves only the inner loop; the check after the key branches then returns the
        // error.
        if (err = level(v, "clips." + clip, l); !err.empty()) break;
        clips[clip] = l;
      }
    } else {
      err = source + ": unknown key \"" + key + "\" (music, sound, clips)";
    }
    if (!err.empty()) return err;
  }
  // All or nothing: a half-read mix would leave levels nobody asked for.
  _musicLevel = music;
  _soundLevel = sound;
  _clipLevels = std::move(clips);
  ApplyMusicVolume();
  return {};
}

void GameAudioManager::Clear() {
  _audios.clear();
  _reported.clear();
  _clipLevels.clear();
  _musicLevel = _soundLevel = 1.f;
  _musicRequested = 1.f;
  _musicName.clear();
}

}  // namespace tolvek
