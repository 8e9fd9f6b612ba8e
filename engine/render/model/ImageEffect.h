#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/model/Material.h"

namespace engine {

class Camera;
class GameObject;

// A full-screen pass on a camera: after the scene is drawn, the image is copied through the effect's material, in
// rising Order (ties in component order) over every active and enabled effect on the camera's object. Derive and
// override OnRenderImage to set the material's values each frame (or to skip a frame by returning null).
class ImageEffect : public Component {
 public:
  int Order = 0;

  // Called by the drawer once per rendered frame while the effect is active and enabled. The returned material's
  // shader reads the image as "_MainTex"; null passes the image on unchanged. The base returns GetMaterial().
  virtual const Material* OnRenderImage(const Camera& camera, Vec2 screenSize);

  const std::shared_ptr<const Material>& SharedMaterial() const { return _shared; }
  void SetSharedMaterial(std::shared_ptr<const Material> material) {
    _shared = std::move(material);
    _instance.reset();
  }
  // This effect's own material, copied from the shared one (or made for `shader`, default "blit") on first use.
  Material& GetMaterial();

  // The effects the drawer runs for a camera on `cameraObject`, in order.
  static std::vector<ImageEffect*> Collect(const GameObject& cameraObject);
  // The same into `out` (cleared first), whose storage the drawer reuses.
  static void Collect(const GameObject& cameraObject, std::vector<ImageEffect*>& out);

 protected:
  // The shader a material is created for when there is no shared material.
  std::string _defaultShader = "blit";

 private:
  std::shared_ptr<const Material> _shared;
  std::unique_ptr<Material> _instance;
};

}  // namespace engine
