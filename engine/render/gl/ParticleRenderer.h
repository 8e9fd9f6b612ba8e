#pragma once

#include <epoxy/gl.h>

#include <string>

#include "engine/render/gl/ShaderProgram.h"
#include "engine/render/model/ParticleFrame.h"

namespace engine {
class Camera;
class Engine;
}  // namespace engine

namespace engine::gl {

// Draws the particles of a frame over the scene a camera has drawn: one upload of every instance, then one
// instanced call per emitter, its sprite shaped in the fragment shader (no textures), depth-tested against the
// scene without writing depth, additive or alpha-blended as the emitter asks.
class ParticleRenderer {
 public:
  ParticleRenderer() = default;
  ~ParticleRenderer();
  ParticleRenderer(const ParticleRenderer&) = delete;
  ParticleRenderer& operator=(const ParticleRenderer&) = delete;

  bool Init(std::string* error);
  // Lets go of the GL names without deleting them (the context is gone).
  void Forget();
  // Builds and draws the particles for `camera` into the bound framebuffer; returns the draw calls made.
  int Draw(Engine& engine, const Camera& camera, int width, int height);

  const ParticleFrame& LastFrame() const { return _frame; }

 private:
  ShaderProgram _program;
  GLuint _vao = 0, _corners = 0, _instances = 0;
  ParticleFrame _frame;
};

}  // namespace engine::gl
