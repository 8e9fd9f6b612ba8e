/*
 * Turns the enabled mesh and skinned renderers of a scene into a few OpenGL draw calls per camera.
 * Each frame Draw reads the light, has Collect refresh one cached entry per renderer, uploads the
 * matrix table, then draws the sorted streams for each camera and runs its image effects. Vertices
 * stay in model space and carry a row number into a matrix texture, so moving a renderer rewrites
 * a matrix and no vertices. Steady renderers share one lasting buffer; those that keep changing go
 * through a ring of fenced buffers. Init must succeed before Draw, with the GL context current.
 */
#include "engine/render/gl/SceneRenderer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/detail/StableSort.h"
#include "engine/render/model/Camera.h"
#include "engine/render/model/ImageEffect.h"
#include "engine/render/model/Light.h"
#include "engine/render/model/Material.h"
#include "engine/render/model/MeshFilter.h"
#include "engine/render/model/MeshRenderer.h"
#include "engine/render/model/SkinnedMeshRenderer.h"

namespace engine::gl {

namespace {

// Matrices per row of the matrix texture (three texels each).
constexpr int kMatricesPerRow = 256;
// The upper three rows of four; the last row of an affine matrix is 0 0 0 1, so the shader does
// without it.
constexpr int kFloatsPerMatrix = 12;
// Frames a renderer must stay unchanged before it moves from the dynamic ring into the lasting buffer.
constexpr uint64_t kSettleFrames = 30;
// A shadow thus takes 18 vertices (the centre and 17 rim points) and 48 indices.
constexpr int kShadowSegments = 16;

// Fetches the three texels of the vertex's matrix and transforms by three dot products. The 256
// here must equal kMatricesPerRow: matrix 300 lies at texel x = (300 % 256) × 3 = 132 in row 1.
// With uSeeThrough set, the vertex takes its silhouette colour and kind 1, so the same buffers
// draw the flat silhouette without a second program.
const char* kSceneVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aSeeThrough;
layout(location = 4) in vec4 aExtra;
layout(location = 5) in float aMatrix;
uniform mat4 uViewProj;
uniform highp sampler2D uMatrices;
uniform int uSeeThrough;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vExtra;
void main() {
  int m = int(aMatrix + 0.5);
  ivec2 at = ivec2((m % 256) * 3, m / 256);
  vec4 r0 = texelFetch(uMatrices, at, 0);
  vec4 r1 = texelFetch(uMatrices, at + ivec2(1, 0), 0);
  vec4 r2 = texelFetch(uMatrices, at + ivec2(2, 0), 0);
  vec4 p = vec4(aPos, 1.0);
  vWorld = vec3(dot(r0, p), dot(r1, p), dot(r2, p));
  // Normals go through the cofactors (the inverse transpose up to a factor the normalising takes out), so squashed
  // models still light correctly; a mirrored one's flip does not matter, the fragment faces the camera anyway.
  vec3 c0 = vec3(r0.x, r1.x, r2.x);
  vec3 c1 = vec3(r0.y, r1.y, r2.y);
  vec3 c2 = vec3(r0.z, r1.z, r2.z);
  vec3 n = mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1)) * aNormal;
  float len = length(n);
  vNormal = len > 0.0 ? n / len : n;
  if (uSeeThrough != 0) {
    vColor = aSeeThrough;
    vExtra = vec4(aExtra.xyz, 1.0);
  } else {
    vColor = aColor;
    vExtra = aExtra;
  }
  gl_Position = uViewProj * vec4(vWorld, 1.0);
}
)";

// The kind arrives in vExtra.w: 0 is lit, 1 is the plain vertex colour, anything higher is the
// ground fan. For the fan, vExtra.xy holds the world x and z of its origin and vExtra.z its
// radius, so d is 0 at the owner and 1 at the rim, where the alpha reaches zero.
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

// Positions already are clip coordinates; -1..1 maps to texture coordinates 0..1.
const char* kQuadVertex = R"(
layout(location = 0) in vec2 aPos;
out vec2 vUv;
void main() {
  vUv = aPos * 0.5 + 0.5;
  gl_Position = vec4(aPos, 0.0, 1.0);
}
)";

// Copies its input unchanged; also stands in for effect shaders that EffectProgram does not know.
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

// Clamps first, so tints brighter than 1 cannot wrap around, then rounds to nearest: 0.45 gives
// 114.75 + 0.5, cut to 115.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

// Keeps letters and digits only, in lower case, so "Radial Blur" and "radial_blur" both match
// "radialblur".
std::string Normalized(const std::string& shader) {
  std::string out;
  // The character must be unsigned here: isalnum and tolower are undefined for negative values
  // other than EOF.
  for (unsigned char c : shader) {
    if (std::isalnum(c)) out.push_back(static_cast<char>(std::tolower(c)));
  }
  return out;
}

// Blob shadows are for actors and props; a floor or a wall would get a blot the size of a room.
constexpr float kMaxShadowRadius = 1.5f;

// a × b for two affine matrices: the general product's sums in the same order, without the terms that are zero.
Mat4 AffineProduct(const Mat4& a, const Mat4& b) {
  // The loops fill only three rows; the bottom one stays as Mat4's default constructor leaves it.
  Mat4 r;
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      r.At(row, col) = a.At(row, 0) * b.At(0, col) + a.At(row, 1) * b.At(1, col) + a.At(row, 2) * b.At(2, col);
    }
    // The bottom row of b is 0 0 0 1, so the translation of a is added with factor 1.
    r.At(row, 3) = a.At(row, 0) * b.At(0, 3) + a.At(row, 1) * b.At(1, 3) + a.At(row, 2) * b.At(2, 3) + a.At(row, 3);
  }
  return r;
}

// Local-to-world of a transform, each ancestor's matrix computed once for all the bones below it.
Mat4 WorldMatrix(const Transform& t, std::vector<std::pair<const Transform*, Mat4>>& known) {
  // A linear search by address. The list holds poses of one moment, so it has to be emptied before
  // transforms may have moved; PoseSkinned does that for each renderer.
  for (const auto& [tr, m] : known) {
    if (tr == &t) return m;
  }
  Mat4 local = Mat4::TRS(t.LocalPosition(), t.LocalRotation(), t.LocalScale());
  // Recurses up to the root or the first known ancestor. Parents enter the list before their
  // children, so a second bone of the same limb stops at the shared parent.
  Mat4 world = t.Parent() ? AffineProduct(WorldMatrix(*t.Parent(), known), local) : local;
  known.emplace_back(&t, world);
  return world;
}

