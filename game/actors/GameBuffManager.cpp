#include "game/actors/GameBuffManager.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "game/actors/GameActor.h"
#include "game/actors/GameActorDamage.h"
#include "game/actors/GameBuff.h"
#include "game/actors/detail/Truncate.h"
#include "game/core/Log.h"
#include "game/presentation/GameDamageDisplayManager.h"
#include "game/presentation/GameEffectManager.h"

namespace tolvek {

GameBuffManager::GameBuffManager(GameActor* actor) : _owner(actor) {}

void GameBuffManager::AddBuff(std::shared_ptr<GameBuff> buff) {
  if (!buff) return;
  GameActor* owner = _owner.Get();
  if (!owner || owner->IsDead()) {
    Destroy();
    return;
  }
  buff->OnInterval = [this](GameBuff& b) { OnBuffTrigger(b); };
  std::shared_ptr<GameBuff> replaced;
  auto same = std::find_if(_buffs.begin(), _buffs.end(),
                           [&](const std::shared_ptr<GameBuff>& b) { return b->Config.Id == buff->Config.Id; });
  if (same != _buffs.end()) {
    replaced = *same;
    _buffs.erase(same);
  }
  _buffs.push_back(buff);
  if (!buff->Config.EffectAssetName.empty() && !buff->BuffEffect) {
    buff->BuffEffect =
        GameEffectManager::Instance().ShowEffect(buff->Config.EffectAssetName, engine::Vec3{}, &owner->GetTransform());
  }
  // The old buff's effect would otherwise stay on the actor for good. The effect service may hand the new buff the
  // same pooled object, which must then live on.
  if (replaced && replaced->BuffEffect.Get() != buff->BuffEffect.Get()) replaced->Destroy();
}

float GameBuffManager::GetValue(GameBuffEffectType type) const {
  float sum = 0.f;
  for (const auto& b : _buffs) {
    if (b->Config.EffectType == type) sum += b->Config.Value;
  }
  return sum;
}

void GameBuffManager::Tick() {
  // By index with the length read anew: a trigger that kills the owner empties the list. The running buff is held
  // here so that it outlives its own trigger.
  for (size_t i = 0; i < _buffs.size(); ++i) {
    std::shared_ptr<GameBuff> buff = _buffs[i];
    buff->Tick();
  }
  std::erase_if(_buffs, [](const std::shared_ptr<GameBuff>& b) { return b->IsOver(); });
}

void GameBuffManager::Destroy() {
  std::vector<std::shared_ptr<GameBuff>> buffs;
  buffs.swap(_buffs);
  for (auto& b : buffs) b->Destroy();
}

void GameBuffManager::OnBuffTrigger(GameBuff& buff) {
  if (buff.Config.Type == GameBuffType::DEBUFF) {
    HandleDebuff(buff);
  } else {
    HandleBuff(buff);
  }
}

void GameBuffManager::HandleDebuff(GameBuff& buff) {
  if (buff.Config.EffectType != GameBuffEffectType::DamageFromAttacker) return;
  GameActor* owner = _owner.Get();
  GameActor* attacker = buff.Attacker.Get();
  // An attacker that is gone has no attack to read; the tick does nothing rather than guess.
  if (!owner || !attacker) return;
  int64_t damage =
      detail::TruncateToInt64(static_cast<double>(buff.Config.Value * static_cast<float>(attacker->BaseAttr().ATK)));
  owner->Hurt(GameActorDamage{damage, true});
  if (GameDamageDisplayManager::HasSceneInstance()) {
    GameDamageDisplayManager::Instance().ShowDamageText(GameDamageType::Skill, &owner->GetTransform(), damage);
  }
  Log::Debug("BUFF: " + buff.Config.Name + "，造成伤害" + std::to_string(damage));
}

void GameBuffManager::HandleBuff(GameBuff&) {}

}  // namespace tolvek
