/*
 * Runs a buff's interval and duration clocks, which both advance by the same step in Tick.
 * Reaching the interval calls OnInterval; reaching the duration ends the visual effect, while the
 * list finds out through IsOver and drops the buff itself.
 */
#include "game/actors/GameBuff.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/actors/GameActor.h"

namespace tolvek {

std::shared_ptr<GameBuff> GameBuff::Create(GameActor* attacker, LevelBuff buffData, engine::GameObject* effect) {
  auto buff = std::make_shared<GameBuff>();
  buff->Config = std::move(buffData);
  buff->Attacker = attacker;
  buff->BuffEffect = effect;
  return buff;
}

std::shared_ptr<GameBuff> GameBuff::Create(LevelBuff buffData) { return Create(nullptr, std::move(buffData), nullptr); }

void GameBuff::Tick() { Tick(engine::Time::DeltaTime()); }

void GameBuff::Tick(float dt) {
  _currentDurationTime += dt;
  _currentIntervalTime += dt;
  if (_currentIntervalTime >= Config.Interval) {
    // With an interval of 0.5, a clock at 0.6 triggers and keeps 0.1. At 1.2 it keeps 0.7, so the
    // second trigger comes on the next tick.
    _currentIntervalTime = std::max(_currentIntervalTime - Config.Interval, 0.f);
    if (auto fn = OnInterval) fn(*this);
  }
  // Checked after the trigger, so an interval that completes on the final tick still counts.
  if (_currentDurationTime >= Config.Duration) Destroy();
}

void GameBuff::Destroy() {
  if (engine::GameObject* effect = BuffEffect.Get()) engine::Destroy(effect);
  // Clearing the reference makes a repeated call harmless.
  BuffEffect.Reset();
}

}  // namespace tolvek
