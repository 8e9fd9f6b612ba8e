/*
 * Draws a frame in two layers on the default framebuffer: the world, with particles hooked in as
 * the scene's extra pass, then the UI blended on top. Init builds the sub-renderers and sets the
 * flag that lets OnStage draw; Shutdown clears that flag before destroying them. SetViewport
 * supplies the size that both drawing and ReadPixels use.
 */
#include "engine/render/gl/GlRenderer.h"

#include <epoxy/gl.h>

#include <cstring>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/gl/ParticleRenderer.h"
#include "engine/render/gl/SceneRenderer.h"

namespace engine::gl {

GlRenderer::GlRenderer(Engine& engine) : _engine(engine) {}

GlRenderer::~GlRenderer() {
  // Without Shutdown the context is gone already: let go of the GL names instead of deleting them.
  _atlas.DropTextures();
  if (_ui) _ui->Batch().Forget();
  if (_scene) _scene->Forget();
  if (_particles) _particles->Forget();
}

bool GlRenderer::Init(std::string* error, const std::string& fontPath, int fontFace) {
  _atlas.DropTextures();
  _ui = std::make_unique<UiRenderer>(_atlas, _glyphs);
  _scene = std::make_unique<SceneRenderer>();
  _particles = std::make_unique<ParticleRenderer>();
  // Evaluation stops at the first failure, so later parts may never have been initialised;
  // Shutdown drops them all alike.
  if (!_ui->Init(error) || !_scene->Init(error) || !_particles->Init(error)) {
    Shutdown();
    return false;
  }
  _scene->SetExtraPass(
      [this](const Camera& camera, int width, int height) { return _particles->Draw(_engine, camera, width, height); });
  std::string fontError;
  // Without the font the game still draws (pictures, world); its texts are missing and the log says why.
  if (!_glyphs.Open(fontPath, fontFace, &fontError)) Log::Error(fontError);
  _ready = true;
  return true;
}

void GlRenderer::Shutdown() {
  _ready = false;
  _ui.reset();
  _scene.reset();
  _particles.reset();
  _atlas.ReleaseTextures();
}

void GlRenderer::SetViewport(int width, int height) {
  // Kept at 1 or more because the particle pass divides width by height for its projection.
  _width = width > 0 ? width : 1;
  _height = height > 0 ? height : 1;
}

void GlRenderer::OnStage(FrameStage stage) {
  if (stage == FrameStage::Draw && _ready) DrawFrame();
}

void GlRenderer::DrawFrame() {
  _stats = {};
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, _width, _height);
  // glClear obeys the scissor test and the depth mask, so state left by the previous frame could
  // leave parts of the buffers uncleared.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(Background.r, Background.g, Background.b, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  _scene->Draw(_engine, _width, _height, _stats);

  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  _stats.UiDrawCalls = _ui->Draw(_engine, _width, _height);
  _stats.DrawCalls += _stats.UiDrawCalls;
  _stats.Triangles += _ui->Triangles();
}

RgbaImage GlRenderer::ReadPixels() const {
  RgbaImage img(_width, _height);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, img.Pixels.data());
  // GL's first row is the bottom one.
  const size_t row = size_t(_width) * 4;
  std::vector<uint8_t> tmp(row);
  // Swaps rows from both ends towards the middle: with height 5, rows 0 and 4, then 1 and 3, while
  // row 2 stays put.
  for (int y = 0; y < _height / 2; ++y) {
    uint8_t* a = img.Pixels.data() + size_t(y) * row;
    uint8_t* b = img.Pixels.data() + size_t(_height - 1 - y) * row;
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
  for (size_t i = 3; i < img.Pixels.size(); i += 4) img.Pixels[i] = 255;  // the screen is opaque
  return img;
}

}  // namespace engine::gl