// Compares ownership, not addresses: a new mesh allocated where a freed one lay has another
// control block and counts as different. The expired check also rules out two empty pointers,
// which would otherwise compare as equal.
bool SameMesh(const std::weak_ptr<Mesh>& kept, const std::shared_ptr<Mesh>& now) {
  return !kept.owner_before(now) && !now.owner_before(kept) && !kept.expired();
}

}  // namespace

// Needs the context that created the objects to be current. Names that are zero, as after Forget,
// are passed over.
SceneRenderer::~SceneRenderer() {
  if (_vbo) glDeleteBuffers(1, &_vbo);
  if (_ibo) glDeleteBuffers(1, &_ibo);
  if (_vao) glDeleteVertexArrays(1, &_vao);
  for (Dynamic& d : _ring) {
    if (d.fence) glDeleteSync(d.fence);
    if (d.vbo) glDeleteBuffers(1, &d.vbo);
    if (d.ibo) glDeleteBuffers(1, &d.ibo);
    if (d.vao) glDeleteVertexArrays(1, &d.vao);
  }
  if (_matrixTexture) glDeleteTextures(1, &_matrixTexture);
  if (_quadVbo) glDeleteBuffers(1, &_quadVbo);
  if (_quadVao) glDeleteVertexArrays(1, &_quadVao);
  for (Target& t : _targets) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.color) glDeleteTextures(1, &t.color);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
  }
}

// Drops the GL names of the buffers, arrays and textures without deleting them, for when the
// context that owned them no longer exists. The destructor then finds nothing to delete.
void SceneRenderer::Forget() {
  _vao = _vbo = _ibo = _quadVao = _quadVbo = _matrixTexture = 0;
  for (Dynamic& d : _ring) d = {};
  for (Target& t : _targets) t = {};
  _scene.Forget();
  _blit.Forget();
  _radialBlur.Forget();
}

// The vertex array records the index buffer binding and, per attribute, the vertex buffer bound at
// that moment. Growing a buffer later with glBufferData keeps its name, so this need not be
// repeated.
void SceneRenderer::SetUpVertexArray(GLuint vao, GLuint vbo, GLuint ibo) {
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  const GLsizei stride = sizeof(Vertex);
  // With a buffer bound, GL reads the pointer argument as a byte offset into that buffer.
  auto at = [](size_t offset) { return reinterpret_cast<void*>(offset); };
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, px)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, nx)));
  glEnableVertexAttribArray(2);
  // Normalised, so bytes 0 to 255 reach the shader as 0 to 1.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(Vertex, r)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(Vertex, sr)));
  glEnableVertexAttribArray(4);
  // Reads four floats in a row starting at ox: origin x, origin z, radius and kind, which
  // therefore must stay adjacent in Vertex.
  glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, ox)));
  glEnableVertexAttribArray(5);
  // The matrix number travels as a float, which is exact for whole numbers up to 2^24; the shader
  // adds 0.5 before truncating.
  glVertexAttribPointer(5, 1, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, matrix)));
}

// Builds the programs first, so a shader failure returns before any buffer or texture has been
// made.
bool SceneRenderer::Init(std::string* error) {
  if (!_scene.Build("scene", kSceneVertex, kSceneFragment, error) ||
      !_blit.Build("blit", kQuadVertex, kBlitFragment, error) ||
      !_radialBlur.Build("radial_blur", kQuadVertex, kRadialBlurFragment, error)) {
    return false;
  }
  glGenVertexArrays(1, &_vao);
  glGenBuffers(1, &_vbo);
  glGenBuffers(1, &_ibo);
  SetUpVertexArray(_vao, _vbo, _ibo);
  for (Dynamic& d : _ring) {
    glGenVertexArrays(1, &d.vao);
    glGenBuffers(1, &d.vbo);
    glGenBuffers(1, &d.ibo);
    SetUpVertexArray(d.vao, d.vbo, d.ibo);
  }
  // Unbound so that later buffer bindings do not change the last array set up.
  glBindVertexArray(0);

  // Row 0 of the matrix table is the identity, for what is written in world space (the shadows).
  _matrices.assign(size_t(kMatricesPerRow) * kFloatsPerMatrix, 0.f);
  SetMatrix(0, Mat4::Identity());
  glGenTextures(1, &_matrixTexture);
  glBindTexture(GL_TEXTURE_2D, _matrixTexture);
  // Without mipmaps the default minifying filter would leave the texture incomplete, and 32-bit
  // float texels are not filterable everywhere; nearest avoids both.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // No storage yet: the first UploadMatrices sees more rows than this, allocates them and sends
  // the whole table.
  _matrixTextureRows = 0;

  glGenVertexArrays(1, &_quadVao);
  glGenBuffers(1, &_quadVbo);
  glBindVertexArray(_quadVao);
  glBindBuffer(GL_ARRAY_BUFFER, _quadVbo);
  // Two triangles that cover the whole of clip space.
  const float quad[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindVertexArray(0);
  return true;
}

// Adds the lasting and the dynamic indices of a stream, as the last Collect left them; three
// indices make a triangle.
int SceneRenderer::StreamTriangles(Stream s) const {
  const size_t i = static_cast<size_t>(s);
  return int((_resident[i].count + _dynamic[i].count) / 3);
}

// Writes row by row, so each matrix row becomes one RGBA texel; matrix 5 starts at float 60. It
// changes only the CPU copy: the caller has to set _matricesDirty for it to reach the texture.
void SceneRenderer::SetMatrix(uint32_t row, const Mat4& m) {
  float* out = _matrices.data() + size_t(row) * kFloatsPerMatrix;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) *out++ = m.At(r, c);
  }
}

