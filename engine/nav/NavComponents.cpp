/*
 * Ties the component and field names used in content to C++ classes and their data members, in the
 * one global ComponentRegistry. The member pointers are checked by the compiler but the strings
 * are not, so a renamed member must be updated here while its string can stay as content knows it.
 */
#include "engine/nav/NavComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"

namespace engine {

void RegisterNavComponents() {
  auto& r = ComponentRegistry::Global();
  r.Register<NavMeshSurface>("NavMeshSurface")
      .Field("agentRadius", &NavMeshSurface::AgentRadius)
      .Field("agentHeight", &NavMeshSurface::AgentHeight)
      .Field("agentClimb", &NavMeshSurface::AgentClimb)
      .Field("agentSlope", &NavMeshSurface::AgentSlope)
      .Field("cellSize", &NavMeshSurface::CellSize)
      .Field("cellHeight", &NavMeshSurface::CellHeight)
      .Field("tileSize", &NavMeshSurface::TileSize)
      .Field("layerMask", &NavMeshSurface::LayerMask);
  // Step reads these members afresh, so a changed value counts from the next step. An acceleration
  // of zero or less gives full speed at once. Destination and velocity are run-time state and are
  // not registered.
  r.Register<NavMeshAgent>("NavMeshAgent")
      .Field("speed", &NavMeshAgent::Speed)
      .Field("acceleration", &NavMeshAgent::Acceleration)
      .Field("angularSpeed", &NavMeshAgent::AngularSpeed)
      .Field("stoppingDistance", &NavMeshAgent::StoppingDistance)
      .Field("isStopped", &NavMeshAgent::IsStopped)
      .Field("updatePosition", &NavMeshAgent::UpdatePosition)
      .Field("updateRotation", &NavMeshAgent::UpdateRotation);
  r.Register<NavMeshObstacle>("NavMeshObstacle")
      .Field("center", &NavMeshObstacle::Center)
      .Field("size", &NavMeshObstacle::Size)
      .Field("carving", &NavMeshObstacle::Carving)
      .Field("carveOnlyStationary", &NavMeshObstacle::CarveOnlyStationary)
      .Field("moveThreshold", &NavMeshObstacle::MoveThreshold)
      .Field("timeToStationary", &NavMeshObstacle::TimeToStationary);
}

}  // namespace engine
