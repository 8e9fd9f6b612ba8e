#include "engine/render/gl/SceneRenderer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/model/Camera.h"
#include "engine/render/model/ImageEffect.h"
#include "engine/render/model/Light.h"
#include "engine/render/model/Material.h"
#include "engine/render/model/MeshFilter.h"
#include "engine/render/model/MeshRenderer.h"
#include "engine/render/model/SkinnedMeshRenderer.h"

namespace engine::gl {

namespace {

const char* kSceneVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aExtra;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vExtra;
void main() {
  vWorld = aPos;
  vNormal = aNormal;
  vColor = aColor;
  vExtra = aExtra;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kSceneFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec4 vExtra;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
out vec4 fragColor;
void main() {
  int kind = int(vExtra.w + 0.5);
  if (kind == 0) {
    // Faces are lit on the side the camera sees (thin walls and fans have no back faces of their own).
    vec3 n = normalize(vNormal);
    if (dot(n, vWorld - uCameraPos) > 0.0) n = -n;
    float ndl = max(dot(n, -uLightDir), 0.0);
    fragColor = vec4(vColor.rgb * (uAmbient + uLightColor * ndl), vColor.a);
  } else if (kind == 1) {
    fragColor = vColor;
  } else {
    // A fan on the ground, always see-through (the game recolours cones with opaque colours): lighter near the
    // owner, fading out at the rim.
    float d = length(vWorld.xz - vExtra.xy) / max(vExtra.z, 0.0001);
    float a = 0.45 * vColor.a * mix(0.6, 1.0, clamp(d, 0.0, 1.0)) * (1.0 - smoothstep(0.85, 1.0, d));
    fragColor = vec4(vColor.rgb, a);
  }
}
)";

const char* kQuadVertex = R"(
layout(location = 0) in vec2 aPos;
out vec2 vUv;
void main() {
  vUv = aPos * 0.5 + 0.5;
  gl_Position = vec4(aPos, 0.0, 1.0);
}
)";

const char* kBlitFragment = R"(
in vec2 vUv;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, vUv); }
)";

// Samples along the line to the centre; the blur grows from nothing inside _Radius to full over _FallOff.
const char* kRadialBlurFragment = R"(
in vec2 vUv;
uniform sampler2D _MainTex;
uniform float _Samples;
uniform float _EffectAmount;
uniform float _CenterX;
uniform float _CenterY;
uniform float _Radius;
uniform float _FallOff;
out vec4 fragColor;
void main() {
  vec2 c = vec2(_CenterX, _CenterY);
  vec2 dir = vUv - c;
  float mask = smoothstep(_Radius, _Radius + max(_FallOff, 0.0001), length(dir));
  int n = int(clamp(_Samples, 1.0, 32.0));
  vec4 sum = vec4(0.0);
  for (int i = 0; i < 32; ++i) {
    if (i >= n) break;
    sum += texture(_MainTex, c + dir * (1.0 - _EffectAmount * float(i) * mask));
  }
  fragColor = sum / float(n);
}
)";

uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

// A normal matrix without scale keeps unit normals unit: the square root per vertex can go.
bool KeepsLength(const Mat4& m) {
  for (int c = 0; c < 3; ++c) {
    const float l = m.At(0, c) * m.At(0, c) + m.At(1, c) * m.At(1, c) + m.At(2, c) * m.At(2, c);
    if (std::fabs(l - 1.f) > 1e-4f) return false;
  }
  return true;
}

std::string Normalized(const std::string& shader) {
  std::string out;
  for (unsigned char c : shader) {
    if (std::isalnum(c)) out.push_back(static_cast<char>(std::tolower(c)));
  }
  return out;
}

// Blob shadows are for actors and props; a floor or a wall would get a blot the size of a room.
constexpr float kMaxShadowRadius = 1.5f;

}  // namespace

SceneRenderer::~SceneRenderer() {
  if (_vbo) glDeleteBuffers(1, &_vbo);
  if (_vao) glDeleteVertexArrays(1, &_vao);
  if (_quadVbo) glDeleteBuffers(1, &_quadVbo);
  if (_quadVao) glDeleteVertexArrays(1, &_quadVao);
  for (Target& t : _targets) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.color) glDeleteTextures(1, &t.color);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
  }
}

