#pragma once

#include <memory>

#include "game/core/Singleton.h"
#include "game/data/GameValueSource.h"

namespace tolvek {

class GameBuff;

// The innates that do more than give a number: the one revive per map and the innates that grant a buff.
class GameInnateManager : public Singleton<GameInnateManager> {
 public:
  bool HasAthanasy = false;  // the revive is armed

  // Arms the revive when the player owns it, unless it was spent in this map.
  void CheckAthanasy();
  // A new map: the revive may fire again.
  void ResetAthanasy();
  void UsedAthanasy();
  bool IsUsedAthanasy() const { return _isUsedAthanasy; }
  // A buff built from the first owned innate of that id that has one, its Value replaced by the innate's value at
  // its level; null without such an innate.
  std::shared_ptr<GameBuff> GetBuff(GameValueSource source) const;

 private:
  friend class Singleton<GameInnateManager>;
  GameInnateManager() = default;
  bool _isUsedAthanasy = false;
};

}  // namespace tolvek
