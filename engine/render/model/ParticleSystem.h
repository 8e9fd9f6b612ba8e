#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// What the drawer gets for one live particle: where it is, how big and how turned, in which colour. `axis` is the
// velocity direction times the stretch length for stretched particles, zero otherwise.
struct ParticleInstance {
  float x, y, z;
  float size;
  float rotation;  // radians, about the view axis (billboards) or the up axis (flat particles)
  float ax, ay, az;
  uint8_t r, g, b, a;
};

// One emitter of small camera-facing (or flat, or stretched) sprites: emission by rate and bursts, a lifetime,
// speed, size and colour over the particle's life, gravity and drag. It runs on game time, so slow motion slows it
// and a time scale of 0 freezes it, and draws its randomness from a generator of its own seeded from the run's seed
// (never from the game's generator), so a run with the same seed repeats. Reactivating its object restarts it. The
// drawer puts all of one emitter's particles on screen in one instanced call.
//
// Content fields (all optional): Duration, Loop, StartDelay, Rate, Bursts [[time, count], ...], MaxParticles,
// Lifetime [min, max], Speed [min, max], StartSize [min, max], Sizes [multipliers evenly over life], Colors [colours
// evenly over life], Gravity, Drag, Velocity [x, y, z], OrbitSpeed (degrees per second about the emitter's up
// axis), Spin [min, max] (degrees per second), RandomRotation, Shape ("point", "sphere", "hemisphere", "circle",
// "cone"), Radius, ConeAngle, Blend ("alpha", "additive"), Sprite ("soft", "ring", "spark", "star", "slash",
// "square"), Align ("billboard", "horizontal", "stretched"), Stretch, WorldSpace, PlayOnEnable.
class ParticleSystem : public Component {
 public:
  // Listed by the engine while enabled (see Engine::Enabled).
  static constexpr char kEnabledList = 0;
  const void* EnabledListKey() const override { return &kEnabledList; }
  enum class ShapeKind { Point, Sphere, Hemisphere, Circle, Cone };
  enum class BlendMode { Alpha, Additive };
  enum class SpriteKind { Soft, Ring, Spark, Star, Slash, Square };
  enum class AlignMode { Billboard, Horizontal, Stretched };

  float Duration = 1.f;  // seconds of emission per cycle
  bool Loop = false;
  float StartDelay = 0.f;
  float Rate = 0.f;          // particles per second while emitting
  std::vector<Vec2> Bursts;  // (time into the cycle, count)
  int MaxParticles = 200;
  Vec2 Lifetime{1.f, 1.f};
  Vec2 Speed{1.f, 1.f};
  Vec2 StartSize{0.2f, 0.2f};
  std::vector<float> Sizes;   // multipliers of the start size, evenly spread over the life; empty: 1
  std::vector<Color> Colors;  // evenly spread over the life; empty: white
  float Gravity = 0.f;        // world units per second², downwards
  float Drag = 0.f;           // share of the speed lost per second
  Vec3 Velocity{0, 0, 0};
  float OrbitSpeed = 0.f;
  Vec2 Spin{0.f, 0.f};
  bool RandomRotation = false;
  ShapeKind Shape = ShapeKind::Point;
  float Radius = 0.f;
  float ConeAngle = 25.f;  // degrees from the emitter's up axis
  BlendMode Blend = BlendMode::Additive;
  SpriteKind Sprite = SpriteKind::Soft;
  AlignMode Align = AlignMode::Billboard;
  float Stretch = 0.1f;    // seconds of travel a stretched particle spans
  bool WorldSpace = true;  // false: particles ride along with the emitter
  bool PlayOnEnable = true;

  void Awake() override;
  void OnEnable() override;
  void Update() override;

  // Starts a fresh cycle with no particles.
  void Play();
  // Emits no more; live particles play out.
  void Stop() { _emitting = false; }
  void Clear() { _particles.clear(); }
  // Advances by `dt` seconds of game time (Update does it with Time::DeltaTime()).
  void Simulate(float dt);
  // Emits `count` particles now, as a burst would.
  void Emit(int count);

  bool IsEmitting() const { return _emitting; }
  // Emitting, or particles still alive.
  bool IsAlive() const { return _emitting || !_particles.empty(); }
  size_t ParticleCount() const { return _particles.size(); }
  // Appends one instance per live particle, in world space; the frame build of the drawer.
  void BuildInstances(std::vector<ParticleInstance>& out) const;
  // The world position of the emitter, for sorting emitters by distance.
  Vec3 Center() const;

  // Re-seeds this emitter's generator (the engine's seed decides it otherwise).
  void Seed(uint64_t seed) { _rng.seed(seed); }

 private:
  struct Particle {
    Vec3 pos;  // world or local, per WorldSpace
    Vec3 vel;
    float age;
    float life;
    float size;
    float rotation;
    float spin;
  };
  float Range(Vec2 r);
  Vec3 UnitSphere();
  void Spawn();
  static float SampleSizes(const std::vector<float>& keys, float t);
  static Color SampleColors(const std::vector<Color>& keys, float t);

  std::vector<Particle> _particles;
  std::mt19937 _rng{1};
  float _clock = 0.f;     // seconds since Play
  float _emitDebt = 0.f;  // fractional particles owed by the rate
  bool _emitting = false;
  bool _seeded = false;
};

// Registers ParticleSystem with its content fields.
void RegisterParticleComponents();

}  // namespace engine
