/*
 * Draws particles as instanced quads that the vertex shader places and the fragment shader shapes.
 * Init records the shared corner quad and the per-instance attributes in a vertex array. Draw
 * rebuilds the frame for the camera's position, uploads all instances at once, then aims the
 * attributes at each batch's slice and draws it. GL names are deleted by the destructor unless
 * Forget has zeroed them first.
 */
#include "engine/render/gl/ParticleRenderer.h"

#include <cstddef>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/model/Camera.h"
#include "engine/render/model/Mat4.h"

namespace engine::gl {

namespace {

// uAlign picks the quad's plane: below 0.5 facing the camera, below 1.5 flat on the ground,
// otherwise stretched along iRotAxis.yzw. The stretched case uses the unrotated corner, so
// rotation has no effect there. With size 0.2 and axis length 1, corner y = 1 gives 0.6 - 0.5 =
// 0.1 ahead of the particle, and y = -1 gives -0.6 - 0.5, or 1.1 behind it. A near-zero axis falls
// back to the camera's up.
const char* kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPosSize;
layout(location = 2) in vec4 iRotAxis;
layout(location = 3) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
uniform vec3 uCamForward;
uniform float uAlign;
out vec2 vUv;
out vec4 vColor;
void main() {
  vec3 pos = iPosSize.xyz;
  float half_ = iPosSize.w * 0.5;
  float c = cos(iRotAxis.x);
  float s = sin(iRotAxis.x);
  vec2 r = vec2(aCorner.x * c - aCorner.y * s, aCorner.x * s + aCorner.y * c);
  vec3 world;
  if (uAlign < 0.5) {
    world = pos + (uCamRight * r.x + uCamUp * r.y) * half_;
  } else if (uAlign < 1.5) {
    // Flat on the ground, just above it so it does not fight the floor.
    world = pos + vec3(r.x, 0.0, r.y) * half_ + vec3(0.0, 0.02, 0.0);
  } else {
    // Along the velocity, trailing behind the particle.
    vec3 axis = iRotAxis.yzw;
    float len = length(axis);
    vec3 dir = len > 1e-5 ? axis / len : uCamUp;
    vec3 side = cross(dir, uCamForward);
    side = length(side) > 1e-4 ? normalize(side) : uCamRight;
    world = pos + side * aCorner.x * half_ + dir * (aCorner.y * (len * 0.5 + half_) - len * 0.5);
  }
  vUv = aCorner;
  vColor = iColor;
  gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Sprites are shaped here, so particles need no texture: 0 soft disc, 1 ring, 2 spark, 3 star, 4 slash, 5 square.
const char* kParticleFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform float uSprite;
out vec4 fragColor;
void main() {
  float d = length(vUv);
  int sprite = int(uSprite + 0.5);
  float a;
  if (sprite == 0) {
    float f = 1.0 - smoothstep(0.0, 1.0, d);
    a = f * f;
  } else if (sprite == 1) {
    a = 1.0 - smoothstep(0.0, 0.16, abs(d - 0.8));
  } else if (sprite == 2) {
    a = (1.0 - smoothstep(0.1, 1.0, abs(vUv.x))) * (1.0 - smoothstep(0.4, 1.0, abs(vUv.y)));
  } else if (sprite == 3) {
    float rays = max(0.0, 1.0 - abs(vUv.x) * 7.0) + max(0.0, 1.0 - abs(vUv.y) * 7.0);
    float core = 1.0 - smoothstep(0.0, 0.35, d);
    a = clamp(rays * (1.0 - d) + core, 0.0, 1.0);
  } else if (sprite == 4) {
    // A crescent: a disc with an offset disc cut away, thinning to its tips.
    float outer = 1.0 - smoothstep(0.9, 1.0, d);
    float inner = smoothstep(0.72, 0.82, length(vUv - vec2(0.0, -0.3)));
    a = outer * inner * (1.0 - smoothstep(0.5, 1.0, abs(vUv.x)) * 0.6);
  } else {
    a = 1.0;
  }
  a *= vColor.a;
  if (a < 0.004) discard;
  fragColor = vec4(vColor.rgb, a);
}
)";

}  // namespace

// Needs the context current if any name is still non-zero.
ParticleRenderer::~ParticleRenderer() {
  if (_corners) glDeleteBuffers(1, &_corners);
  if (_instances) glDeleteBuffers(1, &_instances);
  if (_vao) glDeleteVertexArrays(1, &_vao);
}

void ParticleRenderer::Forget() {
  _vao = _corners = _instances = 0;
  _program.Forget();
}

bool ParticleRenderer::Init(std::string* error) {
  if (!_program.Build("particles", kParticleVertex, kParticleFragment, error)) return false;
  glGenVertexArrays(1, &_vao);
  glGenBuffers(1, &_corners);
  glGenBuffers(1, &_instances);
  glBindVertexArray(_vao);
  glBindBuffer(GL_ARRAY_BUFFER, _corners);
  // Ordered for a triangle strip: bottom left, bottom right, top left, top right, so four vertices
  // make the two triangles.
  const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, _instances);
  for (GLuint a = 1; a <= 3; ++a) {
    glEnableVertexAttribArray(a);
    // A divisor of 1 advances these attributes once per particle, while the corner attribute
    // advances per vertex. Their pointers are left to Draw, because each batch starts at a
    // different offset.
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  return true;
}

int ParticleRenderer::Draw(Engine& engine, const Camera& camera, int width, int height) {
  const Transform& eye = camera.GetTransform();
  _frame.Build(engine, eye.Position());
  // Returns before any GL state is touched, so the restoring code at the end is not needed on this
  // path.
  if (_frame.Draws().empty() || !_program.Valid()) return 0;

  const auto& instances = _frame.Instances();
  glBindVertexArray(_vao);
  glBindBuffer(GL_ARRAY_BUFFER, _instances);
  const auto bytes = static_cast<GLsizeiptr>(instances.size() * sizeof(ParticleInstance));
  glBufferData(GL_ARRAY_BUFFER, bytes, instances.data(), GL_STREAM_DRAW);

  const Mat4 viewProj = camera.ProjectionMatrix(float(width) / float(height)) * camera.ViewMatrix();
  _program.Use();
  glUniformMatrix4fv(_program.Uniform("uViewProj"), 1, GL_FALSE, viewProj.Data());
  const Vec3 right = eye.Right(), up = eye.Up(), forward = eye.Forward();
  glUniform3f(_program.Uniform("uCamRight"), right.x, right.y, right.z);
  glUniform3f(_program.Uniform("uCamUp"), up.x, up.y, up.z);
  glUniform3f(_program.Uniform("uCamForward"), forward.x, forward.y, forward.z);
  const GLint align = _program.Uniform("uAlign");
  const GLint sprite = _program.Uniform("uSprite");

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Particles are tested against the scene's depth but leave it unchanged; otherwise a nearer
  // sprite's transparent parts would hide those drawn after it.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  const GLsizei stride = sizeof(ParticleInstance);
  int calls = 0;
  for (const ParticleFrame::Draw& d : _frame.Draws()) {
    // The draw call takes no first instance, so the batch's start goes into the attribute
    // pointers: first = 100 begins 100 whole instances into the buffer.
    const size_t base = d.first * sizeof(ParticleInstance);
    auto at = [base](size_t field) { return reinterpret_cast<void*>(base + field); };
    // Reads four consecutive floats starting at x, so the field order and packing of
    // ParticleInstance must match the shader's inputs.
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(ParticleInstance, x)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(ParticleInstance, rotation)));
    // Colour bytes are normalised: 255 arrives as 1.0 and 128 as about 0.5.
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(ParticleInstance, r)));
    if (d.blend == ParticleSystem::BlendMode::Additive) {
      // Adds light without dimming what is behind, and leaves destination alpha alone. Colour 0.8
      // at alpha 0.5 over 0.3 gives 0.7 here, against 0.55 with the blend below.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    } else {
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    // The enum values are passed as numbers and compared in the shaders, so reordering either enum
    // changes what is drawn.
    glUniform1f(align, static_cast<float>(d.align));
    glUniform1f(sprite, static_cast<float>(d.sprite));
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(d.count));
    ++calls;
  }
  // Puts back alpha blending, depth writes and GL's default depth test for later passes. Depth
  // testing and blending stay enabled, and culling stays off.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  glBindVertexArray(0);
  return calls;
}

}  // namespace engine::gl
