#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/model/ParticleSystem.h"

namespace engine {

class Engine;

// The CPU half of drawing particles: every live particle of every active emitter as one instance array, and one
// draw per emitter that has particles (its range of the array and how to draw it), farthest emitter first so
// alpha-blended ones layer correctly. The GL drawer uploads the array once and issues one instanced call per draw.
class ParticleFrame {
 public:
  struct Draw {
    const ParticleSystem* emitter = nullptr;
    size_t first = 0;
    size_t count = 0;
    ParticleSystem::BlendMode blend = ParticleSystem::BlendMode::Additive;
    ParticleSystem::SpriteKind sprite = ParticleSystem::SpriteKind::Soft;
    ParticleSystem::AlignMode align = ParticleSystem::AlignMode::Billboard;
  };

  // Rebuilds the frame for a camera at `eye`.
  void Build(Engine& engine, Vec3 eye);

  const std::vector<Draw>& Draws() const { return _draws; }
  const std::vector<ParticleInstance>& Instances() const { return _instances; }

 private:
  std::vector<Draw> _draws;
  std::vector<ParticleInstance> _instances;
  std::vector<std::pair<float, ParticleSystem*>> _order;
};

}  // namespace engine
