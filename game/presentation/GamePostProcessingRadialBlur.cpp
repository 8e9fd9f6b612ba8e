/*
 * Supplies the radial blur's material for each rendered image: OnRenderImage updates the centre
 * from LookAt, then copies the current settings into the one material that GetMaterial keeps.
 */
#include "game/presentation/GamePostProcessingRadialBlur.h"

#include "engine/render/model/Camera.h"

namespace tolvek {

engine::Material& GamePostProcessingRadialBlur::GetMaterial() {
  if (!_material) {
    _material = std::make_unique<engine::Material>(_shader);
    _material->Name = "RadialBlur";
  }
  return *_material;
}

const engine::Material* GamePostProcessingRadialBlur::OnRenderImage(const engine::Camera&, engine::Vec2 screenSize) {
  if (_shader.empty()) return nullptr;
  if (engine::GameObject* target = LookAt.Get()) {
    const engine::Camera* main = engine::Camera::Main();
    if (main && screenSize.x > 0.f && screenSize.y > 0.f) {
      // Projected for this image's size, so dividing by it gives a share of the picture: 960 of
      // 1920 is 0.5.
      const engine::Vec3 p = main->WorldToScreenPoint(target->GetTransform().Position(), screenSize);
      // Behind the camera the projection means nothing: keep the last centre.
      if (p.z > 0.f) _centerPos = {p.x / screenSize.x, p.y / screenSize.y};
    }
  }
  engine::Material& m = GetMaterial();
  // Assigned for every image because _shader is public and can change after the material was made.
  m.Shader = _shader;
  m.SetInt("_Samples", _samples);
  m.SetFloat("_EffectAmount", _effectAmount);
  m.SetFloat("_CenterX", _centerPos.x);
  m.SetFloat("_CenterY", _centerPos.y);
  m.SetFloat("_Radius", _radius);
  m.SetFloat("_FallOff", _falloff);
  return &m;
}

}  // namespace tolvek