// Takes the first free range that is big enough, from its front, else extends the table. With {4,
// 3} free, a request for 2 returns 4 and leaves {6, 1}. The list stays sorted because a range only
// shrinks from its front.
uint32_t SceneRenderer::AllocateMatrices(uint32_t count) {
  for (auto it = _freeMatrices.begin(); it != _freeMatrices.end(); ++it) {
    if (it->second < count) continue;
    const uint32_t base = it->first;
    it->first += count;
    it->second -= count;
    if (it->second == 0) _freeMatrices.erase(it);
    return base;
  }
  const uint32_t base = _matrixRowsUsed;
  _matrixRowsUsed += count;
  // Rounded up to full texture rows, since UploadMatrices sends whole rows and would otherwise
  // read past the vector: 257 matrices in use need room for 512.
  const size_t rows = (size_t(_matrixRowsUsed) + kMatricesPerRow - 1) / kMatricesPerRow * kMatricesPerRow;
  if (_matrices.size() < rows * kFloatsPerMatrix) _matrices.resize(rows * kFloatsPerMatrix, 0.f);
  return base;
}

// Keeps the free list sorted by base, with no two ranges touching, which AllocateMatrices needs to
// find large runs. A count of zero, from an entry that holds no rows, does nothing.
void SceneRenderer::FreeMatrices(uint32_t base, uint32_t count) {
  if (count == 0) return;
  auto it = std::lower_bound(_freeMatrices.begin(), _freeMatrices.end(), std::pair{base, count});
  it = _freeMatrices.insert(it, {base, count});
  // Merge with the neighbours, and give the end of the table back.
  if (std::next(it) != _freeMatrices.end() && it->first + it->second == std::next(it)->first) {
    it->second += std::next(it)->second;
    _freeMatrices.erase(std::next(it));
  }
  // With {2, 3} and {8, 2} free, releasing 3 rows at 5 first joins the right neighbour to {5, 5},
  // then the left one to {2, 8}.
  if (it != _freeMatrices.begin() && std::prev(it)->first + std::prev(it)->second == it->first) {
    std::prev(it)->second += it->second;
    it = std::prev(_freeMatrices.erase(it));
  }
  // One check is enough: the merging above has already joined a free range lying just before this
  // one. In the example, with 10 rows in use, the count falls back to 2.
  if (it->first + it->second == _matrixRowsUsed) {
    _matrixRowsUsed = it->first;
    _freeMatrices.erase(it);
  }
}

// Gives back the matrix rows and takes the entry out of both buffers. Its old vertices stay in the
// lasting buffer until the next rebuild closes the gap, hence the dirty flag.
void SceneRenderer::Release(Entry& e) {
  FreeMatrices(e.matrixBase, e.matrixCount);
  e.matrixBase = e.matrixCount = 0;
  if (e.resident) _residentDirty = true;
  e.resident = false;
  e.dynamic = false;
}

// Boils a material down to what the vertices need plus the stream that decides when it is drawn. A
// null material is treated as a default one.
SceneRenderer::Look SceneRenderer::LookOf(const Material* material) {
  static const Material kDefault;
  const Material& m = material ? *material : kDefault;
  const std::string shader = Normalized(m.Shader);
  Look look;
  // Either the shader name or the pair of properties makes a cone. The cone test goes before the
  // others: a cone is neither see-through nor translucent, whatever else the material holds.
  const bool cone = shader.find("cone") != std::string::npos || (m.HasProperty("_Radius") && m.HasProperty("_Origin"));
  look.alpha = std::clamp(m.GetFloat("_Alpha", 1.f), 0.f, 1.f);
  look.tint = m.GetColor("_Color", Color::White());
  look.seeThrough = !cone && m.HasProperty("_SeeThroughColor");
  look.seeThroughColor = m.GetColor("_SeeThroughColor");
  // Decided by _Alpha and the render queue; the alpha of _Color plays no part in choosing the
  // stream.
  const bool translucent = !cone && (look.alpha < 0.999f || m.RenderQueue >= Material::QUEUE_TRANSPARENT);
  look.kind = cone ? 2.f : shader == "unlit" ? 1.f : 0.f;
  // The insert stands last in the condition, so only unknown names enter the set, and each is
  // logged the first time it turns up.
  if (!cone && look.kind == 0.f && !shader.empty() && shader != "lit" && shader != "actor" &&
      _warnedShaders.insert(m.Shader).second) {
    Log::Error("renderer: shader \"" + m.Shader + "\" of material \"" + m.Name + "\" is unknown; drawn as \"lit\"");
  }
  look.origin = m.GetVector("_Origin");
  look.radius = m.GetFloat("_Radius", 1.f);
  look.stream = cone              ? Stream::Cone
                : translucent     ? (look.seeThrough ? Stream::TranslucentSeeThrough : Stream::Translucent)
                : look.seeThrough ? Stream::Actor
                                  : Stream::Opaque;
  // Cones ignore _Alpha; the alpha of their tint still applies.
  if (cone) look.alpha = 1.f;
  return look;
}

// Fills one Vertex per mesh vertex, in model space or, for skinned meshes, in the space of the
// bone. The target needs room for all of them. It may be mapped, write-only memory, so this must
// never read back from it.
void SceneRenderer::WriteVertices(const Entry& e, const Mesh& mesh, const Look& look, Vertex* out) const {
  const auto& verts = mesh.Vertices();
  const bool hasN = mesh.HasNormals(), hasC = mesh.HasColors();
  // A skinned vertex follows the matrix of its bone; one without a valid bone the last one (the renderer's own).
  const bool skinned = e.skinned && mesh.HasBoneIndices();
  // Refresh has to have allocated the rows before this: with a count of zero the subtraction would
  // wrap around.
  const uint32_t fallback = e.matrixCount - 1;
  const float a = look.tint.a * look.alpha;
  // Colours repeat across a low-poly model's vertices: convert each run of one colour once.
  Color lastIn{-1, -1, -1, -1};
  uint8_t rgba[4] = {255, 255, 255, 255};
  // Applies tint and alpha, and skips the work while the input colour stays the same. The start
  // value of -1 matches no ordinary colour, so the first call does convert.
  auto convert = [&](const Color& c) {
    if (c == lastIn) return;
    lastIn = c;
    rgba[0] = Byte(c.r * look.tint.r);
    rgba[1] = Byte(c.g * look.tint.g);
    rgba[2] = Byte(c.b * look.tint.b);
    rgba[3] = Byte(c.a * a);
  };
  // For a mesh without colours this is the only conversion: every vertex gets the plain tint.
  convert(Color::White());
  const Color& s = look.seeThroughColor;
  // The silhouette is drawn at 80% of its colour's alpha, so full alpha becomes 204.
  const uint8_t see[4] = {Byte(s.r), Byte(s.g), Byte(s.b), Byte(s.a * 0.8f)};
  const Vec3 up = Vec3::Up();
  for (size_t i = 0; i < verts.size(); ++i) {
    uint32_t m = fallback;
    if (skinned) {
      const int b = mesh.BoneIndices()[i];
      // With three bones, rows 0 to 2 are theirs and row 3 is the renderer's own; an index of -1
      // or 7 falls back to row 3.
      if (b >= 0 && uint32_t(b) < fallback) m = uint32_t(b);
    }
    const Vec3& p = verts[i];
    const Vec3& n = hasN ? mesh.Normals()[i] : up;
    if (hasC) convert(mesh.Colors()[i]);
    out[i] = {p.x,
              p.y,
              p.z,
              n.x,
              n.y,
              n.z,
              rgba[0],
              rgba[1],
              rgba[2],
              rgba[3],
              see[0],
              see[1],
              see[2],
              see[3],
              look.origin.x,
              look.origin.z,
              look.radius,
              look.kind,
              float(e.matrixBase + m)};
  }
}

