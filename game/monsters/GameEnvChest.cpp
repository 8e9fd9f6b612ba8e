/*
 * Sets up a chest from its object's name and pays out its reward. Awake reads the name as a prop
 * id, looks up the reward for the current level, swaps in the matching model and connects that
 * model's OnOpened to the chest. When the model reports an opener, the chest emits the coins and
 * then destroys the model and its effect.
 */
#include "game/monsters/GameEnvChest.h"

#include <charconv>
#include <string>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/core/Log.h"
#include "game/data/ConfigCtl.h"
#include "game/level/Context.h"
#include "game/level/LevelManager.h"
#include "game/monsters/GameEnvChestDisplay.h"

namespace tolvek {

void GameEnvChest::Awake() {
  const std::string& name = GetGameObject().Name();
  int32_t id = 0;
  const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), id);
  // The whole name must be a number: "12" is id 12, while "12a" stops early and counts as unnamed.
  const bool named = ec == std::errc() && end == name.data() + name.size();
  GameEnvChestDisplay* display = GetGameObject().GetComponentInChildren<GameEnvChestDisplay>(true);
  const LevelConfig* level = LevelManager::Instance().GetCurrentLevelConfig();
  if (named && level) {
    if (const LevelPropReward* r = ConfigCtl::Instance().FindLevelPropReward(level->Id, id)) _reward = *r;
  }
  if (_reward) {
    if (const engine::Asset* model = Context::Instance().GetLevelPropDisplay(_reward->DisplayId)) {
      engine::GameObject* made = engine::AssetStore::Current().Instantiate(model->key, &GetTransform());
      // The existing model is destroyed only once the new one proves to have a display component;
      // otherwise the new object is removed and the old model stays in use.
      if (GameEnvChestDisplay* fresh = made ? made->GetComponent<GameEnvChestDisplay>() : nullptr) {
        if (display) engine::Destroy(&display->GetGameObject());
        display = fresh;
      } else if (made) {
        engine::Destroy(made);
      }
    }
  } else if (display) {
    // Nothing to give: the chest is not there to be opened.
    engine::Destroy(&display->GetGameObject());
    display = nullptr;
  }
  _display = display;
  if (!display) return;
  engine::Weak<GameEnvChest> self(this);
  // The callback holds the chest weakly, so a model that outlives it calls nothing.
  display->OnOpened = [self](engine::Transform& opener) {
    if (GameEnvChest* chest = self.Get()) chest->OnOpened(opener);
  };
}

void GameEnvChest::OnOpened(engine::Transform& opener) {
  if (!_reward) {
    Log::Error("无法找到奖励配置: " + GetGameObject().Name());
    return;
  }
  Context::Instance().EmissionCoins(opener, GetTransform(), _reward->Data);
  // The coins are emitted first, while the model and the effect still exist.
  if (GameEnvChestDisplay* display = _display.Get()) engine::Destroy(&display->GetGameObject());
  if (engine::GameObject* effect = _effect.Get()) engine::Destroy(effect);
}

}  // namespace tolvek
