#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace tolvek {

class GameReplayRecorder;

// The small 回看 prompt on the HUD after the assassin is first spotted on a map. It never stops the game: ignored,
// it goes by itself after C_SECONDS of real time; tapped, it opens the spotting's replay with the game waiting
// behind it.
class GameReplayTip : public engine::Component {
 public:
  static constexpr const char* C_NAME = "ButtonReplay";
  static constexpr float C_SECONDS = 6.f;

  // On the HUD, top right under the settings button and the ambush cooldown; null without a HUD. A tip already up is
  // replaced.
  static GameReplayTip* Show(GameReplayRecorder& recorder);
  void OnTap();
  void Hide();

 private:
  engine::Weak<GameReplayRecorder> _recorder;
};

}  // namespace tolvek
