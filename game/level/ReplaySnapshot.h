#pragma once

#include <array>
#include <cstdint>

#include "game/monsters/MonsterState.h"
#include "game/presentation/GameConePalette.h"

namespace tolvek {

// One recorded frame of a map, seen from above: where the assassin and each monster stood, which way they faced,
// what the cones looked like and how loud the assassin was. Only what the replay draws; fixed size, so a buffer of
// them is one allocation.
struct ReplaySnapshot {
  // Monsters a snapshot can hold; the largest shipped map has 9.
  static constexpr int C_MAX_MONSTERS = 16;

  struct PlayerPose {
    float X = 0.f;  // world x and z: the ground plane
    float Z = 0.f;
    float Heading = 0.f;  // degrees, heading h faces (sin h, 0, cos h)
    bool Sneaking = false;
    bool Sprinting = false;
    bool Dead = false;
    // How far its steps carry: the widest hearing circle on the map while it can be heard (sprinting, or walking
    // without sneaking), 0 while it is silent.
    float NoiseRadius = 0.f;
    bool operator==(const PlayerPose&) const = default;
  };

  struct MonsterPose {
    uint8_t Slot = 0;  // the monster's place in the recorder's list: the same monster in every snapshot
    bool Dead = false;
    MonsterState State = MonsterState::Idle;
    float X = 0.f;
    float Z = 0.f;
    float Heading = 0.f;    // of the vision cone, degrees
    float ViewAngle = 0.f;  // full opening, degrees
    float ViewRange = 0.f;
    ConeTone ViewTone = ConeTone::VisionIdle;
    float HearingRange = 0.f;  // 0 for a monster without ears
    ConeTone HearingTone = ConeTone::HearingNormal;
    bool operator==(const MonsterPose&) const = default;
  };

  int64_t Frame = 0;  // engine frame it was taken at
  double Time = 0.0;  // game seconds since start
  PlayerPose Player;
  uint8_t MonsterCount = 0;
  std::array<MonsterPose, C_MAX_MONSTERS> Monsters{};

  const MonsterPose* FindMonster(int slot) const {
    for (int i = 0; i < MonsterCount; ++i) {
      if (Monsters[i].Slot == slot) return &Monsters[i];
    }
    return nullptr;
  }
};

}  // namespace tolvek
