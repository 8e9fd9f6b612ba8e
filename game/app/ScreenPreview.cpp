/*
 * Checks at every input stage whether the interface root exists and no active loading screen is in
 * the way, then instantiates one screen template under that root, a single time.
 */
#include "game/app/ScreenPreview.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/data/ConfigCtl.h"
#include "game/data/PlayerInnate.h"
#include "game/screens/GameBoostInnateResult.h"

namespace tolvek {

void ScreenPreview::OnStage(engine::FrameStage stage) {
  if (_opened || stage != engine::FrameStage::Input) return;
  engine::GameObject* root = engine::GameObject::Find("Root");
  engine::GameObject* loading = engine::GameObject::Find("Root/Loading");
  if (!root || (loading && loading->ActiveInHierarchy())) return;
  // Set before the attempt, so an unknown key is logged once and not every frame. Opened() is
  // therefore true after a failed attempt as well.
  _opened = true;
  engine::GameObject* screen = engine::Engine::Current().Assets().Instantiate(_key, &root->GetTransform());
  if (!screen) {
    engine::Log::Error("--screen: no screen template \"" + _key + "\"");
    return;
  }
  // This screen needs an innate to show and gets the first configured one; with none configured,
  // Init is not called.
  if (auto* result = screen->GetComponent<GameBoostInnateResult>()) {
    std::vector<const PlayerInnate*> innates = ConfigCtl::Instance().GetInnateConfigs();
    if (!innates.empty()) result->Init(*innates.front());
  }
}

}  // namespace tolvek
