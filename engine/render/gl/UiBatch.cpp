/*
 * Collects textured, coloured triangles on the CPU and turns them into GL draws. Begin empties the
 * lists; SetPage and Add then grow one vertex array plus a list of segments marking where the
 * atlas page changes. End uploads the array once and draws each non-empty segment with its page
 * bound. A segment stores just its first vertex and ends where the next one starts, so segments
 * must stay in vertex order. Begin, SetPage and Add make no GL calls, while Init and a non-empty
 * End need a current context.
 */
#include "engine/render/gl/UiBatch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/render/gl/TextureAtlas.h"

namespace engine::gl {

namespace {

// Pixels become clip coordinates with the origin at the bottom left: on a screen 1080 wide, x =
// 270 gives 270 / 1080 * 2 - 1 = -0.5.
const char* kVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aGrey;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out float vGrey;
void main() {
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
  vUv = aUv;
  vColor = aColor;
  vGrey = aGrey;
}
)";

const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vGrey;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
  vec4 c = texture(uTex, vUv) * vColor;
  // A greyed-out control reads grey whatever its tint.
  if (vGrey > 0.5) c.rgb = vec3(dot(c.rgb, vec3(0.299, 0.587, 0.114)));
  fragColor = c;
}
)";

// Clamping comes first because a value above 1 would wrap in the cast; 1.5 gives 255 and 0.5 gives
// 128.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

}  // namespace

UiBatch::~UiBatch() {
  // A zero name was never created or was dropped by Forget, so no GL call is made for it.
  if (_vbo) glDeleteBuffers(1, &_vbo);
  if (_vao) glDeleteVertexArrays(1, &_vao);
}

bool UiBatch::Init(std::string* error) {
  if (!_program.Build("ui", kVertex, kFragment, error)) return false;
  glGenVertexArrays(1, &_vao);
  glGenBuffers(1, &_vbo);
  glBindVertexArray(_vao);
  glBindBuffer(GL_ARRAY_BUFFER, _vbo);
  const GLsizei stride = sizeof(Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  // GL_TRUE normalises the four bytes, so 255 reaches the shader as 1.0.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex, r)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, grey)));
  glBindVertexArray(0);
  return true;
}

UiBatch::Vertex UiBatch::Make(Vec2 p, Vec2 uv, Color c, bool grey) {
  return {p.x, p.y, uv.x, uv.y, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a), grey ? 1.f : 0.f};
}

void UiBatch::Begin(int screenW, int screenH) {
  // At least one pixel, because the vertex shader divides by the screen size.
  _screenW = std::max(screenW, 1);
  _screenH = std::max(screenH, 1);
  _vertices.clear();
  _segments.clear();
  // End returns early on an empty frame, so the count has to be cleared here or the last frame's
  // would remain.
  _triangles = 0;
}

void UiBatch::SetPage(int page) {
  if (!_segments.empty() && _segments.back().page == page) return;
  if (!_segments.empty() && _segments.back().first == _vertices.size()) {
    _segments.back().page = page;  // nothing was added on the previous page
    return;
  }
  _segments.push_back({page, _vertices.size()});
}

void UiBatch::Add(const Vertex& a, const Vertex& b, const Vertex& c) {
  // Triangles added before any SetPage belong to page 0.
  if (_segments.empty()) _segments.push_back({0, 0});
  _vertices.push_back(a);
  _vertices.push_back(b);
  _vertices.push_back(c);
}

int UiBatch::End(TextureAtlas& atlas) {
  if (_vertices.empty()) return 0;
  _program.Use();
  glUniform2f(_program.Uniform("uScreen"), float(_screenW), float(_screenH));
  glUniform1i(_program.Uniform("uTex"), 0);
  glBindVertexArray(_vao);
  // The vertex array object does not record this binding, and the uploads below go to whatever
  // buffer is bound.
  glBindBuffer(GL_ARRAY_BUFFER, _vbo);
  // Orphan and refill: the driver need not wait for last frame's draw to finish reading the buffer.
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_vertices.size() * sizeof(Vertex)), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(_vertices.size() * sizeof(Vertex)), _vertices.data());
  int calls = 0;
  for (size_t i = 0; i < _segments.size(); ++i) {
    size_t first = _segments[i].first;
    // With segments starting at 0 and 6 and 15 vertices in all, the draws take 6 and 9 vertices.
    size_t last = i + 1 < _segments.size() ? _segments[i + 1].first : _vertices.size();
    // A SetPage with no triangles after it leaves an empty last segment, which must not count as a
    // call.
    if (last <= first) continue;
    atlas.PageTexture(_segments[i].page).Bind(0);
    glDrawArrays(GL_TRIANGLES, GLint(first), GLsizei(last - first));
    ++calls;
  }
  glBindVertexArray(0);
  _triangles = int(_vertices.size() / 3);
  return calls;
}

}  // namespace engine::gl
