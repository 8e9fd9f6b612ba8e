#pragma once

#include <cstdint>

#include "engine/assets/FieldReader.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace tolvek {

enum class MonsterPartolType : int32_t { Path = 0, Watch = 1, Face = 2, DelayTime = 3 };

struct MonsterPartolPoint {
  engine::Weak<engine::Transform> Point;
  engine::Transform* Trans() const { return Point.Get(); }
  static void Fields(engine::RecordFields<MonsterPartolPoint>& f) { f.Field("Point", &MonsterPartolPoint::Point); }
};

struct MonsterPartolWatch {
  float Angle = 0.f;           // degrees added to the reference heading
  float Duration = 1.f;        // seconds of the turn
  float WatchDuration = 0.5f;  // hold, in fixed physics steps' worth of seconds
  static void Fields(engine::RecordFields<MonsterPartolWatch>& f) {
    f.Field("Angle", &MonsterPartolWatch::Angle)
        .Field("Duration", &MonsterPartolWatch::Duration)
        .Field("WatchDuration", &MonsterPartolWatch::WatchDuration);
  }
};

struct MonsterPartolFace {
  float Angle = 0.f;     // local heading, degrees
  float Duration = 1.f;  // seconds of the turn
  static void Fields(engine::RecordFields<MonsterPartolFace>& f) {
    f.Field("Angle", &MonsterPartolFace::Angle).Field("Duration", &MonsterPartolFace::Duration);
  }
};

struct MonsterPartolDelay {
  float DelayTime = 0.f;  // seconds
  static void Fields(engine::RecordFields<MonsterPartolDelay>& f) {
    f.Field("DelayTime", &MonsterPartolDelay::DelayTime);
  }
};

// One patrol step; every step carries all four parameter records and reads the one its type names.
struct MonsterPartol {
  MonsterPartolType PartolType = MonsterPartolType::Path;
  MonsterPartolPoint Point;
  MonsterPartolWatch Watch;
  MonsterPartolFace Face;
  MonsterPartolDelay Delay;
  static void Fields(engine::RecordFields<MonsterPartol>& f) {
    f.Field("PartolType", &MonsterPartol::PartolType)
        .Field("Point", &MonsterPartol::Point)
        .Field("Watch", &MonsterPartol::Watch)
        .Field("Face", &MonsterPartol::Face)
        .Field("Delay", &MonsterPartol::Delay);
  }
};

}  // namespace tolvek
