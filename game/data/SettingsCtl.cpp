/*
 * Keeps the player's settings in memory and mirrors them to the "Setting" table as text. Load
 * resets to the defaults, passes each row through Take, which parses it by its key, and then
 * applies the result. A setter changes the value in memory, stores it and applies it, so a failed
 * write still takes effect for the running game.
 */
#include "game/data/SettingsCtl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <optional>

#include "engine/core/Log.h"
#include "game/data/DB.h"
#include "game/data/Setting.h"

namespace tolvek {

namespace {

// Accepts only a whole number text from 0 to 1. stof stops at the first character it cannot use,
// so "0.5x" is caught by comparing lengths; it throws on empty text.
std::optional<float> ParseVolume(const std::string& text) {
  try {
    size_t used = 0;
    const float v = std::stof(text, &used);
    if (used != text.size() || !std::isfinite(v) || v < 0.f || v > 1.f) return std::nullopt;
    return v;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<bool> ParseBool(const std::string& text) {
  if (text == "1") return true;
  if (text == "0") return false;
  return std::nullopt;
}

std::string VolumeText(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", v);  // reads back as the same float
  return buf;
}

// 1.7 becomes 1, while NaN and both infinities become 0, since clamp would let NaN through.
float ClampVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f; }

}  // namespace

void SettingsCtl::Reset() {
  _musicVolume = 1.f;
  _soundVolume = 1.f;
  _vibration = true;
  _palette = ConePalette::Default;
  _flags.clear();
}

bool SettingsCtl::Load() {
  Reset();
  bool ok = true;
  try {
    DB::CreateTable<Setting>();
    for (const Setting& row : DB::Table<Setting>()) Take(row.Key, row.Value);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("SettingsCtl: the settings could not be read, the defaults apply: ") + e.what());
    ok = false;
  }
  // Runs after a failed read too, so that the applier gets a full set of values.
  Apply();
  return ok;
}

void SettingsCtl::Take(const std::string& key, const std::string& value) {
  // Logs only; the member keeps the value that Reset gave it.
  auto bad = [&] {
    engine::Log::Error("SettingsCtl: table Setting, row \"" + key + "\": value \"" + value +
                       "\" is not valid; the default is used");
  };
  if (key == C_MUSIC_VOLUME || key == C_SOUND_VOLUME) {
    std::optional<float> v = ParseVolume(value);
    if (!v) return bad();
    (key == C_MUSIC_VOLUME ? _musicVolume : _soundVolume) = *v;
  } else if (key == C_VIBRATION) {
    std::optional<bool> v = ParseBool(value);
    if (!v) return bad();
    _vibration = *v;
  } else if (key == C_CONE_PALETTE) {
    if (value == "0") {
      _palette = ConePalette::Default;
    } else if (value == "1") {
      _palette = ConePalette::HighContrast;
    } else {
      bad();
    }
  } else {
    // Anything else is a flag of a feature; one this build does not know is kept as it is read.
    std::optional<bool> v = ParseBool(value);
    if (!v) return bad();
    _flags[key] = *v;
  }
}

bool SettingsCtl::Store(const std::string& key, const std::string& value) {
  for (int attempt = 1; attempt <= 2; ++attempt) {
    try {
      Setting row{key, value};
      // Looked up anew in each attempt, so the second one chooses between insert and update by
      // what the table holds then.
      if (DB::Table<Setting>({DB::Where(&Setting::Key, key)}).empty()) {
        DB::Insert(row);
      } else {
        DB::Update(row);
      }
      return true;
    } catch (const std::exception& e) {
      engine::Log::Error("SettingsCtl: writing setting \"" + key + "\" failed (attempt " + std::to_string(attempt) +
                         " of 2): " + e.what());
    }
  }
  return false;
}

void SettingsCtl::Apply() const {
  if (_applier) _applier(*this);
}

bool SettingsCtl::SetMusicVolume(float volume) {
  _musicVolume = ClampVolume(volume);
  const bool stored = Store(C_MUSIC_VOLUME, VolumeText(_musicVolume));
  Apply();
  return stored;
}

bool SettingsCtl::SetSoundVolume(float volume) {
  _soundVolume = ClampVolume(volume);
  const bool stored = Store(C_SOUND_VOLUME, VolumeText(_soundVolume));
  Apply();
  return stored;
}

bool SettingsCtl::SetVibration(bool on) {
  _vibration = on;
  const bool stored = Store(C_VIBRATION, on ? "1" : "0");
  Apply();
  return stored;
}

bool SettingsCtl::SetPalette(ConePalette palette) {
  _palette = palette;
  // Take reads back only "0" and "1", so a further palette needs a branch there.
  const bool stored = Store(C_CONE_PALETTE, std::to_string(static_cast<int>(palette)));
  Apply();
  return stored;
}

bool SettingsCtl::Flag(const std::string& key) const {
  auto it = _flags.find(key);
  // Uses find, so that asking for an unknown flag adds no entry.
  return it != _flags.end() && it->second;
}

// Unlike the other setters, this one does not call Apply.
bool SettingsCtl::SetFlag(const std::string& key, bool on) {
  _flags[key] = on;
  return Store(key, on ? "1" : "0");
}

}  // namespace tolvek
