#pragma once

#include <concepts>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/task/Task.h"
#include "game/core/Singleton.h"

namespace engine {
class AudioClip;
class AudioService;
}  // namespace engine

namespace tolvek {

// Plays sound effects and the background music by clip name over the running engine's audio service. Clips load
// once at start-up (label "audio"); a name that is not loaded plays nothing and is logged once.
//
// Mixing levels are data: a music level, a sound level and per-clip levels multiply the volume a caller asks for.
// They start from the "c_audio_mix" document when content has one; a settings screen may change them at any time.
class GameAudioManager : public Singleton<GameAudioManager> {
 public:
  static constexpr const char* C_MIX_ASSET = "c_audio_mix";

  engine::Task Load();
  // The clip, or null when the name is not loaded.
  std::shared_ptr<const engine::AudioClip> GetClip(const std::string& clipName);

  // Replaces the music with this clip, looping and kept across scene loads; the same clip keeps playing.
  void PlayMusic(const std::string& clipName, float volume);
  // Once, or looping when `loop`.
  void PlaySound(const std::string& clipName, bool loop = false);
  // Once, at `volume` (0 to 1). Named apart from PlaySound: an int argument would be ambiguous between them.
  void PlaySoundAtVolume(const std::string& clipName, float volume);
  // Only true and false mean a loop flag; a number is a volume and goes to PlaySoundAtVolume.
  template <class T>
  requires(!std::same_as<T, bool>) void PlaySound(const std::string& clipName, T loop) = delete;
  void StopAudio(const std::string& clipName);
  bool IsPlaying(const std::string& clipName);

  float MusicVolume() const { return _musicLevel; }
  float SoundVolume() const { return _soundLevel; }
  // 0 to 1; the music playing now follows at once.
  void SetMusicVolume(float level);
  void SetSoundVolume(float level);
  // The level of one clip (1 when not set).
  float ClipVolume(const std::string& clipName) const;
  void SetClipVolume(const std::string& clipName, float level);
  // Reads {"music": 0.8, "sound": 1, "clips": {"jiaobu": 0.6}}; an error text naming `source` and the key, or empty.
  std::string ReadMix(const std::string& jsonText, const std::string& source);

  size_t ClipCount() const { return _audios.size(); }
  // Forgets the clips, the levels and the names already logged (a fresh engine in tests).
  void Clear();

 private:
  friend class Singleton<GameAudioManager>;
  GameAudioManager() = default;

  static engine::AudioService* Service();
  void ApplyMusicVolume();

  std::map<std::string, std::shared_ptr<const engine::AudioClip>> _audios;
  std::set<std::string> _reported;  // unknown names already logged
  float _musicLevel = 1.f;
  float _soundLevel = 1.f;
  std::map<std::string, float> _clipLevels;
  float _musicRequested = 1.f;  // what the caller of PlayMusic asked for, before the levels
  std::string _musicName;
};

}  // namespace tolvek
