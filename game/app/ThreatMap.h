#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Engine;
}

namespace tolvek {

class GameMonsterCtl;

// What the monsters of a map can do to the assassin, as the bot reads it from the world each frame: every live
// monster's vision cone (origin, heading, reach, opening), how fast the cone turns and the monster walks (from the
// frame before), its hearing radius, and whether it has the assassin in sight. The bot asks how exposed a spot is.
class ThreatMap {
 public:
  struct Watcher {
    engine::Vec3 Position;  // the monster's feet
    engine::Vec3 Eye;       // the vision cone's origin
    engine::Vec3 Velocity;  // world units per second, from the frame before
    float Heading = 0.f;    // world yaw in degrees: (sin h, 0, cos h)
    float Turn = 0.f;       // degrees per second, from the frame before
    float Radius = 0.f;
    float HalfAngle = 0.f;  // degrees
    float Hearing = 0.f;    // hearing radius
    uint32_t Obstacles = 0;
    bool Caster = false;      // fires projectiles rather than striking
    bool SeesPlayer = false;  // the cone holds the assassin now
    bool Stunned = false;
    bool Boss = false;
    bool Targetable = false;
    int64_t Hp = 0;
    const GameMonsterCtl* Monster = nullptr;  // valid in the frame it was read only
  };

  // Reads the live monsters of the running scene; `seconds` is the game time, for the turn and walk rates.
  void Build(const engine::Engine& engine, double seconds);
  void Clear();
  const std::vector<Watcher>& Watchers() const { return _watchers; }

  // How exposed a spot is `ahead` seconds from now: 0 outside every cone (each widened by the margins and turned
  // and moved as it goes now); more the deeper inside and the nearer the monster. Walls hide, as they hide from the
  // cones.
  float Exposure(engine::Vec3 p, float ahead, float marginDistance, float marginDegrees) const;
  // One monster's share of Exposure.
  static float ExposureTo(const Watcher& w, engine::Vec3 p, float ahead, float marginDistance, float marginDegrees);
  // A live monster's hearing radius, widened by `margin`, reaches the spot.
  bool InHearing(engine::Vec3 p, float margin) const;
  // Some monster has the assassin in its cone.
  bool Seen() const;

 private:
  std::vector<Watcher> _watchers;
  std::vector<Watcher> _before;
  double _beforeSeconds = -1.0;
};

}  // namespace tolvek