// Brings an entry up to date with its renderer's mesh and material, and decides whether it lives
// in the lasting or the dynamic buffer. It must run before PlaceMatrices or PoseSkinned, which
// write into the rows it allocates. A renderer that is not skinned must have a MeshFilter; Collect
// checks this first.
bool SceneRenderer::Refresh(Entry& e, const Renderer& r, const Mesh& mesh, bool skinned, int bones) {
  const Material* material = r.DrawMaterial();
  const uint64_t materialVersion = material ? material->Version() : 0;
  const auto& shared =
      skinned ? static_cast<const SkinnedMeshRenderer&>(r).SharedMesh() : r.GetComponent<MeshFilter>()->SharedMesh();
  if (e.owner.Get() != &r) {
    // A new renderer, or one at the address of a renderer that is gone.
    Release(e);
    e = Entry{};
    e.owner = const_cast<Renderer*>(&r);
  }
  // An entry in neither buffer has no vertices anywhere, so it must go on even when everything
  // else matches.
  const bool placed = e.resident || e.dynamic;
  if (placed && e.mesh == &mesh && SameMesh(e.meshOwner, shared) && e.meshVersion == mesh.Version() &&
      e.material == material && e.materialVersion == materialVersion && e.bones == bones) {
    return false;
  }

  const Look look = LookOf(material);
  // One row per bone plus a last one for the renderer's own transform.
  const uint32_t matrices = skinned ? uint32_t(bones) + 1 : 1;
  if (e.matrixCount != matrices) {
    FreeMatrices(e.matrixBase, e.matrixCount);
    e.matrixBase = AllocateMatrices(matrices);
    e.matrixCount = matrices;
    // The new rows hold no matrix of this renderer yet; this makes PlaceMatrices write one even if
    // the transform has not moved.
    e.hasModel = false;
  }
  // True when the previous change was in the last frame: changed in 10 and again in 11 is hot, in
  // 10 and 12 is not. It has to be worked out before changedFrame is overwritten. The placed test
  // keeps a brand-new entry from counting as hot in frame 1, where 0 + 1 >= 1 would hold.
  const bool hot = placed && e.changedFrame + 1 >= _frame;
  const uint32_t vertexCount = uint32_t(mesh.VertexCount());
  const uint32_t indexCount = uint32_t(mesh.Triangles().size());
  // Compares with the values of the last refresh, so it too must come before they are overwritten.
  // If it holds, the entry's slot, its indices and its stream range are all still right, and only
  // vertex contents need replacing.
  const bool sameShape = e.resident && e.vertexCount == vertexCount && e.indexCount == indexCount &&
                         e.stream == look.stream && e.mesh == &mesh && SameMesh(e.meshOwner, shared) &&
                         e.meshVersion == mesh.Version();
  e.skinned = skinned;
  e.mesh = &mesh;
  e.meshOwner = shared;
  e.meshVersion = mesh.Version();
  e.material = material;
  e.materialVersion = materialVersion;
  e.bones = bones;
  e.stream = look.stream;
  e.vertexCount = vertexCount;
  e.indexCount = indexCount;
  e.changedFrame = _frame;

  if (skinned) {
    // The distinct positions of each matrix: the posed model's box is theirs, without posing every vertex.
    e.hull.clear();
    const bool boned = mesh.HasBoneIndices();
    // Goes through the triangles, not the vertices, so vertices that no triangle uses cannot
    // stretch the box.
    for (int idx : mesh.Triangles()) {
      uint32_t m = uint32_t(bones);
      if (boned) {
        const int b = mesh.BoneIndices()[size_t(idx)];
        // The same fallback rule as in WriteVertices; if the two differed, the box would follow
        // another matrix than the drawn vertices.
        if (b >= 0 && b < bones) m = uint32_t(b);
      }
      e.hull.emplace_back(m, mesh.Vertices()[size_t(idx)]);
    }
    auto less = [](const auto& x, const auto& y) {
      return std::tie(x.first, x.second.x, x.second.y, x.second.z) <
             std::tie(y.first, y.second.x, y.second.y, y.second.z);
    };
    // std::unique drops only neighbouring duplicates, so equal points of one matrix have to be
    // brought together first.
    std::sort(e.hull.begin(), e.hull.end(), less);
    e.hull.erase(std::unique(e.hull.begin(), e.hull.end()), e.hull.end());
  }

  if (hot) {
    // Changing frame after frame: written into the dynamic ring each frame instead.
    if (e.resident) _residentDirty = true;
    e.resident = false;
    e.dynamic = true;
    // No CPU copy is kept while dynamic; Collect fills it again when the entry settles.
    e.vertices = {};
    return true;
  }
  // The CPU copy is kept because RebuildResident lays out the whole lasting buffer from these
  // copies.
  e.vertices.resize(vertexCount);
  WriteVertices(e, mesh, look, e.vertices.data());
  if (sameShape) {
    // Only colours or values changed: the lasting copy is rewritten where it is.
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(e.residentFirst * sizeof(Vertex)),
                    GLsizeiptr(vertexCount * sizeof(Vertex)), e.vertices.data());
  } else {
    // The place in the buffer is given out by RebuildResident, later in the same Collect.
    e.resident = true;
    _residentDirty = true;
  }
  // A dynamic entry that changes again after a quiet frame also ends up here and moves to the
  // lasting buffer at once.
  e.dynamic = false;
  return true;
}

