#include "game/core/TransformEx.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace tolvek {

void TransformEx::DestroyAllChildren(engine::Transform& trans, bool isImmediate) {
  // A copy: an immediate destroy takes the child out of the list being walked.
  const std::vector<engine::Transform*> children = trans.Children();
  for (engine::Transform* child : children) {
    if (isImmediate) {
      engine::DestroyImmediate(&child->GetGameObject());
    } else {
      engine::Destroy(&child->GetGameObject());
    }
  }
}

}  // namespace tolvek
