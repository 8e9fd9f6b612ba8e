#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/gl/ShaderProgram.h"

namespace engine::gl {

class TextureAtlas;

// Collects the UI's triangles in screen pixels and draws them in as few calls as the textures allow: a call ends
// only where the atlas page changes (sprites and glyphs share pages, so a typical frame is one call). The whole
// frame is collected before anything is drawn, so glyphs rendered while building it are uploaded first.
// Greyed-out pictures are a per-vertex flag rather than another material, so they do not break the batch.
class UiBatch {
 public:
  struct Vertex {
    float x, y, u, v;
    uint8_t r, g, b, a;
    float grey;
  };

  UiBatch() = default;
  ~UiBatch();
  UiBatch(const UiBatch&) = delete;
  UiBatch& operator=(const UiBatch&) = delete;

  bool Init(std::string* error);
  void Begin(int screenW, int screenH);
  void SetPage(int page);
  void Add(const Vertex& a, const Vertex& b, const Vertex& c);
  // Uploads what the atlas gained and draws everything queued; returns the number of draw calls made.
  int End(TextureAtlas& atlas);

  static Vertex Make(Vec2 p, Vec2 uv, Color c, bool grey);

  int Triangles() const { return _triangles; }
  // Lets go of the GL names without deleting them (the context is gone).
  void Forget() {
    _vao = _vbo = 0;
    _program.Forget();
  }

 private:
  ShaderProgram _program;
  GLuint _vao = 0, _vbo = 0;
  struct Segment {
    int page;
    size_t first;
  };
  std::vector<Segment> _segments;
  std::vector<Vertex> _vertices;
  int _screenW = 1, _screenH = 1;
  int _triangles = 0;
};

}  // namespace engine::gl
