#pragma once

#include "engine/render/model/Renderer.h"

namespace engine {

class Mesh;

// Draws the mesh of the MeshFilter on the same object with this object's transform.
class MeshRenderer : public Renderer {
 public:
  // Listed by the engine while enabled (see Engine::Enabled).
  static constexpr char kEnabledList = 0;
  const void* EnabledListKey() const override { return &kEnabledList; }
  // The mesh to draw, or null when the object has no filter or the filter no mesh.
  const Mesh* GetMeshToDraw() const;
  Bounds WorldBounds() const override;
};

}  // namespace engine
