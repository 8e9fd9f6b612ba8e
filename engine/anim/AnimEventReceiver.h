#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/anim/AnimEventArg.h"

namespace engine {

// A component that takes the events of the animator on its object. Derive from it beside Component and either bind
// each event name to a handler in the constructor, or override OnAnimationEvent to dispatch by hand.
class AnimEventReceiver {
 public:
  using Handler = std::function<void(const AnimEventArg&)>;

  virtual ~AnimEventReceiver() = default;

  // Runs the handler bound to `function`; true when this receiver knows the name.
  virtual bool OnAnimationEvent(std::string_view function, const AnimEventArg& arg);

 protected:
  // Binding a name twice replaces the earlier handler.
  void BindAnimationEvent(std::string function, Handler handler);

 private:
  std::vector<std::pair<std::string, Handler>> _animationEvents;
};

}  // namespace engine
