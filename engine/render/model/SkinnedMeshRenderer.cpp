#include "engine/render/model/SkinnedMeshRenderer.h"

#include "engine/core/GameObject.h"

namespace engine {

void SkinnedMeshRenderer::SetBones(std::vector<Transform*> bones) {
  _bones.clear();
  for (Transform* b : bones) _bones.emplace_back(b ? &b->GetGameObject() : nullptr);
}

Transform* SkinnedMeshRenderer::Bone(int index) const {
  if (index < 0 || index >= BoneCount()) return nullptr;
  GameObject* go = _bones[static_cast<size_t>(index)].Get();
  return go ? &go->GetTransform() : nullptr;
}

void SkinnedMeshRenderer::BakeMesh(Mesh& out) const {
  out.Clear();
  if (!_mesh) return;
  const Mesh& src = *_mesh;
  const Transform& self = GetTransform();
  // Resolve each bone once; a vertex without one follows this renderer.
  std::vector<const Transform*> bones(_bones.size());
  for (size_t i = 0; i < bones.size(); ++i) {
    const Transform* b = Bone(static_cast<int>(i));
    bones[i] = b ? b : &self;
  }
  bool skinned = src.HasBoneIndices();
  bool normals = src.HasNormals();
  std::vector<Vec3> verts(src.Vertices().size());
  std::vector<Vec3> norms(normals ? verts.size() : 0);
  for (size_t i = 0; i < verts.size(); ++i) {
    const Transform* bone = &self;
    if (skinned) {
      int bi = src.BoneIndices()[i];
      if (bi >= 0 && static_cast<size_t>(bi) < bones.size()) bone = bones[static_cast<size_t>(bi)];
    }
    verts[i] = bone->TransformPoint(src.Vertices()[i]);
    if (normals) {
      // Inverse scale keeps normals perpendicular under non-uniform scale.
      Vec3 s = bone->LossyScale();
      Vec3 n = src.Normals()[i];
      Vec3 scaled{s.x != 0.f ? n.x / s.x : 0.f, s.y != 0.f ? n.y / s.y : 0.f, s.z != 0.f ? n.z / s.z : 0.f};
      norms[i] = (bone->Rotation() * scaled).Normalized();
    }
  }
  out.Name = src.Name;
  out.SetVertices(std::move(verts));
  if (normals) out.SetNormals(std::move(norms));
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
