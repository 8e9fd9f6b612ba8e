#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Image;
}

namespace tolvek {

// The splash scene: fades the logo in, then replaces itself with the main scene.
class SplashCtl : public engine::Component {
 public:
  static constexpr float C_FADE_SECONDS = 2.f;  // game time
  static constexpr const char* C_MAIN_SCENE = "Main";

  engine::Weak<engine::ui::Image> ImgLogo;

  void Start() override;

  // The main scene has been asked for (it arrives on a later frame).
  bool IsMainRequested() const { return _mainRequested; }

 private:
  void LoadMain();

  bool _mainRequested = false;
};

}  // namespace tolvek
