/*
 * Poses a mesh on the CPU by moving each vertex with the world matrix of a single bone. Bones are
 * held as weak references to their game objects, so one destroyed later reads as null and its slot
 * takes the renderer's own transform. GetBoneMatrices builds the matrices, BakeMesh applies them
 * to the source mesh, and WorldBounds measures a freshly baked copy.
 */
#include "engine/render/model/SkinnedMeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/model/Mat4.h"

namespace engine {

void SkinnedMeshRenderer::SetBones(std::vector<Transform*> bones) {
  _bones.clear();
  // A null bone keeps its slot: dropping it would shift the later bones away from the indices
  // stored in the mesh.
  for (Transform* b : bones) _bones.emplace_back(b ? &b->GetGameObject() : nullptr);
}

Transform* SkinnedMeshRenderer::Bone(int index) const {
  if (index < 0 || index >= BoneCount()) return nullptr;
  GameObject* go = _bones[static_cast<size_t>(index)].Get();
  return go ? &go->GetTransform() : nullptr;
}

namespace {
// Local-to-world of a transform as one matrix: the parent chain is walked once per bone, not once per vertex.
Mat4 WorldMatrix(const Transform& t) {
  Mat4 m = Mat4::TRS(t.LocalPosition(), t.LocalRotation(), t.LocalScale());
  for (const Transform* p = t.Parent(); p; p = p->Parent()) {
    // Parents multiply from the left, so a point passes through the bone's local transform first
    // and the root's last.
    m = Mat4::TRS(p->LocalPosition(), p->LocalRotation(), p->LocalScale()) * m;
  }
  return m;
}
}  // namespace

void SkinnedMeshRenderer::GetBoneMatrices(std::vector<Mat4>& points, std::vector<Mat4>& normals) const {
  const Transform& self = GetTransform();
  points.resize(_bones.size() + 1);
  normals.resize(_bones.size() + 1);
  for (size_t i = 0; i <= _bones.size(); ++i) {
    const Transform* b = i < _bones.size() ? Bone(static_cast<int>(i)) : nullptr;
    points[i] = WorldMatrix(b ? *b : self);
    // The inverse transpose keeps normals perpendicular to the surface under non-uniform scale.
    normals[i] = points[i].Inverse().Transposed();
  }
}

void SkinnedMeshRenderer::BakeMesh(Mesh& out) const {
  // `out` must not be the shared mesh itself, because it is cleared before the source is read.
  out.Clear();
  if (!_mesh) return;
  const Mesh& src = *_mesh;
  std::vector<Mat4> points, normals;
  GetBoneMatrices(points, normals);
  const size_t fallback = _bones.size();
  bool skinned = src.HasBoneIndices();
  bool hasNormals = src.HasNormals();
  std::vector<Vec3> verts(src.Vertices().size());
  std::vector<Vec3> norms(hasNormals ? verts.size() : 0);
  for (size_t i = 0; i < verts.size(); ++i) {
    // With 3 bones, an index of -1 or 5 leaves entry 3, the renderer's own matrix.
    size_t bone = fallback;
    if (skinned) {
      int bi = src.BoneIndices()[i];
      if (bi >= 0 && static_cast<size_t>(bi) < fallback) bone = static_cast<size_t>(bi);
    }
    verts[i] = points[bone].MultiplyPoint3x4(src.Vertices()[i]);
    if (hasNormals) norms[i] = normals[bone].MultiplyVector(src.Normals()[i]).Normalized();
  }
  out.Name = src.Name;
  out.SetVertices(std::move(verts));
  if (hasNormals) out.SetNormals(std::move(norms));
  if (src.HasColors()) out.SetColors(src.Colors());
  if (src.HasUV()) out.SetUV(src.UV());
  out.SetTriangles(src.Triangles());
}

Bounds SkinnedMeshRenderer::WorldBounds() const {
  Mesh baked;
  BakeMesh(baked);
  if (baked.VertexCount() == 0) return {GetTransform().Position(), {}};
  return baked.GetBounds();
}

}  // namespace engine
