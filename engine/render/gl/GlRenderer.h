#pragma once

#include <memory>
#include <string>

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"
#include "engine/render/gl/DrawStats.h"
#include "engine/render/gl/GlyphCache.h"
#include "engine/render/gl/RgbaImage.h"
#include "engine/render/gl/TextureAtlas.h"
#include "engine/render/gl/UiRenderer.h"

namespace engine {
class Engine;
}

namespace engine::gl {

class SceneRenderer;
class ParticleRenderer;

// Draws a frame at the draw stage into the current GL context's default framebuffer: the world through the active
// camera (with its image effects), then the UI canvases over it. The window (or a test) makes the context current,
// tells the renderer the drawable size and swaps buffers afterwards.
class GlRenderer : public EngineSystem {
 public:
  explicit GlRenderer(Engine& engine);
  ~GlRenderer() override;

  // Builds shaders and opens the UI font; needs a current context. False with the reason in `error`.
  bool Init(std::string* error, const std::string& fontPath = GlyphCache::kDefaultFont, int fontFace = 0);
  bool Ready() const { return _ready; }
  // Frees every GL object while the context is still current; the renderer then draws nothing until Init again.
  // The window calls it before its context goes, since the engine (which owns the renderer) outlives the window.
  void Shutdown();
  void SetViewport(int width, int height);
  int ViewportWidth() const { return _width; }
  int ViewportHeight() const { return _height; }

  void OnStage(FrameStage stage) override;
  void DrawFrame();
  const DrawStats& LastFrame() const { return _stats; }

  // The default framebuffer as it is now (call before the swap), top row first.
  RgbaImage ReadPixels() const;

  // Shown where no camera draws the world.
  Color Background{0.08f, 0.09f, 0.11f, 1.f};

  TextureAtlas& Atlas() { return _atlas; }
  GlyphCache& Glyphs() { return _glyphs; }
  SceneRenderer* Scene() { return _scene.get(); }
  UiRenderer* Ui() { return _ui.get(); }
  ParticleRenderer* Particles() { return _particles.get(); }

 private:
  Engine& _engine;
  TextureAtlas _atlas;
  GlyphCache _glyphs{_atlas};
  std::unique_ptr<UiRenderer> _ui;
  std::unique_ptr<SceneRenderer> _scene;
  std::unique_ptr<ParticleRenderer> _particles;
  DrawStats _stats;
  int _width = 1, _height = 1;
  bool _ready = false;
};

}  // namespace engine::gl
