#include "game/core/SplashCtl.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"
#include "game/core/Log.h"

namespace tolvek {

void SplashCtl::Start() {
  engine::ui::Image* logo = ImgLogo.Get();
  if (!logo) {
    // Nothing to show, but the game must still start.
    Log::Error("SplashCtl: no logo image is set; loading the main scene at once");
    LoadMain();
    return;
  }
  logo->SetColor(engine::Color{1.f, 1.f, 1.f, 0.f});
  // The logo is the fade's target: if the splash goes away first, the fade ends without loading anything.
  engine::ui::UiTweens::Fade(*logo, 1.f, C_FADE_SECONDS).OnComplete([this] { LoadMain(); });
}

void SplashCtl::LoadMain() {
  if (_mainRequested) return;
  _mainRequested = true;
  engine::Engine::Current().Scenes().LoadScene(C_MAIN_SCENE);
}

}  // namespace tolvek
