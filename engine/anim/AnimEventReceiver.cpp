/*
 * Dispatches animation events by a linear search over name and handler pairs, which binding keeps
 * unique by name.
 */
#include "engine/anim/AnimEventReceiver.h"

namespace engine {

bool AnimEventReceiver::OnAnimationEvent(std::string_view function, const AnimEventArg& arg) {
  for (auto& [name, handler] : _animationEvents) {
    if (name == function) {
      // A name bound to an empty handler still counts as known.
      if (handler) handler(arg);
      return true;
    }
  }
  return false;
}

void AnimEventReceiver::BindAnimationEvent(std::string function, Handler handler) {
  for (auto& entry : _animationEvents) {
    if (entry.first == function) {
      entry.second = std::move(handler);
      return;
    }
  }
  _animationEvents.emplace_back(std::move(function), std::move(handler));
}

}  // namespace engine
