/*
 * Turns the box colliders under an object into a navigation mesh and offers it to the
 * NavMeshWorld. Bake gathers the boxes, fills in the settings and builds into a fresh NavMeshData,
 * which takes the old one's place only when the build succeeds. A failure logs the reason,
 * withdraws the surface and drops the old mesh too. Enabling offers a mesh that is already baked,
 * and disabling withdraws it but keeps it for later.
 */
#include "engine/nav/NavMeshSurface.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshWorld.h"
#include "engine/nav/detail/NavMeshData.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/detail/ShapeMath.h"

namespace engine {

namespace {

std::string PathOf(const GameObject& go) {
  std::string path = go.Name();
  for (const Transform* t = go.GetTransform().Parent(); t; t = t->Parent()) {
    path = t->GetGameObject().Name() + "/" + path;
  }
  return path;
}

// Agents and carving obstacles move; their boxes are not floor or wall.
bool MovesOnItsOwn(const GameObject& go, const GameObject& surface) {
  // The walk up ends after the surface's own object: an agent or obstacle on that object rules out
  // every box, one above it has no effect.
  for (const Transform* t = &go.GetTransform(); t; t = t->Parent()) {
    const GameObject& o = t->GetGameObject();
    if (o.GetComponent<NavMeshAgent>() || o.GetComponent<NavMeshObstacle>()) return true;
    if (&o == &surface) break;
  }
  return false;
}

NavMeshWorld* WorldOf(const Component& c) { return c.GetGameObject().GetEngine().GetSystem<NavMeshWorld>(); }

}  // namespace

NavMeshSurface::NavMeshSurface() = default;
NavMeshSurface::~NavMeshSurface() = default;

bool NavMeshSurface::IsBaked() const { return _data != nullptr; }

int NavMeshSurface::PolygonCount() const { return _data ? _data->PolygonCount() : 0; }

bool NavMeshSurface::Bake() {
  _bakeTried = true;
  detail::NavBuildInput input;
  int boxes = 0;
  for (BoxCollider* box : GetGameObject().GetComponentsInChildren<BoxCollider>()) {
    const GameObject& go = box->GetGameObject();
    if (!box->Enabled() || box->IsTrigger) continue;
    // The range test comes first because shifting a 32-bit mask by a negative amount or by more
    // than 31 is undefined.
    if (go.Layer() < 0 || go.Layer() > 31 || ((LayerMask >> go.Layer()) & 1u) == 0) continue;
    if (MovesOnItsOwn(go, GetGameObject())) continue;
    detail::ShapePose pose = detail::PoseOf(*box, box->WorldHalfExtents());
    if (!pose.position.IsFinite() || !pose.half.IsFinite()) continue;
    input.AddBox(pose.position, pose.rotation, pose.half);
    ++boxes;
  }

  detail::NavBuildSettings s;
  s.agentRadius = AgentRadius;
  s.agentHeight = AgentHeight;
  s.agentClimb = AgentClimb;
  s.agentSlope = AgentSlope;
  // The default radius 0.5 gives cells about 0.167 across and 0.083 high; the lower bound 0.05
  // keeps a radius of 0 from asking for cells of size 0.
  s.cellSize = CellSize > 0.f ? CellSize : std::max(AgentRadius / 3.f, 0.05f);
  s.cellHeight = CellHeight > 0.f ? CellHeight : s.cellSize * 0.5f;
  s.tileSize = TileSize;

  auto data = std::make_unique<detail::NavMeshData>();
  std::string err = boxes == 0 ? "no enabled, non-trigger BoxCollider under it to bake from" : data->Build(input, s);
  NavMeshWorld* world = WorldOf(*this);
  if (!err.empty()) {
    Scene* scene = GetGameObject().GetScene();
    _lastError = "NavMeshSurface \"" + PathOf(GetGameObject()) + "\"" +
                 (scene ? " in scene \"" + scene->Name() + "\"" : std::string()) + ": bake failed: " + err;
    Log::Error(_lastError);
    // The surface leaves the world before its mesh is freed.
    if (world) world->RemoveSurface(*this);
    _data.reset();
    return false;
  }
  _lastError.clear();
  _data = std::move(data);
  if (world && IsActiveAndEnabled()) world->AddSurface(*this);
  return true;
}

void NavMeshSurface::Start() {
  if (!_bakeTried) Bake();
}

void NavMeshSurface::OnEnable() {
  if (NavMeshWorld* world = WorldOf(*this); world && IsBaked()) world->AddSurface(*this);
}

void NavMeshSurface::OnDisable() {
  if (NavMeshWorld* world = WorldOf(*this)) world->RemoveSurface(*this);
}

}  // namespace engine
