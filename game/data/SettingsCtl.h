#pragma once

#include <functional>
#include <map>
#include <string>

#include "game/core/Singleton.h"
#include "game/data/ConePalette.h"

namespace tolvek {

// The player's settings: music and sound volume, vibration, the cone palette, and any flag a later feature keeps
// (a first-run tip seen). They live in the save database's "Setting" table, one row per name, apart from the game
// tables, and survive a new game. Values read back are checked: a row that does not parse is logged and its default
// used, never a reason not to start.
//
// Every change is written at once (and tried a second time when the first write fails) and then applied through the
// applier the app sets, as is the whole set after Load.
class SettingsCtl : public Singleton<SettingsCtl> {
 public:
  static constexpr const char* C_MUSIC_VOLUME = "music_volume";
  static constexpr const char* C_SOUND_VOLUME = "sound_volume";
  static constexpr const char* C_VIBRATION = "vibration";
  static constexpr const char* C_CONE_PALETTE = "cone_palette";

  // Creates the table when missing and reads every row; then applies. False (logged) when the database could not
  // be read: the defaults apply then.
  bool Load();
  // The defaults, in memory only (a fresh engine in tests).
  void Reset();

  float MusicVolume() const { return _musicVolume; }  // 0 to 1
  float SoundVolume() const { return _soundVolume; }  // 0 to 1
  bool Vibration() const { return _vibration; }
  ConePalette Palette() const { return _palette; }

  // Each stores, then applies; true only when the value reached the database. A value out of range is clamped.
  bool SetMusicVolume(float volume);
  bool SetSoundVolume(float volume);
  bool SetVibration(bool on);
  bool SetPalette(ConePalette palette);

  // Free-form flags for later features (a tip shown once): false until set.
  bool Flag(const std::string& key) const;
  bool SetFlag(const std::string& key, bool on);

  using Applier = std::function<void(const SettingsCtl&)>;
  void SetApplier(Applier applier) { _applier = std::move(applier); }
  void Apply() const;

 private:
  friend class Singleton<SettingsCtl>;
  SettingsCtl() = default;

  // Writes one row (insert or update); logs and retries once; true when it went through.
  bool Store(const std::string& key, const std::string& value);
  void Take(const std::string& key, const std::string& value);

  float _musicVolume = 1.f;
  float _soundVolume = 1.f;
  bool _vibration = true;
  ConePalette _palette = ConePalette::Default;
  std::map<std::string, bool> _flags;
  Applier _applier;
};

}  // namespace tolvek
