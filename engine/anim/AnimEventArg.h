#pragma once

#include <string>

namespace engine {

// The argument an animation event carries to its receiver. Each event sets at most one of these in its clip; the
// others keep their zero values.
struct AnimEventArg {
  int Int = 0;
  float Float = 0.f;
  std::string String;
};

}  // namespace engine