// Writes the world matrix of every bone and the resulting bounds, each frame and without looking
// for changes, as bones can move while mesh and material stay as they are.
void SceneRenderer::PoseSkinned(Entry& e, const SkinnedMeshRenderer& r) {
  _boneScratch.clear();
  const uint32_t self = e.matrixCount - 1;
  std::vector<Mat4>& posed = _posed;
  posed.resize(e.matrixCount);
  for (uint32_t i = 0; i < e.matrixCount; ++i) {
    // The last row, and any bone that is null, takes the renderer's own transform.
    const Transform* b = i < self ? r.Bone(int(i)) : nullptr;
    posed[i] = WorldMatrix(b ? *b : r.GetTransform(), _boneScratch);
    SetMatrix(e.matrixBase + i, posed[i]);
  }
  // Starts inside out, so the first point replaces both corners.
  Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
  for (const auto& [m, v] : e.hull) {
    const Vec3 p = posed[m].MultiplyPoint3x4(v);
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  // With no points the corners would still be inside out, so an empty box is used.
  e.bounds = e.hull.empty() ? Bounds{} : Bounds::FromMinMax(lo, hi);
  _matricesDirty = true;
}

void SceneRenderer::PlaceMatrices(Entry& e, const Renderer& r) {
  const Transform& t = r.GetTransform();
  // Most renderers never move: their transform's version tells without building the matrix.
  if (e.hasModel && e.modelVersion == t.WorldVersion()) return;
  const Mat4 model = Mat4::TRS(t.Position(), t.Rotation(), t.LossyScale());
  // Stored before the comparison below, so a version that rose without changing the matrix costs
  // the rebuild only once.
  e.modelVersion = t.WorldVersion();
  // The same matrix as before: nothing to upload.
  if (e.hasModel && model.m == e.model.m) return;
  e.model = model;
  e.hasModel = true;
  e.bounds = r.WorldBounds();
  SetMatrix(e.matrixBase, model);
  _matricesDirty = true;
}

void SceneRenderer::AddShadow(const Bounds& b) {
  // The larger ground extent decides and the height does not count, so a tall, thin actor keeps
  // its shadow. A centre that is not finite would put broken vertices into the buffer.
  if (std::max(b.Extents.x, b.Extents.z) > kMaxShadowRadius || !b.Center.IsFinite()) return;
  _shadows.push_back(b);
}

// Builds the frame's draw data: refresh and place each renderer, drop entries not seen, settle
// quiet ones, then write the buffers. The order matters, as the two writers at the end go by the
// flags and streams set before them.
void SceneRenderer::Collect(Engine& engine) {
  ++_frame;
  _order.clear();
  _shadows.clear();
  const bool shadows = _lightShadows;
  for (MeshRenderer* r : engine.Enabled<MeshRenderer>()) {
    const auto* filter = r->GetComponent<MeshFilter>();
    const Mesh* mesh = filter ? filter->SharedMesh().get() : nullptr;
    // Passed over without a frame stamp, so an entry left from earlier frames is released below as
    // if its renderer were gone.
    if (!mesh || mesh->TriangleCount() == 0) continue;
    Entry& e = _entries[r];
    Refresh(e, *r, *mesh, false, 0);
    PlaceMatrices(e, *r);
    e.seenFrame = _frame;
    // A pointer into _entries, so the map must keep its elements in place while later renderers
    // are added.
    _order.push_back(&e);
    if (r->CastShadows && shadows) AddShadow(e.bounds);
  }
  for (SkinnedMeshRenderer* r : engine.Enabled<SkinnedMeshRenderer>()) {
    const Mesh* mesh = r->SharedMesh().get();
    if (!mesh || mesh->TriangleCount() == 0) continue;
    Entry& e = _entries[r];
    Refresh(e, *r, *mesh, true, r->BoneCount());
    PoseSkinned(e, *r);
    e.seenFrame = _frame;
    _order.push_back(&e);
    if (r->CastShadows && shadows) AddShadow(e.bounds);
  }
  // Renderers gone since the last frame take their copies with them.
  for (auto it = _entries.begin(); it != _entries.end();) {
    if (it->second.seenFrame == _frame) {
      ++it;
      continue;
    }
    // Must come before the erase, or the matrix rows would never return to the free list. Nothing
    // in _order points here, since it holds only entries stamped this frame.
    Release(it->second);
    it = _entries.erase(it);
  }
  // Dynamic renderers that have stayed the same long enough settle into the lasting buffer.
  _dynamicCount = 0;
  for (Entry* e : _order) {
    if (!e->dynamic) continue;
    // An entry last changed in frame 100 stays dynamic through 129 and settles in 130.
    if (_frame - e->changedFrame < kSettleFrames) {
      ++_dynamicCount;
      continue;
    }
    e->vertices.resize(e->vertexCount);
    // The mesh and material pointers were confirmed by Refresh in this same frame.
    WriteVertices(*e, *e->mesh, LookOf(e->material), e->vertices.data());
    e->dynamic = false;
    e->resident = true;
    _residentDirty = true;
  }
  // Has to happen before drawing: until then the lasting indices still include released entries
  // and lack new ones.
  if (_residentDirty) RebuildResident();
  WriteDynamic();
}

// Lays out the lasting buffer anew in two passes: count, then copy. Vertices follow the renderers'
// order, while indices are grouped by stream so that one draw call covers a whole stream.
void SceneRenderer::RebuildResident() {
  _residentDirty = false;
  uint32_t vertices = 0;
  std::array<uint32_t, kStreams> indices{};
  for (Entry* e : _order) {
    if (!e->resident) continue;
    e->residentFirst = vertices;
    vertices += e->vertexCount;
    indices[static_cast<size_t>(e->stream)] += e->indexCount;
  }
  _stageVertices.resize(vertices);
  uint32_t total = 0;
  for (size_t s = 0; s < kStreams; ++s) {
    // Running sums: counts of 300, 0 and 60 give the ranges {0, 300}, {300, 0} and {300, 60}.
    _resident[s] = {total, indices[s]};
    total += indices[s];
  }
  _stageIndices.resize(total);
  std::array<uint32_t, kStreams> cursor;
  for (size_t s = 0; s < kStreams; ++s) cursor[s] = _resident[s].first;
  for (Entry* e : _order) {
    if (!e->resident) continue;
    std::memcpy(_stageVertices.data() + e->residentFirst, e->vertices.data(), e->vertexCount * sizeof(Vertex));
    uint32_t* out = _stageIndices.data() + cursor[static_cast<size_t>(e->stream)];
    // Mesh indices start at zero; adding the entry's first vertex makes them fit the shared
    // buffer, as the draw calls pass no base vertex.
    for (int idx : e->mesh->Triangles()) *out++ = e->residentFirst + uint32_t(idx);
    cursor[static_cast<size_t>(e->stream)] += e->indexCount;
  }
  // Binding an index buffer changes whichever vertex array is bound, so none may be bound here.
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, _vbo);
  if (vertices > _vertexCapacity) {
    // Half as much again as needed, so slow growth does not reallocate every time: 2000 vertices
    // reserve 3000.
    _vertexCapacity = std::max<uint32_t>(vertices + vertices / 2, 1024);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_vertexCapacity * sizeof(Vertex)), nullptr, GL_STATIC_DRAW);
  }
  if (vertices) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vertices * sizeof(Vertex)), _stageVertices.data());
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
  if (total > _indexCapacity) {
    _indexCapacity = std::max<uint32_t>(total + total / 2, 4096);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(_indexCapacity * sizeof(uint32_t)), nullptr, GL_STATIC_DRAW);
  }
  if (total) glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(total * sizeof(uint32_t)), _stageIndices.data());
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// Writes the dynamic renderers and the shadows straight into the next ring slice, grouped by
// stream as in RebuildResident.
void SceneRenderer::WriteDynamic() {
  // Cleared first, so an early return leaves empty ranges and DrawPass does not draw last frame's
  // data.
  _dynamic = {};
  _sliceWritten = false;
  uint32_t vertices = 0;
  std::array<uint32_t, kStreams> indices{};
  for (Entry* e : _order) {
    if (!e->dynamic) continue;
    vertices += e->vertexCount;
    indices[static_cast<size_t>(e->stream)] += e->indexCount;
  }
  constexpr uint32_t kShadowVertices = kShadowSegments + 2, kShadowIndices = kShadowSegments * 3;
  vertices += uint32_t(_shadows.size()) * kShadowVertices;
  indices[static_cast<size_t>(Stream::Shadow)] += uint32_t(_shadows.size()) * kShadowIndices;
  uint32_t total = 0;
  for (size_t s = 0; s < kStreams; ++s) {
    _dynamic[s] = {total, indices[s]};
    total += indices[s];
  }
  // Nothing to write: the ring does not advance and Draw sets no fence.
  if (total == 0) return;

  // The next slice of the ring; the GPU has normally long finished the frame that last used it.
  _slice = (_slice + 1) % kRing;
  Dynamic& d = _ring[size_t(_slice)];
  if (d.fence) {
    // Waits up to one second; the flush bit sees to it that the fence has been sent to the GPU at
    // all.
    glClientWaitSync(d.fence, GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64(1000000000));
    glDeleteSync(d.fence);
    d.fence = nullptr;
  }
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, d.vbo);
  if (vertices > d.vertexCapacity) {
    d.vertexCapacity = std::max<uint32_t>(vertices + vertices / 2, 1024);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(d.vertexCapacity * sizeof(Vertex)), nullptr, GL_DYNAMIC_DRAW);
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.ibo);
  if (total > d.indexCapacity) {
    d.indexCapacity = std::max<uint32_t>(total + total / 2, 4096);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(d.indexCapacity * sizeof(uint32_t)), nullptr, GL_DYNAMIC_DRAW);
  }
  // Unsynchronised mapping skips the driver's own waiting, which the fence above replaces.
  // Invalidating discards the old contents, so everything drawn has to be written again.
  const GLbitfield access = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT | GL_MAP_UNSYNCHRONIZED_BIT;
  auto* vOut = static_cast<Vertex*>(
      vertices ? glMapBufferRange(GL_ARRAY_BUFFER, 0, GLsizeiptr(vertices * sizeof(Vertex)), access) : nullptr);
  auto* iOut = static_cast<uint32_t*>(
      glMapBufferRange(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(total * sizeof(uint32_t)), access));
  // Undoes whichever mapping worked and empties the ranges. _sliceWritten stays false, so no fence
  // is set either. The shadows are missing from the frame too.
  if ((vertices && !vOut) || !iOut) {
    Log::Error("renderer: a dynamic buffer could not be mapped; changing renderers are not drawn this frame");
    if (vOut) glUnmapBuffer(GL_ARRAY_BUFFER);
    if (iOut) glUnmapBuffer(GL_ELEMENT_ARRAY_BUFFER);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    _dynamic = {};
    return;
  }

  std::array<uint32_t, kStreams> cursor;
  for (size_t s = 0; s < kStreams; ++s) cursor[s] = _dynamic[s].first;
  uint32_t first = 0;
  for (Entry* e : _order) {
    if (!e->dynamic) continue;
    // Straight into the mapped buffer: no copy of a changing mesh is kept anywhere else.
    WriteVertices(*e, *e->mesh, LookOf(e->material), vOut + first);
    uint32_t* out = iOut + cursor[static_cast<size_t>(e->stream)];
    // Rebased onto the entry's first vertex in this slice.
    for (int idx : e->mesh->Triangles()) *out++ = first + uint32_t(idx);
    cursor[static_cast<size_t>(e->stream)] += e->indexCount;
    first += e->vertexCount;
  }
  // Blob shadows: a fan of a centre and a closed rim, in world space (matrix 0).
  static const auto rim = [] {
    // One point more than there are segments: the last repeats the first, so the fan closes
    // without wrapping an index.
    std::array<Vec3, kShadowSegments + 1> r;
    for (int i = 0; i <= kShadowSegments; ++i) {
      const float a = 2.f * kPi * i / kShadowSegments;
      r[size_t(i)] = {std::cos(a), 0, std::sin(a)};
    }
    return r;
  }();
  auto vert = [](Vec3 p, float a) {
    // Black with the given alpha, normal up, kind 1 so that no light applies, and matrix 0.
    return Vertex{p.x, p.y, p.z, 0, 1, 0, 0, 0, 0, Byte(a), 0, 0, 0, 0, 0, 0, 0, 1.f, 0.f};
  };
  // LookOf never returns the shadow stream, so this still points at the start of its range.
  uint32_t* shadowOut = iOut + cursor[static_cast<size_t>(Stream::Shadow)];
  for (const Bounds& b : _shadows) {
    // An extent of 0.5 gives a radius of 0.95; the added 0.15 keeps small props visible.
    const float radius = std::max(b.Extents.x, b.Extents.z) * 1.6f + 0.15f;
    // Lies slightly above the bottom of the box, so it does not share a plane with the floor
    // there.
    const Vec3 c{b.Center.x, b.Min().y + 0.02f, b.Center.z};
    // Alpha falls from 0.45 at the centre to 0 at the rim; the interpolation between them makes
    // the soft edge.
    vOut[first] = vert(c, 0.45f);
    for (int i = 0; i <= kShadowSegments; ++i) vOut[first + 1 + uint32_t(i)] = vert(c + rim[size_t(i)] * radius, 0.f);
    // The last triangle, with i = 15, uses first + 16 and first + 17, the repeated rim point.
    for (uint32_t i = 0; i < kShadowSegments; ++i) {
      *shadowOut++ = first;
      *shadowOut++ = first + 1 + i;
      *shadowOut++ = first + 2 + i;
    }
    first += kShadowVertices;
  }
  // GL does not draw from a buffer that is still mapped this way.
  if (vOut) glUnmapBuffer(GL_ARRAY_BUFFER);
  glUnmapBuffer(GL_ELEMENT_ARRAY_BUFFER);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  _sliceWritten = true;
}