void SceneRenderer::Forget() {
  _vao = _vbo = _quadVao = _quadVbo = 0;
  for (Target& t : _targets) t = {};
  _scene.Forget();
  _blit.Forget();
  _radialBlur.Forget();
}

bool SceneRenderer::Init(std::string* error) {
  if (!_scene.Build("scene", kSceneVertex, kSceneFragment, error) ||
      !_blit.Build("blit", kQuadVertex, kBlitFragment, error) ||
      !_radialBlur.Build("radial_blur", kQuadVertex, kRadialBlurFragment, error)) {
    return false;
  }
  glGenVertexArrays(1, &_vao);
  glGenBuffers(1, &_vbo);
  glBindVertexArray(_vao);
  glBindBuffer(GL_ARRAY_BUFFER, _vbo);
  const GLsizei stride = sizeof(Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, px)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, nx)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex, r)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, ox)));
  glGenVertexArrays(1, &_quadVao);
  glGenBuffers(1, &_quadVbo);
  glBindVertexArray(_quadVao);
  glBindBuffer(GL_ARRAY_BUFFER, _quadVbo);
  const float quad[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindVertexArray(0);
  return true;
}

Bounds SceneRenderer::AddRenderer(const Renderer& r, const Mesh& mesh, const Mat4& model, Streams& streams) {
  const Mat4 normalMat = model.Inverse().Transposed();
  return AddRenderer(r, mesh, &model, &normalMat, 1, streams);
}

