/*
 * Collects key changes as they arrive and, at the input stage, turns them into one steady axis,
 * sprint and back state for the frame.
 */
#include "engine/platform/KeyboardStick.h"

namespace engine {

void KeyboardStick::SetKey(Key key, bool down) {
  bool& state = _down[static_cast<size_t>(key)];
  // A key held down repeats; only the press counts for back.
  if (key == Key::Back && down && !state) _backQueued = true;
  state = down;
}

void KeyboardStick::ReleaseAll() {
  _down.fill(false);
  _backQueued = false;
}

void KeyboardStick::OnStage(FrameStage stage) {
  if (stage == FrameStage::Input) Latch();
}

void KeyboardStick::Latch() {
  auto held = [&](Key k) { return _down[static_cast<size_t>(k)] ? 1.f : 0.f; };
  Vec2 dir{held(Key::Right) - held(Key::Left), held(Key::Up) - held(Key::Down)};
  _sprint = _down[static_cast<size_t>(Key::Sprint)];
  // Normalising first keeps diagonals no faster: Right and Up give (1, 1), cut to length 1, then
  // 0.5 when walking.
  _axis = dir.Normalized() * (_sprint ? 1.f : kWalkDeflection);
  _back = _backQueued;
  _backQueued = false;
}

}  // namespace engine
