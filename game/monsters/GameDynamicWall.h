#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class NavMeshObstacle;
}

namespace tolvek {

// A wall that rises 3 units and sinks back, holding 3 s at each end, for as long as it exists. It carves the
// navigation mesh while it moves too, so agents plan around it mid-motion; its waits belong to the wall and end
// with it, whatever unloads its map.
class GameDynamicWall : public engine::Component {
 public:
  static constexpr float C_RISE = 3.f;
  static constexpr float C_MOVE_SECONDS = 0.3f;
  static constexpr float C_HOLD_SECONDS = 3.f;

  void Start() override;
  void Open();
  void Close();

  engine::Vec3 OriginPos() const { return _originPos; }

 private:
  void MoveTo(engine::Vec3 end, bool thenClose);

  engine::Weak<engine::NavMeshObstacle> _obstacle;
  engine::Vec3 _originPos;
};

}  // namespace tolvek
