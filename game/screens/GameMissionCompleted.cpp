/*
 * Runs the screen after a passed sub-level: saves, shows the reward, then credits it once. The
 * player leaves either by continuing, for the plain reward, or by watching an advert, for the
 * multiplied one; both ways end in Close, and _closed keeps the gold from being paid twice.
 */
#include "game/screens/GameMissionCompleted.h"

#include <string>

#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/core/EventManager.h"
#include "game/core/Log.h"
#include "game/core/Vibration.h"
#include "game/data/DataCtl.h"
#include "game/data/LevelConfig.h"
#include "game/data/SqlError.h"
#include "game/level/LevelManager.h"
#include "game/presentation/GameAudioManager.h"
#include "game/screens/AdManager.h"
#include "game/screens/AdResult.h"

namespace tolvek {

void GameMissionCompleted::Start() {
  try {
    DataCtl::Instance().SaveGameData();
  } catch (const SqlError& e) {
    // A failed save is only logged, so the player still gets the screen and the reward.
    Log::Error(std::string("mission completed: save failed: ") + e.what());
  }
  if (const LevelConfig* conf = LevelManager::Instance().GetCurrentLevelConfig()) {
    _reward = conf->PassReward;
    _adMultiple = conf->AdMultiple;
  } else {
    Log::Error("mission completed: the current sub-level is not in the level table; no reward");
  }
  if (engine::ui::Text* gold = _textGold.Get()) gold->SetText(std::to_string(_reward));
  if (engine::ui::Text* multiple = _textMultiple.Get()) multiple->SetText("x" + std::to_string(_adMultiple));
  if (engine::ui::Text* tip = _textTip.Get()) tip->SetAlpha(0.f);
  // The tip appears at the moment _isSelected unlocks OnClickContinue; earlier clicks are ignored.
  // The advert button does not wait for this.
  engine::Tween::DelayedCall(this, C_CONTINUE_DELAY, [this] {
    if (engine::ui::Text* tip = _textTip.Get()) tip->SetAlpha(1.f);
    _isSelected = true;
  });
  On(GameEvent::AdSomeoneCompleted, [this](const EventParams& p) { OnAdCompleted(p); });
  GameAudioManager::Instance().PlaySound("xinyouxi");
}

void GameMissionCompleted::OnClickContinue() {
  if (!_isSelected || _closed) return;
  Vibration::Vibrate();
  Close();
}

void GameMissionCompleted::OnAdGain() {
  if (_closed) return;
  Vibration::Vibrate();
  // Only asks for the advert. The screen closes when the completed event arrives, so after a
  // skipped one the player can still continue.
  AdManager::Instance().ShowAd(AdManager::AD_PASS_LEVEL_REWARD_ID);
}

void GameMissionCompleted::OnAdCompleted(const EventParams& payload) {
  const AdResult* result = payload.Get<AdResult>();
  // Other placements raise the same event, so the name must match too.
  if (!result || result->resultCode != 0 || result->plancement.Name != AdManager::AD_PASS_LEVEL_REWARD_ID) return;
  if (_closed) return;
  // A reward of 200 with a multiple of 3 becomes 600, which Close then credits.
  _reward = _reward * _adMultiple;
  Close();
}

void GameMissionCompleted::Close() {
  if (_closed) return;
  // Set before the events below, so a listener that leads back here cannot credit the gold again.
  _closed = true;
  Off(GameEvent::AdSomeoneCompleted);
  // Credited before moving on, so the save the next sub-level makes already holds the gold.
  if (DataCtl::Instance().Player) DataCtl::Instance().Player->Gold += _reward;
  // Sent after the gold is added, so listeners that read the total see the new one.
  EventManager::Notify(GameEvent::GameplayGoldChanged);
  Emit(GameEvent::GameplayMissionCompleted);
  Destroy();
}

}  // namespace tolvek
