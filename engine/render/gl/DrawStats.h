#pragma once

namespace engine::gl {

// What one frame cost the GPU driver, counted by the renderer.
struct DrawStats {
  int DrawCalls = 0;
  int Triangles = 0;
  int SceneDrawCalls = 0;
  int UiDrawCalls = 0;
  int EffectPasses = 0;
};

}  // namespace engine::gl
