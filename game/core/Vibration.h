#pragma once

#include <functional>
#include <utility>

#include "game/core/Singleton.h"

namespace tolvek {

// Where buttons, the HUD and the player's hits ask for a short vibration. The player's setting turns it off; the
// desktop has no motor, so a phone build plugs its device call in as the motor.
class Vibration : public Singleton<Vibration> {
 public:
  static void Vibrate() {
    Vibration& v = Instance();
    if (!v._enabled) return;
    ++v._calls;
    if (v._motor) v._motor();
  }

  void SetEnabled(bool on) { _enabled = on; }
  bool Enabled() const { return _enabled; }
  // Vibrations that reached the motor (or would have, on a device without one).
  int Calls() const { return _calls; }
  void SetMotor(std::function<void()> motor) { _motor = std::move(motor); }

 private:
  friend class Singleton<Vibration>;
  Vibration() = default;

  bool _enabled = true;
  int _calls = 0;
  std::function<void()> _motor;
};

}  // namespace tolvek
