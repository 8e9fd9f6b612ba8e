#pragma once

#include <array>

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"

namespace engine {

// The keyboard as a joystick for desktop play: WASD or the arrows deflect the stick inside its inner zone (walk),
// held with Shift beyond it (sprint). Escape is the back key. The window feeds key changes in at any time; the
// stick takes them over at the input stage, so game code reads one stable state per frame (as it does with the
// pointer). Headless runs have the stick too, never deflected unless a script presses keys.
class KeyboardStick : public EngineSystem {
 public:
  enum class Key { Up, Down, Left, Right, Sprint, Back };
  // Deflection of a walking stick: well inside any inner zone, and clearly not zero.
  static constexpr float kWalkDeflection = 0.5f;

  void SetKey(Key key, bool down);
  // The keys as the window last set them, before the input stage takes them over (an input recorder reads them).
  bool KeyHeld(Key key) const { return _down[static_cast<size_t>(key)]; }
  bool BackQueued() const { return _backQueued; }
  void ReleaseAll();

  // Direction in screen terms (x right, y up), length kWalkDeflection walking, 1 sprinting, zero at rest.
  Vec2 Axis() const { return _axis; }
  bool Deflected() const { return _axis.SqrLength() > 1e-10f; }
  bool Sprint() const { return _sprint && Deflected(); }
  // True during the one frame after the back key went down.
  bool BackPressed() const { return _back; }

  void OnStage(FrameStage stage) override;
  // Takes the keys over now (the input stage does this).
  void Latch();

 private:
  std::array<bool, 6> _down{};
  bool _backQueued = false;
  Vec2 _axis;
  bool _sprint = false;
  bool _back = false;
};

}  // namespace engine
