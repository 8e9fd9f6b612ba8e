#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::ui {

// A copy of the object's graphic drawn behind it, offset and in one colour (outlined damage numbers).
class Shadow : public Component {
 public:
  engine::Color EffectColor{0.f, 0.f, 0.f, 0.5f};
  Vec2 EffectDistance{1.f, -1.f};  // canvas units
  bool UseGraphicAlpha = true;     // the graphic's drawn alpha also fades the shadow
};

}  // namespace engine::ui
