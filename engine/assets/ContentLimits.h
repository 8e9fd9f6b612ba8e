#pragma once

namespace engine {

// How deep an object tree of a scene or template may nest (the roots are depth 0). Loading and the content check
// both refuse deeper trees, so neither walks far enough to exhaust the stack on a damaged or hostile file.
inline constexpr int C_MAX_OBJECT_DEPTH = 64;

}  // namespace engine
