/*
 * Simulates particle emitters on the CPU and makes their content fields known to the component
 * registry. Each Update hands the frame time to Simulate, which works out how many particles are
 * due, has Emit and Spawn create them, then ages and moves the live ones; BuildInstances later
 * turns those into draw data. WorldSpace decides which space positions and velocities are stored
 * in, and Spawn, Simulate and BuildInstances must agree on it.
 */
#include "engine/render/model/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/model/Mat4.h"

namespace engine {

namespace {

constexpr float kDegToRad = kPi / 180.f;

// Adding 0.5 before the cast rounds to nearest: 0.5 becomes 128, and 1 becomes 255.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

// Rotates `p` about the vertical line through `centre` by `radians`.
Vec3 Orbit(Vec3 p, Vec3 centre, float radians) {
  // A positive angle turns +x towards +z: a quarter turn takes (1, y, 0) about the origin to (0,
  // y, 1). Height is untouched.
  const float c = std::cos(radians), s = std::sin(radians);
  const float x = p.x - centre.x, z = p.z - centre.z;
  return {centre.x + x * c - z * s, p.y, centre.z + x * s + z * c};
}

}  // namespace

void ParticleSystem::Awake() {
  // Seeds once. Without a current engine the flag stays false, so a later call can still do it.
  if (_seeded || !Engine::HasCurrent()) return;
  // From the run's seed and when and where the emitter appears, without drawing from the game's generator: how
  // many particles an effect has must not change what the game's dice say.
  Engine& e = Engine::Current();
  uint64_t h = e.Config().seed ^ 0x9e3779b97f4a7c15ull;
  // Each step depends on the hash so far, so the order of the calls below is part of the result.
  auto mix = [&h](uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    h = (h ^ (h >> 31)) * 0xbf58476d1ce4e5b9ull;
  };
  mix(static_cast<uint64_t>(e.GetTime().frameCount));
  mix(e.Objects().size());
  for (unsigned char c : GetGameObject().Name()) mix(c);
  const Vec3 p = GetTransform().Position();
  // Position counts in thousandths of a unit, so 1.25 mixes in 1250; going through a signed 64-bit
  // value keeps negative coordinates well defined.
  mix(static_cast<uint64_t>(static_cast<int64_t>(std::lround(p.x * 1000.f))));
  mix(static_cast<uint64_t>(static_cast<int64_t>(std::lround(p.z * 1000.f))));
  // The generator's seed is 32 bits wide, so the upper half of the hash is folded in rather than
  // lost.
  _rng.seed(static_cast<std::mt19937::result_type>(h ^ (h >> 32)));
  _seeded = true;
}

void ParticleSystem::OnEnable() {
  if (PlayOnEnable) Play();
}

void ParticleSystem::Update() { Simulate(Time::DeltaTime()); }

// A full restart: live particles vanish, and the start delay and bursts run again. The random
// sequence carries on from where it was, so a replay need not look the same.
void ParticleSystem::Play() {
  _particles.clear();
  _clock = 0.f;
  _emitDebt = 0.f;
  _emitting = true;
}

// Equal ends return without using a random number, so turning a fixed value into a range shifts
// the numbers every later draw gets. The ends may come in either order.
float ParticleSystem::Range(Vec2 r) {
  if (r.x == r.y) return r.x;
  return r.x + (r.y - r.x) * std::uniform_real_distribution<float>(0.f, 1.f)(_rng);
}

// Picks points in a cube and throws away those outside the unit ball, which would otherwise crowd
// directions towards the corners. About half pass (π/6). Points very near the centre are also
// rejected, as their direction is poorly defined.
Vec3 ParticleSystem::UnitSphere() {
  std::uniform_real_distribution<float> u(-1.f, 1.f);
  for (;;) {
    Vec3 v{u(_rng), u(_rng), u(_rng)};
    const float l = v.SqrLength();
    if (l > 1e-4f && l <= 1.f) return v / std::sqrt(l);
  }
}

void ParticleSystem::Emit(int count) {
  // Never more than fit under the cap: a content rate of millions costs nothing.
  const int room = std::max(MaxParticles, 0) - static_cast<int>(_particles.size());
  // Zero or negative count or room runs no iterations, for example when MaxParticles was lowered
  // below the number alive.
  for (int i = 0; i < std::min(count, room); ++i) Spawn();
}

namespace {
// A count from content as an int, however large or negative the number written.
int Count(double n) { return static_cast<int>(std::clamp(n, 0.0, 1e6)); }
}  // namespace

void ParticleSystem::Spawn() {
  if (static_cast<int>(_particles.size()) >= MaxParticles) return;
  Vec3 offset{0, 0, 0};
  Vec3 dir = Vec3::Up();
  // A plain fraction of the radius, so particles sit denser near the centre than an even fill
  // would put them.
  const float along = Range({0.f, 1.f});
  switch (Shape) {
    case ShapeKind::Point:
      dir = UnitSphere();
      break;
    case ShapeKind::Sphere:
      dir = UnitSphere();
      offset = dir * (Radius * along);
      break;
    case ShapeKind::Hemisphere:
      dir = UnitSphere();
      // Mirroring the lower half upwards keeps the directions evenly spread over the dome.
      dir.y = std::fabs(dir.y);
      offset = dir * (Radius * along);
      break;
    case ShapeKind::Circle: {
      const float a = Range({0.f, 2.f * kPi});
      dir = {std::cos(a), 0.f, std::sin(a)};
      offset = dir * Radius;
      break;
    }
    case ShapeKind::Cone: {
      // ConeAngle is measured from the up axis to the side. Picking the cosine evenly, not the
      // angle, spreads directions evenly over the cap: at 60 degrees cosCone is 0.5, and a draw of
      // 0.5 gives cosT 0.75, about 41 degrees from up.
      const float cosCone = std::cos(std::clamp(ConeAngle, 0.f, 180.f) * kDegToRad);
      const float cosT = 1.f + (cosCone - 1.f) * Range({0.f, 1.f});
      const float sinT = std::sqrt(std::max(0.f, 1.f - cosT * cosT));
      const float phi = Range({0.f, 2.f * kPi});
      dir = {sinT * std::cos(phi), cosT, sinT * std::sin(phi)};
      // The same phi places the particle on the base disc, so it leans outwards on the side where
      // it starts.
      offset = Vec3{std::cos(phi), 0.f, std::sin(phi)} * (Radius * along);
      break;
    }
  }
  Particle p{};
  // Velocity is added before the world-space step below, so it too is turned and scaled with the
  // emitter.
  p.vel = dir * Range(Speed) + Velocity;
  p.pos = offset;
  p.size = Range(StartSize);
  // The floor keeps the age / life division in BuildInstances away from zero.
  p.life = std::max(Range(Lifetime), 1e-3f);
  p.rotation = RandomRotation ? Range({0.f, 2.f * kPi}) : 0.f;
  p.spin = Range(Spin) * kDegToRad;
  if (WorldSpace) {
    // Born where the emitter is now; from then on the emitter's moves leave it behind.
    const Transform& t = GetTransform();
    const Vec3 scale = t.LossyScale();
    // Particles take one uniform scale, the largest axis by size: (1, -3, 2) gives 3.
    const float s = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    const Quat q = t.Rotation();
    p.pos = t.Position() + q * (p.pos * s);
    p.vel = q * (p.vel * s);
    p.size *= s;
  }
  _particles.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
  // Written as a negated test so that NaN is turned away along with zero and negative steps.
  if (!(dt > 0.f)) return;  // a stopped clock freezes everything
  const float prev = _clock;
  _clock += dt;
  if (_emitting) {
    const float duration = std::max(Duration, 1e-3f);
    // The very first step includes its start, so a burst at 0 fires.
    const float t0 = prev <= StartDelay ? -1e-6f : prev - StartDelay;
    const float t1 = _clock - StartDelay;
    if (t1 >= 0.f) {
      // Only time after the delay earns particles: with StartDelay 0.5, a step from 0.4 to 0.6
      // counts 0.1 seconds.
      const float from = std::max(t0, 0.f);
      // Without Loop, both ends are cut at the duration: a step from 0.9 to 1.2 over a duration of
      // 1 counts 0.1.
      const float active = Loop ? t1 - from : std::min(t1, duration) - std::min(from, duration);
      // Fractions carry over between frames. At 30 per second and 0.016 s steps the debt goes
      // 0.48, 0.96, 1.44; the third step emits one and keeps 0.44. Particles the cap turns away
      // are not owed later, since the debt is paid before Emit.
      _emitDebt = std::min(_emitDebt + std::max(Rate, 0.f) * std::max(active, 0.f), 1e6f);
      const int owed = Count(_emitDebt);
      _emitDebt -= static_cast<float>(owed);
      Emit(owed);
      for (const Vec2& burst : Bursts) {
        const int count = Count(burst.y);
        if (Loop) {
          // Every cycle k whose burst time b + k·duration lies in (t0, t1].
          const double first = std::floor((double(t0) - burst.x) / duration) + 1.0;
          // Example: duration 2, burst at 0.5, step (2.4, 2.6]. Here first = floor(0.95) + 1 = 1
          // and last = floor(1.05) = 1, so one cycle fires, the one at 2.5.
          const double last = std::floor((double(t1) - burst.x) / duration);
          // A long frame over a short cycle fires each cycle it spans, up to what the cap can take anyway.
          const double cycles = std::clamp(last - std::max(first, 0.0) + 1.0, 0.0, 1e4);
          for (int k = 0; k < static_cast<int>(cycles); ++k) Emit(count);
        } else if (burst.x > t0 && burst.x <= t1 && burst.x <= duration) {
          Emit(count);
        }
      }
      // Ends emission only after this step's share and bursts went out; particles already alive
      // live on.
      if (!Loop && t1 >= duration) _emitting = false;
    }
  }
  // Stored positions are relative to the emitter unless WorldSpace is set, so the orbit centre is
  // the local origin or the emitter's present position.
  const Vec3 centre = WorldSpace ? GetTransform().Position() : Vec3{0, 0, 0};
  const float orbit = OrbitSpeed * kDegToRad * dt;
  // Without the floor, a long step would reverse the motion: Drag 5 over 0.25 s gives -0.25, held
  // at 0.
  const float keep = Drag > 0.f ? std::max(0.f, 1.f - Drag * dt) : 1.f;
  for (size_t i = 0; i < _particles.size();) {
    Particle& p = _particles[i];
    p.age += dt;
    if (p.age >= p.life) {
      // The last particle fills the gap, so removal is cheap but order is not kept. The index
      // stays put because the moved particle has not been stepped yet.
      p = _particles.back();
      _particles.pop_back();
      continue;
    }
    // Acts on the stored space's y axis, so without WorldSpace a tilted emitter tilts its gravity
    // as well.
    p.vel.y -= Gravity * dt;
    p.vel = p.vel * keep;
    p.pos = p.pos + p.vel * dt;
    if (orbit != 0.f) p.pos = Orbit(p.pos, centre, orbit);
    p.rotation += p.spin * dt;
    ++i;
  }
}

// Keys are spread evenly over life. With {0, 1, 0} and t = 0.75, x is 1.5, so i = 1 and the blend
// 0.5 gives 0.5. Capping i at the second-last key keeps i + 1 in range at t = 1.
float ParticleSystem::SampleSizes(const std::vector<float>& keys, float t) {
  if (keys.empty()) return 1.f;
  if (keys.size() == 1) return keys[0];
  const float x = std::clamp(t, 0.f, 1.f) * static_cast<float>(keys.size() - 1);
  const size_t i = std::min(static_cast<size_t>(x), keys.size() - 2);
  return math::Lerp(keys[i], keys[i + 1], x - static_cast<float>(i));
}

// Same key spacing as SampleSizes; no keys means white.
Color ParticleSystem::SampleColors(const std::vector<Color>& keys, float t) {
  if (keys.empty()) return Color::White();
  if (keys.size() == 1) return keys[0];
  const float x = std::clamp(t, 0.f, 1.f) * static_cast<float>(keys.size() - 1);
  const size_t i = std::min(static_cast<size_t>(x), keys.size() - 2);
  return Color::Lerp(keys[i], keys[i + 1], x - static_cast<float>(i));
}

Vec3 ParticleSystem::Center() const { return GetTransform().Position(); }

// Appends to the array without clearing it, which is what lets ParticleFrame pack several emitters
// into one.
void ParticleSystem::BuildInstances(std::vector<ParticleInstance>& out) const {
  if (_particles.empty()) return;
  Mat4 model;
  float scale = 1.f;
  // World-space particles got the emitter's transform and scale in Spawn; applying them again here
  // would count them twice.
  if (!WorldSpace) {
    const Transform& t = GetTransform();
    const Vec3 s = t.LossyScale();
    model = Mat4::TRS(t.Position(), t.Rotation(), s);
    scale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
  }
  const bool stretched = Align == AlignMode::Stretched;
  out.reserve(out.size() + _particles.size());
  for (const Particle& p : _particles) {
    // Simulate removes a particle once its age reaches its life, so this stays below 1.
    const float t = p.age / p.life;
    const Vec3 pos = WorldSpace ? p.pos : model.MultiplyPoint3x4(p.pos);
    const Color c = SampleColors(Colors, t);
    Vec3 axis{0, 0, 0};
    // The streak axis follows the velocity; for the other alignments it stays zero.
    if (stretched) axis = (WorldSpace ? p.vel : model.MultiplyVector(p.vel)) * Stretch;
    out.push_back({pos.x, pos.y, pos.z, p.size * scale * SampleSizes(Sizes, t), p.rotation, axis.x, axis.y, axis.z,
                   Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)});
  }
}

