#pragma once

#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/model/Mat4.h"
#include "engine/render/model/Mesh.h"
#include "engine/render/model/Renderer.h"

namespace engine {

class GameObject;
class Transform;

// Draws one mesh whose vertices follow the model's parts: vertex i is given in the space of bone BoneIndices()[i]
// and moves with it, so an animator turning "Body/ArmR" swings the arm's vertices while the whole model keeps one
// material (one "_Alpha", one "_SeeThroughColor"). A vertex without a valid bone, or whose bone is gone, follows
// the renderer's own transform.
class SkinnedMeshRenderer : public Renderer {
 public:
  // Listed by the engine while enabled (see Engine::Enabled).
  static constexpr char kEnabledList = 0;
  const void* EnabledListKey() const override { return &kEnabledList; }
  const std::shared_ptr<Mesh>& SharedMesh() const { return _mesh; }
  void SetSharedMesh(std::shared_ptr<Mesh> mesh) { _mesh = std::move(mesh); }

  void SetBones(std::vector<Transform*> bones);
  int BoneCount() const { return static_cast<int>(_bones.size()); }
  // Null when the index is out of range or the bone's object was destroyed.
  Transform* Bone(int index) const;

  // Local-to-world matrices of every bone and their normal matrices (inverse transpose), plus one last entry for
  // the renderer itself (what a vertex without a valid bone follows): what a drawer that skins on the GPU uploads,
  // with the mesh's bone indices as a vertex attribute.
  void GetBoneMatrices(std::vector<Mat4>& points, std::vector<Mat4>& normals) const;
  // Writes the posed mesh in world space into `out` (vertices, normals, colours, uv, triangles), ready to draw
  // with an identity model matrix. It is a pass over every vertex; a drawer that skins on the GPU needs only
  // GetBoneMatrices each frame.
  void BakeMesh(Mesh& out) const;
  Bounds WorldBounds() const override;

 private:
  std::shared_ptr<Mesh> _mesh;
  std::vector<Weak<GameObject>> _bones;
};

}  // namespace engine
