#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "game/core/Singleton.h"

namespace tolvek {

// One line per sub-level played: which map, how it ended, the gold held and the kills made on it. The app sends
// the lines to standard output in scripted headless runs, so a script's effect can be read off the run.
class SubLevelReport : public Singleton<SubLevelReport> {
 public:
  using Sink = std::function<void(const std::string& line)>;

  struct Entry {
    int32_t LevelId = 0;
    int32_t SubLevelId = 0;  // 0-based position in the level
    std::string Map;
    std::string EndedBy;  // "portal", "boss" or "death"
    int64_t Gold = 0;
    int Kills = 0;
    double Seconds = 0.0;  // game time spent on the map
  };

  void SetSink(Sink sink) { _sink = std::move(sink); }
  void Write(const Entry& entry) const;
  static std::string Format(const Entry& entry);

 private:
  friend class Singleton<SubLevelReport>;
  SubLevelReport() = default;

  Sink _sink;
};

}  // namespace tolvek
