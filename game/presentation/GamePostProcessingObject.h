#pragma once

#include "engine/render/model/ImageEffect.h"

namespace tolvek {

// An image effect of the game camera that the game switches on and off; while off it processes no image.
class GamePostProcessingObject : public engine::ImageEffect {
 public:
  void Open() { SetEnabled(true); }
  void Close() { SetEnabled(false); }
};

}  // namespace tolvek
