/*
 * Fills the panel between two levels from the config tables and starts the next level on a tap.
 * Start treats the player's LastLevelId as the level being entered and reads its sub-level list
 * and that of the level before. OnGo latches _closed, so a double tap requests only one load.
 */
#include "game/screens/GameOpenNewLevelUI.h"

#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/EventManager.h"
#include "game/core/Log.h"
#include "game/core/Vibration.h"
#include "game/data/ConfigCtl.h"
#include "game/data/DataCtl.h"
#include "game/data/LevelConfig.h"
#include "game/data/MonsterConfig.h"
#include "game/data/MonsterDisplay.h"
#include "game/level/Context.h"
#include "game/presentation/GameAudioManager.h"

namespace tolvek {

namespace {

// LevelIndex 3 with SubLevelIndex 1 gives "3-1".
std::string Step(const LevelConfig& c) { return std::to_string(c.LevelIndex) + "-" + std::to_string(c.SubLevelIndex); }

void SetText(const engine::Weak<engine::ui::Text>& text, const std::string& value) {
  if (engine::ui::Text* t = text.Get()) t->SetText(value);
}

}  // namespace

void GameOpenNewLevelUI::Start() {
  GameAudioManager::Instance().PlaySound("xinyouxi");
  const ConfigCtl& config = ConfigCtl::Instance();
  // Without player data the panel shows level 1 and looks up level 0 as the one before.
  int32_t level = DataCtl::Instance().Player ? DataCtl::Instance().Player->LastLevelId : 1;
  const std::vector<LevelConfig>* next = config.FindLevelConfigs(level);
  const std::vector<LevelConfig>* prev = config.FindLevelConfigs(level - 1);
  if (!next || next->empty()) {
    Log::Error("new level: level " + std::to_string(level) + " has no sub-levels");
    return;
  }
  const LevelConfig& first = next->front();
  const LevelConfig& last = next->back();
  SetText(_textNext, Step(first));
  if (prev && !prev->empty()) SetText(_textPrev, Step(prev->back()));
  SetText(_textReward, std::to_string(last.PassReward));
  const MonsterConfig* boss = config.FindBossConfig(last.Id);
  // The step and reward texts set above stay; only the name and portrait keep their layout values.
  if (!boss) {
    Log::Error("new level: sub-level " + std::to_string(last.Id) + " has no boss in the monster table");
    return;
  }
  SetText(_textName, boss->Name);
  if (const MonsterDisplay* display = config.FindMonsterDisplayConfig(boss->DisplayId)) {
    if (engine::ui::Image* head = _imgHead.Get()) {
      if (auto sprite = Context::Instance().UIAtlas.GetSprite(display->Icon)) head->SetSprite(sprite);
    }
  }
}

void GameOpenNewLevelUI::OnGo() {
  if (_closed) return;
  _closed = true;
  Vibration::Vibrate();
  Destroy();
  // Raised before the event is sent, so whatever loads the level in response finds it set.
  Context::Instance().PlayNewLevelAudio = true;
  EventManager::Notify(GameEvent::GameplayLoadNextLevel);
}

}  // namespace tolvek
