#pragma once

namespace engine {
class Transform;
}

namespace tolvek {

class TransformEx {
 public:
  // Destroys every child object of `trans`: at the end of the frame, or at once when `isImmediate` (tools only;
  // never during a frame's walk).
  static void DestroyAllChildren(engine::Transform& trans, bool isImmediate = false);
};

}  // namespace tolvek
