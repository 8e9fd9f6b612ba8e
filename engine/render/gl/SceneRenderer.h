#pragma once

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/gl/DrawStats.h"
#include "engine/render/gl/ShaderProgram.h"
#include "engine/render/model/Bounds.h"
#include "engine/render/model/Mat4.h"
#include "engine/render/model/Mesh.h"

namespace engine {
class Camera;
class Engine;
class ImageEffect;
class Material;
class Renderer;
class SkinnedMeshRenderer;
class Transform;
}  // namespace engine

namespace engine::gl {

// Draws the world as the cameras see it. Low-poly scenes are many small meshes, so instead of one call per object
// every renderer's triangles go into a few streams, each drawn with one call:
//   1. opaque scenery and props, lit by the main light;
//   2. blob shadows under everything that casts shadows (a soft dark disc on the ground at the foot of its bounds);
//   3. actors that carry "_SeeThroughColor", first flat in that colour where scenery hides them (depth test
//      reversed), then lit where they are visible;
//   4. translucent renderers ("_Alpha" below 1, the sneaking assassin): a depth-only pass and then the colour, so
//      only their nearest surface shows, at that alpha;
//   5. ground fans (cone materials: "_Color", "_Radius", "_Origin"), fading towards the rim.
// A camera with image effects draws into a texture that the effects' materials then pass to the screen.
//
// The CPU does as little per frame as a phone needs. A renderer's vertices are written once, in its own space (a
// skinned model's in its bones' spaces), with the material's colours, into a GPU buffer that stays; each vertex
// names a row of a matrix table (a float texture) and the vertex shader places it. A frame then only refreshes the
// table (one matrix per renderer, one per bone) and the shadows. A renderer whose mesh or material keeps changing
// (a cone rebuilt every frame) is written each frame, in place, into a ring of dynamic buffers instead, and moves
// back into the lasting buffer once it has stayed the same for a while. Each stream is one range of the lasting
// buffer plus, while something changes, one range of the dynamic one.
//
// Material shaders understood: "lit" (the default) and "actor" (lit, the model material of actors), "unlit", any
// name with "cone" in it ("fov_cone"; a material carrying "_Radius" and "_Origin" is drawn as a cone whatever its
// shader), and for image effects "blit" and "radial_blur" (a material's floats,
// colours and vectors reach the effect shader as uniforms of the same names; the image is "_MainTex").
class SceneRenderer {
 public:
  SceneRenderer() = default;
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  bool Init(std::string* error);
  // Lets go of the GL names without deleting them (the context is gone).
  void Forget();
  // Draws every active camera in rising depth into the bound framebuffer of `width`×`height` pixels.
  void Draw(Engine& engine, int width, int height, DrawStats& stats);
  // The CPU half of a frame: what changed into the buffers, the matrix table and the shadows (Draw does it itself).
  void Collect(Engine& engine);
  // Drawn after each camera's scene and before its image effects (particles); returns the draw calls it made.
  using ExtraPass = std::function<int(const Camera& camera, int width, int height)>;
  void SetExtraPass(ExtraPass pass) { _extraPass = std::move(pass); }

  // One vertex as the GPU reads it: position and normal in the space of its matrix, colour with material colour
  // and alpha applied, the see-through colour of actors, and for cone vertices the fan's origin (x, z) and radius.
  struct Vertex {
    float px, py, pz;
    float nx, ny, nz;
    uint8_t r, g, b, a;
    uint8_t sr, sg, sb, sa;
    float ox, oz, radius, kind;  // kind: 0 lit, 1 flat colour, 2 cone
    float matrix;                // row of the matrix table; 0 is the identity (world space)
  };
  // What the passes draw, in buffer order: a pass takes a run of neighbours (the see-through pass the actors and
  // the see-through translucent renderers, the translucent passes both translucent streams).
  enum class Stream { Opaque, Shadow, Actor, TranslucentSeeThrough, Translucent, Cone, Count };
  // Triangles of a stream in the last frame collected (lasting and dynamic), for tests and measures.
  int StreamTriangles(Stream s) const;
  // Renderers currently written every frame rather than kept in the lasting buffer.
  int DynamicRenderers() const { return _dynamicCount; }

 private:
  static constexpr size_t kStreams = static_cast<size_t>(Stream::Count);
  static constexpr int kRing = 3;  // frames the GPU may still be reading behind the CPU

  struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    int w = 0, h = 0;
  };
  struct Range {
    uint32_t first = 0, count = 0;  // in indices
  };
  // One renderer as the buffers hold it.
  struct Entry {
    Weak<Renderer> owner;
    bool skinned = false;
    // What the vertices were written from.
    std::weak_ptr<Mesh> meshOwner;
    const Mesh* mesh = nullptr;
    uint64_t meshVersion = 0;
    const Material* material = nullptr;
    uint64_t materialVersion = 0;
    int bones = 0;
    Stream stream = Stream::Opaque;
    uint32_t vertexCount = 0, indexCount = 0;
    // Lasting copy (empty while the entry is dynamic) and where it sits in the lasting buffer.
    std::vector<Vertex> vertices;
    bool resident = false;
    uint32_t residentFirst = 0;
    // Rows of the matrix table: one for a mesh renderer; every bone and then the renderer itself for a skinned one.
    uint32_t matrixBase = 0, matrixCount = 0;
    uint64_t changedFrame = 0, seenFrame = 0;
    bool dynamic = false;
    uint32_t dynamicFirst = 0;  // this frame's first vertex in the dynamic ring slice
    // A mesh renderer's model matrix, and its world box for the shadow.
    Mat4 model;
    bool hasModel = false;
    uint32_t modelVersion = 0;  // the transform's world version `model` was made at
    Bounds bounds;
    // A skinned model's distinct positions per matrix: its posed box is theirs.
    std::vector<std::pair<uint32_t, Vec3>> hull;
  };
  struct Dynamic {
    GLuint vao = 0, vbo = 0, ibo = 0;
    uint32_t vertexCapacity = 0, indexCapacity = 0;
    GLsync fence = nullptr;
  };

  // What a material makes of a renderer's vertices.
  struct Look {
    Stream stream;
    float kind;
    Color tint;
    float alpha;
    Vec4 origin;
    float radius;
    bool seeThrough;
    Color seeThroughColor;
  };
  Look LookOf(const Material* material);
  // Writes the renderer's vertices (in its matrices' spaces) to `out`, which holds the mesh's vertex count.
  void WriteVertices(const Entry& e, const Mesh& mesh, const Look& look, Vertex* out) const;
  // Brings an entry in line with its renderer; true when its vertices had to be written anew.
  bool Refresh(Entry& e, const Renderer& r, const Mesh& mesh, bool skinned, int bones);
  void PlaceMatrices(Entry& e, const Renderer& r);
  void PoseSkinned(Entry& e, const SkinnedMeshRenderer& r);
  void SetMatrix(uint32_t row, const Mat4& m);
  uint32_t AllocateMatrices(uint32_t count);
  void FreeMatrices(uint32_t base, uint32_t count);
  void Release(Entry& e);
  void RebuildResident();
  void WriteDynamic();
  void AddShadow(const Bounds& bounds);
  void UploadMatrices();
  void SetUpVertexArray(GLuint vao, GLuint vbo, GLuint ibo);
  int DrawStreams(const Camera& camera, int width, int height);
  int DrawPass(Stream first, Stream last);
  int RunEffects(const Camera& camera, GLuint sceneTexture, int width, int height, DrawStats& stats);
  void EnsureTarget(Target& t, int w, int h);
  ShaderProgram* EffectProgram(const std::string& shader);

  ShaderProgram _scene;
  ShaderProgram _blit;
  ShaderProgram _radialBlur;
  GLuint _quadVao = 0, _quadVbo = 0;

  // The lasting buffer.
  GLuint _vao = 0, _vbo = 0, _ibo = 0;
  uint32_t _vertexCapacity = 0, _indexCapacity = 0;
  std::array<Range, kStreams> _resident{};
  bool _residentDirty = false;
  std::vector<Vertex> _stageVertices;
  std::vector<uint32_t> _stageIndices;

  // The dynamic ring: this frame's slice and what each stream has in it.
  std::array<Dynamic, kRing> _ring{};
  int _slice = 0;
  bool _sliceWritten = false;
  std::array<Range, kStreams> _dynamic{};
  int _dynamicCount = 0;

  // The matrix table: 12 floats (three rows of an affine matrix) per row, as the texture holds it.
  GLuint _matrixTexture = 0;
  int _matrixTextureRows = 0;
  std::vector<float> _matrices;
  bool _matricesDirty = true;
  std::vector<std::pair<uint32_t, uint32_t>> _freeMatrices;  // (base, count), sorted by base
  uint32_t _matrixRowsUsed = 1;

  std::unordered_map<const Renderer*, Entry> _entries;
  std::vector<Entry*> _order;  // this frame's renderers in drawing order
  std::vector<Bounds> _shadows;
  std::vector<std::pair<const Transform*, Mat4>> _boneScratch;
  std::vector<Mat4> _posed;
  std::vector<Camera*> _cameras;       // this frame's, by depth
  std::vector<ImageEffect*> _effects;  // of the camera being drawn
  std::vector<const Material*> _passes;
  uint64_t _frame = 0;
  Target _targets[2];
  std::set<std::string> _warnedShaders;
  Vec3 _lightDir{0.3f, -1.f, 0.4f};
  Color _lightColor = Color::White();
  Color _ambient{0.45f, 0.45f, 0.5f, 1.f};
  bool _lightShadows = true;
  ExtraPass _extraPass;
};

}  // namespace engine::gl