// Sends the matrix table to its texture on unit 1, leaving unit 0 to the image passes. It runs
// after Collect, which may both extend and change the table.
void SceneRenderer::UploadMatrices() {
  const int rows = (int(_matrixRowsUsed) + kMatricesPerRow - 1) / kMatricesPerRow;
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, _matrixTexture);
  if (rows > _matrixTextureRows) {
    // At least doubled, so a growing scene seldom reallocates.
    _matrixTextureRows = std::max(rows, _matrixTextureRows * 2);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kMatricesPerRow * 3, _matrixTextureRows, 0, GL_RGBA, GL_FLOAT, nullptr);
    // New storage has undefined contents, so the whole table must be sent even if no matrix
    // changed.
    _matricesDirty = true;
  }
  if (_matricesDirty) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Whole rows of 768 texels, three per matrix; AllocateMatrices keeps the vector long enough
    // for that.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kMatricesPerRow * 3, rows, GL_RGBA, GL_FLOAT, _matrices.data());
    _matricesDirty = false;
  }
  glActiveTexture(GL_TEXTURE0);
}

// Creates the target on first use and gives it new storage when the size changes. It leaves its
// framebuffer and its colour texture bound, so callers bind what they need afterwards.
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
  // The stencil part is needed by the silhouette pass in DrawStreams.
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
}

