#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/render/model/Bounds.h"
#include "engine/render/model/Material.h"

namespace engine {

// Base of the components that put a mesh on screen. A renderer starts with a shared material (from content, by
// key) and gets its own copy the first time GetMaterial is called, so changing one renderer's "_Color" never
// recolours another that shares the asset.
class Renderer : public Component {
 public:
  bool CastShadows = true;
  bool ReceiveShadows = true;

  const std::shared_ptr<const Material>& SharedMaterial() const { return _shared; }
  // Drops this renderer's own copy, if any: the next GetMaterial copies the new shared material.
  void SetSharedMaterial(std::shared_ptr<const Material> material);

  // This renderer's own material, copied from the shared one on first use (or a default "lit" material when there
  // is none). The reference stays valid as long as the renderer.
  Material& GetMaterial();
  bool HasMaterialInstance() const { return _instance != nullptr; }
  // What the drawer uses: the own copy when there is one, else the shared material; null when neither exists.
  const Material* DrawMaterial() const { return _instance ? _instance.get() : _shared.get(); }

  // The box around what is drawn, in world space.
  virtual Bounds WorldBounds() const = 0;

 private:
  std::shared_ptr<const Material> _shared;
  std::unique_ptr<Material> _instance;
};

}  // namespace engine
