#pragma once

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine::detail {

struct NavBuildSettings {
  float cellSize = 0.2f;
  float cellHeight = 0.1f;
  float agentRadius = 0.5f;
  float agentHeight = 2.f;
  float agentClimb = 0.4f;
  float agentSlope = 45.f;
  int tileSize = 48;
  int maxObstacles = 256;
};

// World-space triangles to bake from.
struct NavBuildInput {
  std::vector<float> verts;  // x, y, z per vertex
  std::vector<int> tris;     // three vertex indices per triangle
  void AddBox(Vec3 center, Quat rotation, Vec3 half);
};

// A baked tiled mesh with its tile cache (for carving) and the one query object every agent and query shares.
class NavMeshData {
 public:
  NavMeshData();
  ~NavMeshData();
  NavMeshData(const NavMeshData&) = delete;
  NavMeshData& operator=(const NavMeshData&) = delete;

  // Empty on success, otherwise what went wrong.
  std::string Build(const NavBuildInput& input, const NavBuildSettings& settings);

  const NavBuildSettings& Settings() const { return _settings; }
  dtNavMesh* Mesh() const { return _mesh; }
  dtNavMeshQuery* Query() const { return _query; }
  const dtQueryFilter* Filter() const { return &_filter; }
  // Grows every time carving rebuilt tiles: poly references taken before may be stale.
  uint64_t Version() const { return _version; }
  int PolygonCount() const;

  // Search box for a point that should stand on the mesh: `reach` across, at least an agent's height up and down.
  Vec3 ReachExtents(float reach) const;
  // Nearest polygon inside the box of half size `extents` around `point`.
  bool FindNearest(Vec3 point, Vec3 extents, dtPolyRef* ref, Vec3* nearest) const;
  // A path between two points near the mesh, as Detour polygons plus the straight path.
  bool Plan(Vec3 from, Vec3 to, float reach, std::vector<dtPolyRef>* polys, std::vector<Vec3>* corners, bool* partial,
            Vec3* end) const;

  // Box holes; 0 when the cache is full.
  uint32_t AddBoxObstacle(Vec3 center, Vec3 half, float yawRadians);
  void RemoveObstacle(uint32_t ref);
  // Applies pending carving and rebuilds the tiles it touched.
  void UpdateCarving();

 private:
  struct Parts;
  std::unique_ptr<Parts> _parts;
  NavBuildSettings _settings;
  dtNavMesh* _mesh = nullptr;
  dtTileCache* _cache = nullptr;
  dtNavMeshQuery* _query = nullptr;
  dtQueryFilter _filter;
  uint64_t _version = 0;
  bool _pending = false;
};

inline float* Ptr(Vec3& v) { return &v.x; }
inline const float* Ptr(const Vec3& v) { return &v.x; }

}  // namespace engine::detail