void SceneRenderer::Draw(Engine& engine, int width, int height, DrawStats& stats) {
  // Without a main light the values of the last one stay in use. _lightShadows must be set before
  // Collect reads it.
  if (Light* light = Light::Main()) {
    _lightDir = light->Direction().Normalized();
    _lightColor = light->LightColor;
    _lightColor = {_lightColor.r * light->Intensity, _lightColor.g * light->Intensity, _lightColor.b * light->Intensity,
                   1.f};
    _ambient = light->AmbientColor;
    _lightShadows = light->Shadows;
  }
  std::vector<Camera*>& cameras = _cameras;
  cameras.clear();
  for (Camera* c : engine.Enabled<Camera>()) cameras.push_back(c);
  // Lower depths come first, so cameras with higher ones draw over them.
  detail::StableSortSmall(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->Depth < b->Depth; });
  if (cameras.empty()) return;
  Collect(engine);
  UploadMatrices();
  // As many triangles as the passes draw: the actors twice (hidden and seen), the translucent ones twice (depth,
  // then colour).
  auto tris = [&](Stream s) { return StreamTriangles(s); };
  // Streams that are both translucent and see-through count three times: silhouette, depth and
  // colour.
  stats.Triangles += tris(Stream::Opaque) + tris(Stream::Shadow) + 2 * tris(Stream::Actor) +
                     3 * tris(Stream::TranslucentSeeThrough) + 2 * tris(Stream::Translucent) + tris(Stream::Cone);

  bool first = true;
  for (Camera* cam : cameras) {
    cam->PixelSize = {float(width), float(height)};
    std::vector<ImageEffect*>& effects = _effects;
    ImageEffect::Collect(cam->GetGameObject(), effects);
    // With effects the scene goes into a texture they can read; otherwise straight to the screen.
    if (!effects.empty()) {
      EnsureTarget(_targets[0], width, height);
      glBindFramebuffer(GL_FRAMEBUFFER, _targets[0].fbo);
    } else {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glViewport(0, 0, width, height);
    const Color bg = cam->BackgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1.f);
    // glClear obeys the write masks, so depth and stencil must be writable before it.
    glDepthMask(GL_TRUE);
    glStencilMask(0xff);
    glClearStencil(0);
    // The first camera (or one drawing into its own texture) clears the picture; later ones only the depth.
    glClear((first || !effects.empty() ? GL_COLOR_BUFFER_BIT : 0) | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    first = false;
    int calls = DrawStreams(*cam, width, height);
    // Drawn into the same target as the scene, so the camera's effects apply to it as well.
    if (_extraPass) calls += _extraPass(*cam, width, height);
    stats.SceneDrawCalls += calls;
    stats.DrawCalls += calls;
    if (!effects.empty()) stats.DrawCalls += RunEffects(*cam, _targets[0].color, width, height, stats);
  }
  // The ring slice is free again once the GPU has drawn this frame.
  Dynamic& d = _ring[size_t(_slice)];
  // Placed after the last camera, because every camera draws from this same slice.
  if (_sliceWritten && !d.fence) d.fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  _sliceWritten = false;
  glBindVertexArray(0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// Draws the streams from first to last with one call per buffer, so at most two. The streams have
// to be neighbours in order: ranges {300, 60} and {360, 30} give 90 indices from 300.
int SceneRenderer::DrawPass(Stream first, Stream last) {
  int calls = 0;
  auto draw = [&](const std::array<Range, kStreams>& ranges, GLuint vao) {
    const Range& a = ranges[static_cast<size_t>(first)];
    const Range& b = ranges[static_cast<size_t>(last)];
    const uint32_t count = b.first + b.count - a.first;
    if (count == 0) return;
    glBindVertexArray(vao);
    glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(size_t(a.first) * sizeof(uint32_t)));
    ++calls;
  };
  draw(_resident, _vao);
  draw(_dynamic, _ring[size_t(_slice)].vao);
  return calls;
}

// Draws the scene in an order that each step depends on: opaque scenery, shadows, hidden
// silhouettes, actors, translucent models, cones. Draw must have cleared depth and stencil before
// it.
int SceneRenderer::DrawStreams(const Camera& camera, int width, int height) {
  const Mat4 viewProj = camera.ProjectionMatrix(float(width) / float(height)) * camera.ViewMatrix();
  _scene.Use();
  glUniformMatrix4fv(_scene.Uniform("uViewProj"), 1, GL_FALSE, viewProj.Data());
  glUniform3f(_scene.Uniform("uLightDir"), _lightDir.x, _lightDir.y, _lightDir.z);
  glUniform3f(_scene.Uniform("uLightColor"), _lightColor.r, _lightColor.g, _lightColor.b);
  glUniform3f(_scene.Uniform("uAmbient"), _ambient.r, _ambient.g, _ambient.b);
  const Vec3 eye = camera.GetTransform().Position();
  glUniform3f(_scene.Uniform("uCameraPos"), eye.x, eye.y, eye.z);
  glUniform1i(_scene.Uniform("uMatrices"), 1);
  glUniform1i(_scene.Uniform("uSeeThrough"), 0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, _matrixTexture);
  glActiveTexture(GL_TEXTURE0);
  // Thin walls are a single layer of faces, seen from both sides; the fragment shader turns the
  // normal to the camera.
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  int calls = 0;

  glDisable(GL_BLEND);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  calls += DrawPass(Stream::Opaque, Stream::Opaque);

  glEnable(GL_BLEND);
  // Alpha gets factors of its own so that an opaque target stays opaque: 0.45 + 1 × 0.55 = 1.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pulls the shadows towards the camera in depth, so they win against the floor just beneath
  // them.
  glPolygonOffset(-1.f, -2.f);
  calls += DrawPass(Stream::Shadow, Stream::Shadow);
  glDisable(GL_POLYGON_OFFSET_FILL);

  // Only scenery is in the depth buffer yet: what fails the normal test here is hidden behind it. The stencil lets
  // the first hidden surface at a pixel through and no other, so an actor's back faces do not darken its own
  // silhouette a second time.
  glDepthFunc(GL_GREATER);
  glEnable(GL_STENCIL_TEST);
  glStencilFunc(GL_EQUAL, 0, 0xff);
  // Counts up only where the depth test passes too, which shuts that pixel for the rest of the
  // pass.
  glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
  glUniform1i(_scene.Uniform("uSeeThrough"), 1);
  calls += DrawPass(Stream::Actor, Stream::TranslucentSeeThrough);
  glUniform1i(_scene.Uniform("uSeeThrough"), 0);
  glDisable(GL_STENCIL_TEST);

  // The actors themselves come only after the silhouettes: with their depth already written, their
  // own back faces would count as hidden and be painted over them.
  glDisable(GL_BLEND);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  calls += DrawPass(Stream::Actor, Stream::Actor);

  // Depth only. The colour pass that follows then passes just at the nearest surface, so a faded
  // model does not show its inner and far faces. This works because both passes compute identical
  // depths.
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  calls += DrawPass(Stream::TranslucentSeeThrough, Stream::Translucent);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  glDepthFunc(GL_LEQUAL);
  calls += DrawPass(Stream::TranslucentSeeThrough, Stream::Translucent);

  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.f, -4.f);
  calls += DrawPass(Stream::Cone, Stream::Cone);
  glDisable(GL_POLYGON_OFFSET_FILL);

  // Depth writes and test go back to normal for the extra pass that may follow.
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  return calls;
}

