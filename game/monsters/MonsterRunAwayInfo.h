#pragma once

#include "engine/assets/FieldReader.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace tolvek {

// One flight point of the boss: it flees there once its health fraction is at most Percent.
struct MonsterRunAwayInfo {
  float Percent = 0.f;
  engine::Weak<engine::Transform> Point;
  float MoveSpeed = 3.f;
  float FaceAngle = 0.f;  // heading taken on arrival, degrees

  static void Fields(engine::RecordFields<MonsterRunAwayInfo>& f) {
    f.Field("Percent", &MonsterRunAwayInfo::Percent)
        .Field("Point", &MonsterRunAwayInfo::Point)
        .Field("MoveSpeed", &MonsterRunAwayInfo::MoveSpeed)
        .Field("FaceAngle", &MonsterRunAwayInfo::FaceAngle);
  }
};

}  // namespace tolvek