Bounds SceneRenderer::AddRenderer(const Renderer& r, const Mesh& mesh, const Mat4* points, const Mat4* normals,
                                  size_t matrices, Streams& streams) {
  static const Material kDefault;
  const Material& m = r.DrawMaterial() ? *r.DrawMaterial() : kDefault;
  const std::string shader = Normalized(m.Shader);
  const bool cone = shader.find("cone") != std::string::npos || (m.HasProperty("_Radius") && m.HasProperty("_Origin"));
  const float alpha = std::clamp(m.GetFloat("_Alpha", 1.f), 0.f, 1.f);
  const Color tint = m.GetColor("_Color", Color::White());
  const bool seeThrough = !cone && m.HasProperty("_SeeThroughColor");
  const bool translucent = !cone && (alpha < 0.999f || m.RenderQueue >= Material::QUEUE_TRANSPARENT);
  float kind = cone ? 2.f : shader == "unlit" ? 1.f : 0.f;
  if (!cone && kind == 0.f && !shader.empty() && shader != "lit" && shader != "actor" &&
      _warnedShaders.insert(m.Shader).second) {
    Log::Error("renderer: shader \"" + m.Shader + "\" of material \"" + m.Name + "\" is unknown; drawn as \"lit\"");
  }
  const Vec4 origin = m.GetVector("_Origin");
  const float radius = m.GetFloat("_Radius", 1.f);

  Stream target = cone ? Stream::Cone : translucent ? Stream::Translucent : seeThrough ? Stream::Actor : Stream::Opaque;
  auto& out = streams[static_cast<size_t>(target)];
  const auto& verts = mesh.Vertices();
  const auto& tris = mesh.Triangles();
  const bool hasN = mesh.HasNormals(), hasC = mesh.HasColors();
  // A skinned vertex follows the matrix of its bone; one without a valid bone the last one (the renderer's own).
  const bool skinned = matrices > 1 && mesh.HasBoneIndices();
  const size_t fallback = matrices - 1;
  const size_t first = out.size();
  const float a = tint.a * (cone ? 1.f : alpha);
  // Colours repeat across a low-poly model's vertices: convert each run of one colour once.
  Color lastIn{-1, -1, -1, -1};
  uint8_t rgba[4] = {255, 255, 255, 255};
  auto convert = [&](const Color& c) {
    if (c == lastIn) return;
    lastIn = c;
    rgba[0] = Byte(c.r * tint.r);
    rgba[1] = Byte(c.g * tint.g);
    rgba[2] = Byte(c.b * tint.b);
    rgba[3] = Byte(c.a * a);
  };
  convert(Color::White());
  out.resize(first + tris.size());
  Vertex* dst = out.data() + first;
  _unitNormals.resize(matrices);
  for (size_t k = 0; k < matrices; ++k) _unitNormals[k] = KeepsLength(normals[k]);
  Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
  for (int idx : tris) {
    const size_t i = static_cast<size_t>(idx);
    size_t m = fallback;
    if (skinned) {
      const int b = mesh.BoneIndices()[i];
      if (b >= 0 && size_t(b) < fallback) m = size_t(b);
    }
    // Normals go through the inverse transpose, so squashed models still light correctly.
    const Vec3 p = points[m].MultiplyPoint3x4(verts[i]);
    Vec3 n = normals[m].MultiplyVector(hasN ? mesh.Normals()[i] : Vec3::Up());
    if (!_unitNormals[m]) n = n.Normalized();
    if (hasC) convert(mesh.Colors()[i]);
    *dst++ = {p.x, p.y, p.z, n.x, n.y, n.z, rgba[0], rgba[1], rgba[2], rgba[3], origin.x, origin.z, radius, kind};
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  if (translucent) {
    auto& depth = streams[static_cast<size_t>(Stream::TranslucentDepth)];
    depth.insert(depth.end(), out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
  }
  if (seeThrough) {
    const Color s = m.GetColor("_SeeThroughColor");
    auto& st = streams[static_cast<size_t>(Stream::SeeThrough)];
    for (size_t k = first; k < out.size(); ++k) {
      Vertex v = out[k];
      v.r = Byte(s.r);
      v.g = Byte(s.g);
      v.b = Byte(s.b);
      v.a = Byte(s.a * 0.8f);
      v.kind = 1.f;
      st.push_back(v);
    }
  }
  return tris.empty() ? Bounds{} : Bounds::FromMinMax(lo, hi);
}

void SceneRenderer::AddShadow(const Bounds& b) {
  const float radius = std::max(b.Extents.x, b.Extents.z) * 1.6f + 0.15f;
  if (std::max(b.Extents.x, b.Extents.z) > kMaxShadowRadius || !b.Center.IsFinite()) return;
  const Vec3 c{b.Center.x, b.Min().y + 0.02f, b.Center.z};
  auto& out = _streams[static_cast<size_t>(Stream::Shadow)];
  constexpr int kSegments = 16;
  auto vert = [&](Vec3 p, float a) { return Vertex{p.x, p.y, p.z, 0, 1, 0, 0, 0, 0, Byte(a), 0, 0, 0, 1.f}; };
  for (int i = 0; i < kSegments; ++i) {
    float a0 = 2.f * kPi * i / kSegments, a1 = 2.f * kPi * (i + 1) / kSegments;
    out.push_back(vert(c, 0.45f));
    out.push_back(vert(c + Vec3{std::cos(a0), 0, std::sin(a0)} * radius, 0.f));
    out.push_back(vert(c + Vec3{std::cos(a1), 0, std::sin(a1)} * radius, 0.f));
  }
}

void SceneRenderer::Collect(Engine& engine) {
  for (auto& s : _streams) s.clear();
  ++_frame;
  for (MeshRenderer* r : engine.FindObjectsOfType<MeshRenderer>()) {
    const Mesh* mesh = r->GetMeshToDraw();
    if (!mesh || mesh->TriangleCount() == 0) continue;
    const Transform& t = r->GetTransform();
    const Mat4 model = Mat4::TRS(t.Position(), t.Rotation(), t.LossyScale());
    const Material* material = r->DrawMaterial();
    const auto* filter = r->GetComponent<MeshFilter>();
    // Scenery does not move: its triangles are transformed once and copied while mesh, pose and material stay.
    Cached& c = _cache[r];
    c.frame = _frame;
    const bool hit = c.valid && filter && !c.mesh.expired() && c.mesh.lock() == filter->SharedMesh() &&
                     c.meshVersion == mesh->Version() && c.model == model.m && c.material == material &&
                     c.materialVersion == (material ? material->Version() : 0);
    if (!hit) {
      for (auto& s : c.streams) s.clear();
      AddRenderer(*r, *mesh, model, c.streams);
      c.valid = filter != nullptr;
      c.mesh = filter ? filter->SharedMesh() : nullptr;
      c.meshVersion = mesh->Version();
      c.model = model.m;
      c.material = material;
      c.materialVersion = material ? material->Version() : 0;
      c.bounds = r->WorldBounds();
    }
    for (size_t i = 0; i < c.streams.size(); ++i)
      _streams[i].insert(_streams[i].end(), c.streams[i].begin(), c.streams[i].end());
    if (r->CastShadows && _lightShadows) AddShadow(c.bounds);
  }
  // Renderers gone since the last frame take their copies with them.
  for (auto it = _cache.begin(); it != _cache.end();) {
    it = it->second.frame == _frame ? std::next(it) : _cache.erase(it);
  }
  for (SkinnedMeshRenderer* r : engine.FindObjectsOfType<SkinnedMeshRenderer>()) {
    const Mesh* mesh = r->SharedMesh().get();
    if (!mesh || mesh->TriangleCount() == 0) continue;
    // Posed straight into the stream, one matrix per bone: no baked copy of the mesh.
    r->GetBoneMatrices(_bonePoints, _boneNormals);
    Bounds b = AddRenderer(*r, *mesh, _bonePoints.data(), _boneNormals.data(), _bonePoints.size(), _streams);
    if (r->CastShadows && _lightShadows) AddShadow(b);
  }
}

void SceneRenderer::EnsureTarget(Target& t, int w, int h) {
  if (t.fbo && t.w == w && t.h == h) return;
  if (!t.fbo) {
    glGenFramebuffers(1, &t.fbo);
    glGenTextures(1, &t.color);
    glGenRenderbuffers(1, &t.depth);
  }
  t.w = w;
  t.h = h;
  glBindTexture(GL_TEXTURE_2D, t.color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
}

void SceneRenderer::Draw(Engine& engine, int width, int height, DrawStats& stats) {
  if (Light* light = Light::Main()) {
    _lightDir = light->Direction().Normalized();
    _lightColor = light->LightColor;
    _lightColor = {_lightColor.r * light->Intensity, _lightColor.g * light->Intensity, _lightColor.b * light->Intensity,
                   1.f};
    _ambient = light->AmbientColor;
    _lightShadows = light->Shadows;
  }
  std::vector<Camera*> cameras = engine.FindObjectsOfType<Camera>();
  std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->Depth < b->Depth; });
  if (cameras.empty()) return;
  Collect(engine);

  // Every stream in one upload; each is then one range of the buffer.
  std::vector<Vertex> all;
  for (auto& s : _streams) all.insert(all.end(), s.begin(), s.end());
  glBindVertexArray(_vao);
  glBindBuffer(GL_ARRAY_BUFFER, _vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(all.size() * sizeof(Vertex)), nullptr, GL_STREAM_DRAW);
  if (!all.empty()) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(all.size() * sizeof(Vertex)), all.data());
  stats.Triangles += int(all.size() / 3);

  bool first = true;
  for (Camera* cam : cameras) {
    cam->PixelSize = {float(width), float(height)};
    auto effects = ImageEffect::Collect(cam->GetGameObject());
    if (!effects.empty()) {
      EnsureTarget(_targets[0], width, height);
      glBindFramebuffer(GL_FRAMEBUFFER, _targets[0].fbo);
    } else {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glViewport(0, 0, width, height);
    const Color bg = cam->BackgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1.f);
    glDepthMask(GL_TRUE);
    glStencilMask(0xff);
    glClearStencil(0);
    // The first camera (or one drawing into its own texture) clears the picture; later ones only the depth.
    glClear((first || !effects.empty() ? GL_COLOR_BUFFER_BIT : 0) | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    first = false;
    int calls = DrawStreams(*cam, width, height);
    if (_extraPass) calls += _extraPass(*cam, width, height);
    stats.SceneDrawCalls += calls;
    stats.DrawCalls += calls;
    if (!effects.empty()) stats.DrawCalls += RunEffects(*cam, _targets[0].color, width, height, stats);
  }
  glBindVertexArray(0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

int SceneRenderer::DrawStream(Stream s) {
  size_t offset = 0;
  for (size_t i = 0; i < static_cast<size_t>(s); ++i) offset += _streams[i].size();
  const size_t count = _streams[static_cast<size_t>(s)].size();
  if (count == 0) return 0;
  glDrawArrays(GL_TRIANGLES, GLint(offset), GLsizei(count));
  return 1;
}

int SceneRenderer::DrawStreams(const Camera& camera, int width, int height) {
  const Mat4 viewProj = camera.ProjectionMatrix(float(width) / float(height)) * camera.ViewMatrix();
  _scene.Use();
  glUniformMatrix4fv(_scene.Uniform("uViewProj"), 1, GL_FALSE, viewProj.Data());
  glUniform3f(_scene.Uniform("uLightDir"), _lightDir.x, _lightDir.y, _lightDir.z);
  glUniform3f(_scene.Uniform("uLightColor"), _lightColor.r, _lightColor.g, _lightColor.b);
  glUniform3f(_scene.Uniform("uAmbient"), _ambient.r, _ambient.g, _ambient.b);
  const Vec3 eye = camera.GetTransform().Position();
  glUniform3f(_scene.Uniform("uCameraPos"), eye.x, eye.y, eye.z);
  glBindVertexArray(_vao);
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  int calls = 0;

  glDisable(GL_BLEND);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  calls += DrawStream(Stream::Opaque);

  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.f, -2.f);
  calls += DrawStream(Stream::Shadow);
  glDisable(GL_POLYGON_OFFSET_FILL);

  // Only scenery is in the depth buffer yet: what fails the normal test here is hidden behind it. The stencil lets
  // the first hidden surface at a pixel through and no other, so an actor's back faces do not darken its own
  // silhouette a second time.
  glDepthFunc(GL_GREATER);
  glEnable(GL_STENCIL_TEST);
  glStencilFunc(GL_EQUAL, 0, 0xff);
  glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
  calls += DrawStream(Stream::SeeThrough);
  glDisable(GL_STENCIL_TEST);

  glDisable(GL_BLEND);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  calls += DrawStream(Stream::Actor);

  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  calls += DrawStream(Stream::TranslucentDepth);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  glDepthFunc(GL_LEQUAL);
  calls += DrawStream(Stream::Translucent);

  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.f, -4.f);
  calls += DrawStream(Stream::Cone);
  glDisable(GL_POLYGON_OFFSET_FILL);

  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  return calls;
}

ShaderProgram* SceneRenderer::EffectProgram(const std::string& shader) {
  const std::string n = Normalized(shader);
  if (n == "radialblur") return &_radialBlur;
  if (n != "blit" && _warnedShaders.insert(shader).second) {
    Log::Error("image effect: shader \"" + shader + "\" is unknown; the image is copied unchanged");
  }
  return &_blit;
}

int SceneRenderer::RunEffects(const Camera& camera, GLuint sceneTexture, int width, int height, DrawStats& stats) {
  std::vector<const Material*> passes;
  for (ImageEffect* e : ImageEffect::Collect(camera.GetGameObject())) {
    if (const Material* m = e->OnRenderImage(camera, {float(width), float(height)})) passes.push_back(m);
  }
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(_quadVao);
  GLuint input = sceneTexture;
  int calls = 0;
  if (passes.empty()) passes.push_back(nullptr);  // nothing processed the image: copy it to the screen
  for (size_t i = 0; i < passes.size(); ++i) {
    const bool last = i + 1 == passes.size();
    Target& out = _targets[(i + 1) % 2];
    if (!last) EnsureTarget(out, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, last ? 0 : out.fbo);
    glViewport(0, 0, width, height);
    ShaderProgram* p = passes[i] ? EffectProgram(passes[i]->Shader) : &_blit;
    p->Use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, input);
    glUniform1i(p->Uniform("_MainTex"), 0);
    if (passes[i]) {
      for (const auto& [name, v] : passes[i]->Floats()) glUniform1f(p->Uniform(name.c_str()), v);
      for (const auto& [name, c] : passes[i]->Colors()) glUniform4f(p->Uniform(name.c_str()), c.r, c.g, c.b, c.a);
      for (const auto& [name, v] : passes[i]->Vectors()) glUniform4f(p->Uniform(name.c_str()), v.x, v.y, v.z, v.w);
    }
    glDrawArrays(GL_TRIANGLES, 0, 6);
    ++calls;
    ++stats.EffectPasses;
    input = out.color;
  }
  glBindVertexArray(_vao);
  return calls;
}

}  // namespace engine::gl
