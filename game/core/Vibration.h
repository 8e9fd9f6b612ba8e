#pragma once

namespace tolvek {

// Where buttons, the HUD and the player's hits ask for a short vibration. The game ships without one.
class Vibration {
 public:
  static void Vibrate() {}
};

}  // namespace tolvek
