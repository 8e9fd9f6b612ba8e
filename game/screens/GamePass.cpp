/*
 * Shows the play-through count from the player data, or 0 without any, and on restart closes
 * itself and requests the next level once, raising the audio flag before the event goes out.
 */
#include "game/screens/GamePass.h"

#include <string>

#include "engine/ui/Text.h"
#include "game/core/EventManager.h"
#include "game/core/Vibration.h"
#include "game/data/DataCtl.h"
#include "game/level/Context.h"

namespace tolvek {

std::string GamePass::PassText(int32_t passCount) {
  return "第 <color=#fee300>" + std::to_string(passCount) + "</color> 周目";
}

void GamePass::Start() {
  int32_t count = DataCtl::Instance().Player ? DataCtl::Instance().Player->PassCount : 0;
  if (engine::ui::Text* t = _textPassCount.Get()) t->SetText(PassText(count));
}

void GamePass::OnRestart() {
  if (_closed) return;
  _closed = true;
  Destroy();
  Context::Instance().PlayNewLevelAudio = true;
  EventManager::Notify(GameEvent::GameplayLoadNextLevel);
  Vibration::Vibrate();
}

}  // namespace tolvek
