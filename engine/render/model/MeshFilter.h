#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/render/model/Mesh.h"

namespace engine {

// Holds the mesh a MeshRenderer on the same object draws. Meshes are shared by pointer: a procedural model builds
// its own; a cone rebuilds its mesh in place every frame.
class MeshFilter : public Component {
 public:
  const std::shared_ptr<Mesh>& SharedMesh() const { return _mesh; }
  void SetMesh(std::shared_ptr<Mesh> mesh) { _mesh = std::move(mesh); }
  // The mesh, created empty on first use when none was set.
  Mesh& GetMesh() {
    if (!_mesh) _mesh = std::make_shared<Mesh>();
    return *_mesh;
  }

 private:
  std::shared_ptr<Mesh> _mesh;
};

}  // namespace engine
