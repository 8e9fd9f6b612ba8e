#pragma once

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/gl/DrawStats.h"
#include "engine/render/gl/ShaderProgram.h"
#include "engine/render/model/Bounds.h"
#include "engine/render/model/Mat4.h"
#include "engine/render/model/Mesh.h"

namespace engine {
class Camera;
class Engine;
class Material;
class Renderer;
}  // namespace engine

namespace engine::gl {

// Draws the world as the cameras see it. Low-poly scenes are many small meshes, so instead of one call per object
// every renderer's triangles are transformed on the CPU into a few streams, each drawn with one call:
//   1. opaque scenery and props, lit by the main light;
//   2. blob shadows under everything that casts shadows (a soft dark disc on the ground at the foot of its bounds);
//   3. actors that carry "_SeeThroughColor", first flat in that colour where scenery hides them (depth test
//      reversed), then lit where they are visible;
//   4. translucent renderers ("_Alpha" below 1, the sneaking assassin): a depth-only pass and then the colour, so
//      only their nearest surface shows, at that alpha;
//   5. ground fans (cone materials: "_Color", "_Radius", "_Origin"), fading towards the rim.
// A camera with image effects draws into a texture that the effects' materials then pass to the screen.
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
  // The CPU half of a frame: every renderer's triangles into the streams (Draw does it itself).
  void Collect(Engine& engine);
  // Drawn after each camera's scene and before its image effects (particles); returns the draw calls it made.
  using ExtraPass = std::function<int(const Camera& camera, int width, int height)>;
  void SetExtraPass(ExtraPass pass) { _extraPass = std::move(pass); }

  // One vertex of a stream: world position and normal, colour with material colour and alpha applied, and for
  // cone vertices the fan's origin (x, z) and radius.
  struct Vertex {
    float px, py, pz;
    float nx, ny, nz;
    uint8_t r, g, b, a;
    float ox, oz, radius, kind;  // kind: 0 lit, 1 flat colour, 2 cone
  };
  enum class Stream { Opaque, Shadow, SeeThrough, Actor, TranslucentDepth, Translucent, Cone, Count };
  // The streams of the last frame drawn, for tests and measures.
  const std::vector<Vertex>& LastStream(Stream s) const { return _streams[static_cast<size_t>(s)]; }

 private:
  struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    int w = 0, h = 0;
  };
  using Streams = std::array<std::vector<Vertex>, static_cast<size_t>(Stream::Count)>;
  // What a static renderer put into the streams, kept while its mesh, pose and material stay as they were.
  struct Cached {
    bool valid = false;
    std::weak_ptr<Mesh> mesh;
    uint64_t meshVersion = 0;
    std::array<float, 16> model{};
    const Material* material = nullptr;
    uint64_t materialVersion = 0;
    Bounds bounds;
    uint64_t frame = 0;
    Streams streams;
  };
  // Returns the world box of what was added.
  Bounds AddRenderer(const Renderer& r, const Mesh& mesh, const Mat4& model, Streams& streams);
  Bounds AddRenderer(const Renderer& r, const Mesh& mesh, const Mat4* points, const Mat4* normals, size_t matrices,
                     Streams& streams);
  void AddShadow(const Bounds& bounds);
  int DrawStreams(const Camera& camera, int width, int height);
  int DrawStream(Stream s);
  int RunEffects(const Camera& camera, GLuint sceneTexture, int width, int height, DrawStats& stats);
  void EnsureTarget(Target& t, int w, int h);
  ShaderProgram* EffectProgram(const std::string& shader);

  ShaderProgram _scene;
  ShaderProgram _blit;
  ShaderProgram _radialBlur;
  GLuint _vao = 0, _vbo = 0, _quadVao = 0, _quadVbo = 0;
  Streams _streams;
  std::unordered_map<const Renderer*, Cached> _cache;
  uint64_t _frame = 0;
  std::vector<Mat4> _bonePoints, _boneNormals;  // scratch for skinned meshes
  std::vector<char> _unitNormals;
  Target _targets[2];
  std::set<std::string> _warnedShaders;
  Vec3 _lightDir{0.3f, -1.f, 0.4f};
  Color _lightColor = Color::White();
  Color _ambient{0.45f, 0.45f, 0.5f, 1.f};
  bool _lightShadows = true;
  ExtraPass _extraPass;
};

}  // namespace engine::gl