// An unknown shader falls back to the plain copy, so the chain of effects still delivers an image.
ShaderProgram* SceneRenderer::EffectProgram(const std::string& shader) {
  const std::string n = Normalized(shader);
  if (n == "radialblur") return &_radialBlur;
  if (n != "blit" && _warnedShaders.insert(shader).second) {
    Log::Error("image effect: shader \"" + shader + "\" is unknown; the image is copied unchanged");
  }
  return &_blit;
}

// Runs the effects one after another, each reading the previous result, with the last one writing
// to the screen. _effects must still hold this camera's list.
int SceneRenderer::RunEffects(const Camera& camera, GLuint sceneTexture, int width, int height, DrawStats& stats) {
  // The camera's effects as Draw collected them just before.
  std::vector<const Material*>& passes = _passes;
  passes.clear();
  for (ImageEffect* e : _effects) {
    // An effect that returns no material is left out of the chain.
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
    // The two targets alternate, so a pass never reads the texture it writes. With three passes
    // the scene goes from target 0 to 1, back to 0, then to the screen.
    Target& out = _targets[(i + 1) % 2];
    if (!last) EnsureTarget(out, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, last ? 0 : out.fbo);
    glViewport(0, 0, width, height);
    ShaderProgram* p = passes[i] ? EffectProgram(passes[i]->Shader) : &_blit;
    p->Use();
    glActiveTexture(GL_TEXTURE0);
    // Bound after EnsureTarget, which binds its own texture when it makes or resizes a target.
    glBindTexture(GL_TEXTURE_2D, input);
    glUniform1i(p->Uniform("_MainTex"), 0);
    if (passes[i]) {
      // Properties reach the program by name, so a material's _Radius sets the uniform _Radius;
      // colours and vectors go in as four floats.
      for (const auto& [name, v] : passes[i]->Floats()) glUniform1f(p->Uniform(name.c_str()), v);
      for (const auto& [name, c] : passes[i]->Colors()) glUniform4f(p->Uniform(name.c_str()), c.r, c.g, c.b, c.a);
      for (const auto& [name, v] : passes[i]->Vectors()) glUniform4f(p->Uniform(name.c_str()), v.x, v.y, v.z, v.w);
    }
    glDrawArrays(GL_TRIANGLES, 0, 6);
    ++calls;
    ++stats.EffectPasses;
    input = out.color;
  }
  return calls;
}

}  // namespace engine::gl
