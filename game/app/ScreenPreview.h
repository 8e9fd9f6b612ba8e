#pragma once

#include <string>

#include "engine/core/EngineSystem.h"

namespace tolvek {

// Development (--screen KEY): once the main scene has loaded and its loading screen is gone, opens one screen
// template as the last child of the interface root, the way the HUD places its screens, and fills what an opener
// would fill. A way to look at a screen without playing to the point that opens it.
class ScreenPreview : public engine::EngineSystem {
 public:
  explicit ScreenPreview(std::string key) : _key(std::move(key)) {}

  void OnStage(engine::FrameStage stage) override;

  bool Opened() const { return _opened; }

 private:
  std::string _key;
  bool _opened = false;
};

}  // namespace tolvek
