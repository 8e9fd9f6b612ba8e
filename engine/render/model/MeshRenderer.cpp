/*
 * Finds the mesh through the MeshFilter and turns its local box into a world one. With no mesh or
 * no vertices, the bounds shrink to a point at the object's position.
 */
#include "engine/render/model/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/model/Mesh.h"
#include "engine/render/model/MeshFilter.h"

namespace engine {

const Mesh* MeshRenderer::GetMeshToDraw() const {
  auto* filter = GetComponent<MeshFilter>();
  return filter ? filter->SharedMesh().get() : nullptr;
}

Bounds MeshRenderer::WorldBounds() const {
  const Mesh* mesh = GetMeshToDraw();
  const Transform& t = GetTransform();
  if (!mesh || mesh->VertexCount() == 0) return {t.Position(), {}};
  Bounds local = mesh->GetBounds();
  Bounds out{t.TransformPoint(local.Center), {}};
  // The bits of i choose the side on each axis: i = 5 gives +x, -y, +z. Rotation can push any
  // corner outermost, so all eight are needed.
  for (int i = 0; i < 8; ++i) {
    Vec3 corner =
        local.Center + Vec3{(i & 1) ? local.Extents.x : -local.Extents.x, (i & 2) ? local.Extents.y : -local.Extents.y,
                            (i & 4) ? local.Extents.z : -local.Extents.z};
    out.Encapsulate(t.TransformPoint(corner));
  }
  return out;
}

}  // namespace engine
