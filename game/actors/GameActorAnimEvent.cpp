/*
 * Relays animation events by name to callbacks that the owning actor can set at any time. The
 * constructor binds each event name to a method of the same name, and that method runs the
 * matching callback. Because the bindings go through the methods and read the callback only when
 * the event arrives, replacing a callback later needs no new binding.
 */
#include "game/actors/GameActorAnimEvent.h"

namespace tolvek {

namespace {
// Copies the callback before calling it: the callback may replace itself (an actor rebinding its display).
void Fire(const std::function<void()>& fn) {
  if (auto copy = fn) copy();
}
}  // namespace

GameActorAnimEvent::GameActorAnimEvent() {
  BindAnimationEvent("OnAttack1", [this](const engine::AnimEventArg&) { OnAttack1(); });
  BindAnimationEvent("OnAttack2", [this](const engine::AnimEventArg&) { OnAttack2(); });
  BindAnimationEvent("OnDead", [this](const engine::AnimEventArg&) { OnDead(); });
  // The one event whose integer argument is passed on; the others drop theirs.
  BindAnimationEvent("OnAttackCompleted", [this](const engine::AnimEventArg& a) { OnAttackCompleted(a.Int); });
  BindAnimationEvent("OnSkill", [this](const engine::AnimEventArg&) { OnSkill(); });
  BindAnimationEvent("OnFootstep", [this](const engine::AnimEventArg&) { OnFootstep(); });
}

void GameActorAnimEvent::OnAttack1() { Fire(OnFireAttack1); }
void GameActorAnimEvent::OnAttack2() { Fire(OnFireAttack2); }
void GameActorAnimEvent::OnDead() { Fire(OnFireDead); }
void GameActorAnimEvent::OnAttackCompleted(int index) {
  // Takes the same copy as Fire, which accepts only callbacks without arguments.
  if (auto copy = OnFireAttackCompleted) copy(index);
}
void GameActorAnimEvent::OnSkill() { Fire(OnFireSkill); }
void GameActorAnimEvent::OnFootstep() { Fire(OnFireFootstep); }

}  // namespace tolvek