namespace {

// Builds a field reader for an enum. The reader holds its own copy of the names, so it outlives
// this call. A match is exact, including case, and returns an empty string for success; anything
// else leaves the field as it was and returns a message listing the allowed names in table order.
template <class E>
std::function<std::string(ParticleSystem&, const nlohmann::json&, FieldContext&)> Named(
    E ParticleSystem::*member, std::vector<std::pair<std::string, E>> names) {
  return [member, names](ParticleSystem& p, const nlohmann::json& j, FieldContext&) -> std::string {
    std::string list;
    if (j.is_string()) {
      for (const auto& [name, value] : names) {
        if (j.get<std::string>() == name) {
          p.*member = value;
          return {};
        }
      }
    }
    for (const auto& [name, value] : names) list += (list.empty() ? "\"" : ", \"") + name + "\"";
    return "expected one of " + list;
  };
}

}  // namespace

// Plain fields are bound by member pointer, while the four enums go through Named, so content can
// choose only the enum values whose names are listed here.
void RegisterParticleComponents() {
  using P = ParticleSystem;
  ComponentRegistry::Global()
      .Register<P>("ParticleSystem")
      .Field("Duration", &P::Duration)
      .Field("Loop", &P::Loop)
      .Field("StartDelay", &P::StartDelay)
      .Field("Rate", &P::Rate)
      .Field("Bursts", &P::Bursts)
      .Field("MaxParticles", &P::MaxParticles)
      .Field("Lifetime", &P::Lifetime)
      .Field("Speed", &P::Speed)
      .Field("StartSize", &P::StartSize)
      .Field("Sizes", &P::Sizes)
      .Field("Colors", &P::Colors)
      .Field("Gravity", &P::Gravity)
      .Field("Drag", &P::Drag)
      .Field("Velocity", &P::Velocity)
      .Field("OrbitSpeed", &P::OrbitSpeed)
      .Field("Spin", &P::Spin)
      .Field("RandomRotation", &P::RandomRotation)
      .Field("Shape", Named(&P::Shape, {{"point", P::ShapeKind::Point},
                                        {"sphere", P::ShapeKind::Sphere},
                                        {"hemisphere", P::ShapeKind::Hemisphere},
                                        {"circle", P::ShapeKind::Circle},
                                        {"cone", P::ShapeKind::Cone}}))
      .Field("Radius", &P::Radius)
      .Field("ConeAngle", &P::ConeAngle)
      .Field("Blend", Named(&P::Blend, {{"alpha", P::BlendMode::Alpha}, {"additive", P::BlendMode::Additive}}))
      .Field("Sprite", Named(&P::Sprite, {{"soft", P::SpriteKind::Soft},
                                          {"ring", P::SpriteKind::Ring},
                                          {"spark", P::SpriteKind::Spark},
                                          {"star", P::SpriteKind::Star},
                                          {"slash", P::SpriteKind::Slash},
                                          {"square", P::SpriteKind::Square}}))
      .Field("Align", Named(&P::Align, {{"billboard", P::AlignMode::Billboard},
                                        {"horizontal", P::AlignMode::Horizontal},
                                        {"stretched", P::AlignMode::Stretched}}))
      .Field("Stretch", &P::Stretch)
      .Field("WorldSpace", &P::WorldSpace)
      .Field("PlayOnEnable", &P::PlayOnEnable);
}

}  // namespace engine
