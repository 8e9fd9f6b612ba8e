#pragma once

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/model/Material.h"
#include "game/presentation/GamePostProcessingObject.h"

namespace tolvek {

// Blurs the whole picture radially about a centre that follows LookAt (the player during a dash chain). Every
// rendered image while it is on sends the six values to its shader; without LookAt the centre keeps its last value.
// LookAt is a handle: the player may be gone while the blur, closed, still remembers it.
class GamePostProcessingRadialBlur : public GamePostProcessingObject {
 public:
  std::string _shader;  // the blur shader's name ("radial_blur"); unset: the image passes unchanged
  int _samples = 8;
  float _effectAmount = 0.01f;  // 0 to 1
  float _radius = 0.1f;
  float _falloff = 0.1f;
  engine::Weak<engine::GameObject> LookAt;

  void SetLookAt(engine::Transform* target) { LookAt = target ? &target->GetGameObject() : nullptr; }
  // Normalised screen coordinates, origin bottom left.
  engine::Vec2 CenterPos() const { return _centerPos; }
  // The effect material, made from the shader on first use and kept for the component's life.
  engine::Material& GetMaterial();

  const engine::Material* OnRenderImage(const engine::Camera& camera, engine::Vec2 screenSize) override;

 private:
  engine::Vec2 _centerPos{0.5f, 0.5f};
  std::unique_ptr<engine::Material> _material;
};

}  // namespace tolvek
