#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace tolvek {

class GameMonsterCtl;

// What the monsters of a map can do to the assassin, as the bot reads it from the world each frame: every live
// monster's vision cone (origin, heading, reach, opening), how fast the cone turns and the monster walks (from the
// frame before), its hearing radius, and whether it has the assassin in sight; the arrows and fireballs in flight
// and the shooters' lines of fire. The bot asks how exposed a spot is.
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
    // Seconds it has stood on one spot facing one way: a guard posted at a door, whose cone no waiting clears, holds
    // on; a patrol or a look-out that sweeps starts again at each walk or turn.
    float Held = 0.f;
    engine::Vec3 HeldAt;
    float HeldHeading = 0.f;
    uint32_t Obstacles = 0;
    bool Caster = false;      // fires projectiles rather than striking
    bool SeesPlayer = false;  // the cone holds the assassin now
    bool Tracking = false;    // the assassin in its cone or the monster still in its attack: it turns to follow
    bool Aiming = false;      // a caster that is tracking
    bool Stunned = false;
    bool Boss = false;
    bool Targetable = false;
    int64_t Hp = 0;
    const GameMonsterCtl* Monster = nullptr;  // valid in the frame it was read only
    // Who it is across frames: a map reloaded after a revive may put a new monster where an old one lay in
    // memory, and a pointer then matched it with the other's past (what the bot did hung on the heap's layout).
    engine::ObjectId Id;
  };

  // An arrow or fireball on its way. Both home on their target through walls, a fixed stride a frame.
  struct Projectile {
    engine::Vec3 Position;
    engine::Vec3 Velocity;  // world units per second, towards where its target stands now
    float Radius = 0.f;     // its trigger sphere
    int64_t Damage = 0;
    bool AtPlayer = false;
  };

  // Reads the live monsters and the projectiles of the running scene; `seconds` is the game time, for the turn and
  // walk rates; `frameSeconds` the length of this frame, for the projectiles' speed.
  void Build(const engine::Engine& engine, double seconds, float frameSeconds);
  void Clear();
  const std::vector<Watcher>& Watchers() const { return _watchers; }
  const std::vector<Projectile>& Projectiles() const { return _projectiles; }
  // Projectiles aimed at the assassin that ended within reach of it since the last Clear, and what they carried.
  int ProjectilesLanded() const { return _landed; }
  int64_t ProjectileDamage() const { return _landedDamage; }
  int ProjectilesLandedNow() const { return _landedNow; }  // in the last Build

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

  // How much the shots threaten a spot over the next `ahead` seconds: 0 where no projectile's straight course
  // passes within reach of a body standing there and no aiming shooter can see it; more the sooner a projectile
  // gets there and the nearer the shooter. A shooter's own cone does not matter once it aims (it turns to follow),
  // only its reach and the walls.
  float ProjectileRisk(engine::Vec3 p, float ahead) const;
  // One projectile's share of ProjectileRisk: its course over `ahead` seconds held straight.
  static float ProjectileRiskOf(const Projectile& shot, engine::Vec3 p, float ahead);
  // One aiming shooter's share of ProjectileRisk.
  static float LineOfFireOf(const Watcher& w, engine::Vec3 p, float ahead);
  // A tracking monster's sight of a spot: within its reach, no wall between (its cone turns to follow). Every
  // monster that sees the assassin strikes it from where it stands; a shooter's shot lands later.
  static float SightLineOf(const Watcher& w, engine::Vec3 p, float ahead);

 private:
  std::vector<Watcher> _watchers;
  std::vector<Watcher> _before;
  double _beforeSeconds = -1.0;
  std::vector<Projectile> _projectiles;
  // The projectiles aimed at the assassin last frame and where they were, to tell those that landed.
  struct Flying {
    engine::Weak<engine::GameObject> Object;
    engine::Vec3 Position;
    engine::Vec3 Target;
    int64_t Damage = 0;
  };
  std::vector<Flying> _flying;
  int _landed = 0;
  int _landedNow = 0;
  int64_t _landedDamage = 0;
};

}  // namespace tolvek
