/*
 * Builds a Detour navigation mesh from boxes with Recast, cuts holes in it at run time and answers
 * nearest-point and path queries. Build splits the area into tiles, turns each into voxels,
 * filters them and stores the resulting layers in a tile cache, from which the mesh polygons are
 * made. AddBoxObstacle and RemoveObstacle only queue a change; UpdateCarving then rebuilds the
 * touched tiles from the stored layers, without the original geometry. Plan places both ends on
 * the mesh, finds a corridor of polygons and pulls it into corner points. Until Build has set up
 * the query object, point and path queries return false.
 */
#include "engine/nav/detail/NavMeshData.h"

#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace engine::detail {

namespace {

// Heightfield layers per tile column the cache makes room for (floors above floors).
constexpr int kLayersPerTile = 4;
constexpr int kMaxPathPolys = 512;
constexpr int kMaxCorners = 256;
// Tiles one bake may cover (before layers): a map is a few dozen; the bound keeps the tile cache's tables small.
constexpr int kMaxTiles = 4096;
constexpr unsigned short kWalkFlag = 1;

// Tiles are small and few; they are kept as they are.
struct PassThroughCompressor : dtTileCacheCompressor {
  // The tile cache sizes its buffer from this answer; a plain copy never grows, so the input size
  // is enough.
  int maxCompressedSize(const int bufferSize) override { return bufferSize; }
  dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                    const int maxCompressedSize, int* compressedSize) override {
    if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(compressed, buffer, static_cast<size_t>(bufferSize));
    *compressedSize = bufferSize;
    return DT_SUCCESS;
  }
  dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                      const int maxBufferSize, int* bufferSize) override {
    if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(buffer, compressed, static_cast<size_t>(compressedSize));
    *bufferSize = compressedSize;
    return DT_SUCCESS;
  }
};

// Every walkable polygon is one area with the walk flag (the default query filter wants a flag).
struct WalkableMeshProcess : dtTileCacheMeshProcess {
  void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override {
    for (int i = 0; i < params->polyCount; ++i) {
      polyAreas[i] = 0;
      polyFlags[i] = kWalkFlag;
    }
  }
};

// Smallest power of two not below `v`: 64 for 33, and 1 for anything up to 1. Build asks for at
// most 4096 * 4 = 16384, far from where the shift would overflow.
int NextPow2(int v) {
  int p = 1;
  while (p < v) p <<= 1;
  return p;
}

// Exponent of the smallest power of two not below `v`: 6 for both 33 and 64.
int Log2(int v) {
  int r = 0;
  while ((1 << r) < v) ++r;
  return r;
}

}  // namespace

void NavBuildInput::AddBox(Vec3 center, Quat rotation, Vec3 half) {
  // `verts` holds three floats per corner, so this is the index of the box's first corner; the
  // third box added starts at 16.
  int base = static_cast<int>(verts.size() / 3);
  for (int i = 0; i < 8; ++i) {
    Vec3 local{(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z};
    Vec3 w = center + rotation * local;
    verts.insert(verts.end(), {w.x, w.y, w.z});
  }
  // Corner index bits: 1 = +x, 2 = +y, 4 = +z. Each face as two triangles, wound so the normal points out.
  static const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
  static const Vec3 outward[6] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
  auto vert = [&](int i) {
    size_t k = static_cast<size_t>(base + i) * 3;
    return Vec3{verts[k], verts[k + 1], verts[k + 2]};
  };
  for (int f = 0; f < 6; ++f) {
    const int* q = faces[f];
    Vec3 out = rotation * outward[f];
    for (int t = 0; t < 2; ++t) {
      // A fan from the face's first corner: 0, 2, 6, 4 becomes 0-2-6 and 0-6-4. With the winding
      // reversed, the top of a floor would count as facing down and not be walkable.
      int a = q[0], b = q[t + 1], c = q[t + 2];
      // Recast takes a triangle's up side from (b - a) × (c - a).
      if (Vec3::Dot(Vec3::Cross(vert(b) - vert(a), vert(c) - vert(a)), out) < 0) std::swap(b, c);
      tris.insert(tris.end(), {base + a, base + b, base + c});
    }
  }
}

// The tile cache keeps plain pointers to these helpers, so they must outlive it. They do, because
// the destructor's body frees the cache before the members are destroyed.
struct NavMeshData::Parts {
  PassThroughCompressor compressor;
  WalkableMeshProcess process;
  dtTileCacheAlloc alloc;
};

NavMeshData::NavMeshData() : _parts(std::make_unique<Parts>()) {
  _filter.setIncludeFlags(kWalkFlag);
  _filter.setExcludeFlags(0);
}

NavMeshData::~NavMeshData() {
  // The query points into the mesh, so the mesh goes last. The free functions accept null, which
  // covers a Build that stopped early.
  dtFreeNavMeshQuery(_query);
  dtFreeTileCache(_cache);
  dtFreeNavMesh(_mesh);
}

// Returns an empty string on success, otherwise the reason. Meant for a fresh object: the cache,
// mesh and query pointers are set here without freeing earlier ones, which is why each bake makes
// a new NavMeshData.
std::string NavMeshData::Build(const NavBuildInput& input, const NavBuildSettings& s) {
  _settings = s;
  if (input.tris.empty()) return "no geometry to bake";
  // The comparisons are negated so that a NaN setting fails them as well.
  if (!(s.cellSize > 0.f) || !(s.cellHeight > 0.f) || !(s.agentRadius >= 0.f) || !(s.agentHeight > 0.f) ||
      !(s.agentClimb >= 0.f) || s.tileSize < 8) {
    return "bad bake settings (cell size, cell height and agent height must be above 0, tile size at least 8)";
  }
  const int nverts = static_cast<int>(input.verts.size() / 3);
  const int ntris = static_cast<int>(input.tris.size() / 3);
  // A single infinite or NaN corner would spoil the bounds, and with them every size worked out
  // below.
  for (float v : input.verts) {
    if (!std::isfinite(v)) return "the geometry to bake has a corner that is not a finite number";
  }
  float bmin[3], bmax[3];
  rcCalcBounds(input.verts.data(), nverts, bmin, bmax);
  // Recast counts cells in int: geometry far from the rest of the map would make the grid wider than an int holds,
  // so the size is bounded here, in double, before anything is counted or allocated.
  const double spanX = static_cast<double>(bmax[0]) - bmin[0];
  const double spanZ = static_cast<double>(bmax[2]) - bmin[2];
  const double tileSpan = static_cast<double>(s.tileSize) * s.cellSize;
  // Rounds to whole cells first, as rcCalcGridSize does, then up to whole tiles: 100 units at cell
  // size 0.25 are 400 cells, or 9 tiles of 48.
  auto tilesAcross = [&](double span) { return std::ceil(std::floor(span / s.cellSize + 0.5) / s.tileSize); };
  const double tiles = tilesAcross(spanX) * tilesAcross(spanZ);
  if (!(tiles <= kMaxTiles)) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "the area to bake is too large: the geometry spans %.6g x %.6g units (x, z), more than %d tiles of "
                  "%.6g units; is something placed far from the rest of the map?",
                  spanX, spanZ, kMaxTiles, tileSpan);
    return text;
  }

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentSlope;
  // Height and radius round up and climb rounds down, so whole cells never allow more than the
  // settings do. A radius of 0.5 at cell size 0.2 becomes 3 cells; a climb of 0.45 at cell height
  // 0.1 becomes 4.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12.f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.tileSize = s.tileSize;
  // The border shows each tile what lies just past its edge, so a wall in the next tile still
  // pushes the walkable area back here. A radius of 3 cells gives a border of 6, and a tile of 48
  // is then worked on as a grid of 60.
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;
  // Layer sizes and cell bounds go into one-byte header fields further down, which end at 255.
  if (cfg.width > 255) return "tile size too large for the agent radius (tile plus border must stay under 256 cells)";
  rcVcopy(cfg.bmin, bmin);
  rcVcopy(cfg.bmax, bmax);

  int gw = 0, gh = 0;
  rcCalcGridSize(bmin, bmax, cfg.cs, &gw, &gh);
  // Adding the tile size minus 1 rounds up: 100 cells in tiles of 48 give 147 / 48 = 3 tiles.
  const int tw = (gw + cfg.tileSize - 1) / cfg.tileSize;
  const int th = (gh + cfg.tileSize - 1) / cfg.tileSize;
  // Multiplied in 64 bits, so the bound holds before the int products below rely on it.
  if (static_cast<int64_t>(tw) * th > kMaxTiles) return "area too large for the cell size";

  dtTileCacheParams tcp{};
  rcVcopy(tcp.orig, bmin);
  tcp.cs = cfg.cs;
  tcp.ch = cfg.ch;
  tcp.width = cfg.tileSize;
  tcp.height = cfg.tileSize;
  // The tile cache takes these three in world units, whereas the Recast config above holds them in
  // cells.
  tcp.walkableHeight = s.agentHeight;
  tcp.walkableRadius = s.agentRadius;
  tcp.walkableClimb = s.agentClimb;
  tcp.maxSimplificationError = cfg.maxSimplificationError;
  // Enough for every tile, since the loop that stores layers keeps at most `kLayersPerTile` of
  // them per tile.
  tcp.maxTiles = tw * th * kLayersPerTile;
  tcp.maxObstacles = s.maxObstacles;

  _cache = dtAllocTileCache();
  if (!_cache || dtStatusFailed(_cache->init(&tcp, &_parts->alloc, &_parts->compressor, &_parts->process))) {
    return "could not set up the tile cache";
  }

  dtNavMeshParams mp{};
  rcVcopy(mp.orig, bmin);
  mp.tileWidth = static_cast<float>(cfg.tileSize) * cfg.cs;
  mp.tileHeight = static_cast<float>(cfg.tileSize) * cfg.cs;
  // Detour packs tile index, polygon index and a salt into a 32-bit reference. The two indices
  // share 22 bits here, so more tiles leave fewer polygons for each: 100 tiles need 400 slots,
  // which takes 9 bits and gives 512 slots of up to 8192 polygons. The 10 bits left over are the
  // salt that tells a reused slot from its former content.
  int tileBits = std::min(Log2(NextPow2(tw * th * kLayersPerTile)), 14);
  mp.maxTiles = 1 << tileBits;
  mp.maxPolys = 1 << (22 - tileBits);
  _mesh = dtAllocNavMesh();
  if (!_mesh || dtStatusFailed(_mesh->init(&mp))) return "could not set up the navigation mesh";
  _query = dtAllocNavMeshQuery();
  // A search that runs out of its 2048 nodes ends with the best path found so far, which Plan then
  // treats as partial.
  if (!_query || dtStatusFailed(_query->init(_mesh, 2048))) return "could not set up the path query";

  rcContext ctx(false);
  std::vector<unsigned char> areas(static_cast<size_t>(ntris));
  std::vector<int> tileTris;
  for (int ty = 0; ty < th; ++ty) {
    for (int tx = 0; tx < tw; ++tx) {
      float tbmin[3], tbmax[3];
      // The bounds include the border: with tiles of 48, a border of 6 and cell size 0.25, tile 1
      // runs from cell 42 to cell 102, or 10.5 to 25.5 units from the origin.
      tbmin[0] = bmin[0] + static_cast<float>(tx * cfg.tileSize - cfg.borderSize) * cfg.cs;
      tbmin[1] = bmin[1];
      tbmin[2] = bmin[2] + static_cast<float>(ty * cfg.tileSize - cfg.borderSize) * cfg.cs;
      tbmax[0] = bmin[0] + static_cast<float>((tx + 1) * cfg.tileSize + cfg.borderSize) * cfg.cs;
      tbmax[1] = bmax[1];
      tbmax[2] = bmin[2] + static_cast<float>((ty + 1) * cfg.tileSize + cfg.borderSize) * cfg.cs;

      // Only the triangles that reach this tile (with its border).
      tileTris.clear();
      for (int t = 0; t < ntris; ++t) {
        float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
        for (int k = 0; k < 3; ++k) {
          const float* v = &input.verts[static_cast<size_t>(input.tris[static_cast<size_t>(t * 3 + k)]) * 3];
          lo[0] = std::min(lo[0], v[0]);
          hi[0] = std::max(hi[0], v[0]);
          lo[1] = std::min(lo[1], v[2]);
          hi[1] = std::max(hi[1], v[2]);
        }
        // Compares bounding rectangles in x and z. A slanted triangle may pass without touching
        // the tile, which only costs time, as rasterizing clips it away.
        if (hi[0] < tbmin[0] || lo[0] > tbmax[0] || hi[1] < tbmin[2] || lo[1] > tbmax[2]) continue;
        tileTris.insert(tileTris.end(), input.tris.begin() + t * 3, input.tris.begin() + t * 3 + 3);
      }
      if (tileTris.empty()) continue;
      const int nt = static_cast<int>(tileTris.size() / 3);

      // The Recast objects are held with their own free functions, so each early return below
      // releases them.
      std::unique_ptr<rcHeightfield, decltype(&rcFreeHeightField)> hf(rcAllocHeightfield(), rcFreeHeightField);
      if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, tbmin, tbmax, cfg.cs, cfg.ch)) {
        return "out of memory for the height field";
      }
      // Has to be cleared for each tile: rcMarkWalkableTriangles sets the triangles that pass the
      // slope test and leaves the others as they were.
      std::fill(areas.begin(), areas.begin() + nt, 0);
      rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, input.verts.data(), nverts, tileTris.data(), nt,
                              areas.data());
      if (!rcRasterizeTriangles(&ctx, input.verts.data(), nverts, tileTris.data(), areas.data(), nt, *hf,
                                cfg.walkableClimb)) {
        return "could not rasterize the geometry";
      }
      // This filter runs first because it adds walkable spans, such as a kerb within climbing
      // height of the floor beside it. The next two then take away ledges and places without
      // enough headroom, including any it has just added.
      rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
      rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
      rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

      std::unique_ptr<rcCompactHeightfield, decltype(&rcFreeCompactHeightfield)> chf(rcAllocCompactHeightfield(),
                                                                                     rcFreeCompactHeightfield);
      if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf)) {
        return "could not build the compact height field";
      }
      // Pulls the walkable area back from edges and walls by the agent's radius, so that paths can
      // be planned as if the agent were a point.
      if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return "could not erode by the agent radius";
      std::unique_ptr<rcHeightfieldLayerSet, decltype(&rcFreeHeightfieldLayerSet)> lset(rcAllocHeightfieldLayerSet(),
                                                                                        rcFreeHeightfieldLayerSet);
      if (!lset || !rcBuildHeightfieldLayers(&ctx, *chf, cfg.borderSize, cfg.walkableHeight, *lset)) {
        return "could not build the height field layers";
      }
      // Layers past the fourth in one tile are not stored, so they have no mesh.
      for (int i = 0; i < std::min(lset->nlayers, kLayersPerTile); ++i) {
        const rcHeightfieldLayer& layer = lset->layers[i];
        dtTileCacheLayerHeader header{};
        header.magic = DT_TILECACHE_MAGIC;
        header.version = DT_TILECACHE_VERSION;
        header.tx = tx;
        header.ty = ty;
        header.tlayer = i;
        rcVcopy(header.bmin, layer.bmin);
        rcVcopy(header.bmax, layer.bmax);
        header.width = static_cast<unsigned char>(layer.width);
        header.height = static_cast<unsigned char>(layer.height);
        header.minx = static_cast<unsigned char>(layer.minx);
        header.maxx = static_cast<unsigned char>(layer.maxx);
        header.miny = static_cast<unsigned char>(layer.miny);
        header.maxy = static_cast<unsigned char>(layer.maxy);
        header.hmin = static_cast<unsigned short>(layer.hmin);
        header.hmax = static_cast<unsigned short>(layer.hmax);
        unsigned char* data = nullptr;
        int size = 0;
        if (dtStatusFailed(dtBuildTileCacheLayer(&_parts->compressor, &header, layer.heights, layer.areas, layer.cons,
                                                 &data, &size))) {
          return "could not store a tile";
        }
        // Once added, the cache owns the buffer and frees it, as the flag asks. After a failure it
        // still belongs to this function and must be freed here.
        if (dtStatusFailed(_cache->addTile(data, size, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
          dtFree(data);
          return "too many tile layers";
        }
      }
      // Uses the layers just stored, the same source from which carving later rebuilds the tile.
      if (dtStatusFailed(_cache->buildNavMeshTilesAt(tx, ty, _mesh))) return "could not build a mesh tile";
    }
  }
  // Every step can succeed and still leave no polygon, for example when erosion eats up a narrow
  // floor, so the result is counted.
  if (PolygonCount() == 0) return "nothing walkable: no floor wide enough for the agent radius";
  return {};
}

int NavMeshData::PolygonCount() const {
  if (!_mesh) return 0;
  int n = 0;
  // The const pointer selects Detour's public getTile; the non-const overload is private. Slots
  // without a header hold no tile.
  const dtNavMesh* mesh = _mesh;
  for (int i = 0; i < mesh->getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh->getTile(i);
    if (tile && tile->header) n += tile->header->polyCount;
  }
  return n;
}

// Looks at least one agent height up and down: a reach of 2 with height 3 searches 2 across and 3
// vertically.
Vec3 NavMeshData::ReachExtents(float reach) const { return {reach, std::max(reach, _settings.agentHeight), reach}; }

bool NavMeshData::FindNearest(Vec3 point, Vec3 extents, dtPolyRef* ref, Vec3* nearest) const {
  if (!_query || !point.IsFinite() || !extents.IsFinite() ||
      !(extents.x >= 0.f && extents.y >= 0.f && extents.z >= 0.f)) {
    return false;
  }
  // A box the size of the map is enough for any question; larger ones only cost time.
  extents = {std::min(extents.x, 1.0e4f), std::min(extents.y, 1.0e4f), std::min(extents.z, 1.0e4f)};
  // Detour can report success and leave the reference 0 when the box meets no polygon, so both are
  // tested. The outputs are written only when a polygon was found.
  dtPolyRef found = 0;
  Vec3 p;
  if (dtStatusFailed(_query->findNearestPoly(Ptr(point), Ptr(extents), &_filter, &found, Ptr(p))) || !found) {
    return false;
  }
  *ref = found;
  if (nearest) *nearest = p;
  return true;
}

// `partial` must not be null; `polys`, `corners` and `end` are optional. If only the last step,
// the corners, fails, `end` and `polys` have already been written although the result is false.
bool NavMeshData::Plan(Vec3 from, Vec3 to, float reach, std::vector<dtPolyRef>* polys, std::vector<Vec3>* corners,
                       bool* partial, Vec3* end) const {
  dtPolyRef startRef = 0, endRef = 0;
  Vec3 start, goal;
  if (!FindNearest(from, ReachExtents(reach), &startRef, &start) ||
      !FindNearest(to, ReachExtents(reach), &endRef, &goal)) {
    return false;
  }
  dtPolyRef path[kMaxPathPolys];
  int npath = 0;
  dtStatus st = _query->findPath(startRef, endRef, Ptr(start), Ptr(goal), &_filter, path, &npath, kMaxPathPolys);
  if (dtStatusFailed(st) || npath == 0) return false;
  *partial = path[npath - 1] != endRef;
  if (*partial) {
    // The search stops at the polygon that looked closest by its way in; the reachable point nearest the goal
    // may lie on another one. Look through everything reachable and go there instead.
    static constexpr int kMaxReachable = 1024;
    dtPolyRef reachable[kMaxReachable];
    int nreach = 0;
    // The status is not looked at: however many polygons were listed are compared, and with none
    // the search's own last polygon stands.
    _query->findPolysAroundCircle(startRef, Ptr(start), 1.0e4f, &_filter, reachable, nullptr, nullptr, &nreach,
                                  kMaxReachable);
    dtPolyRef bestRef = path[npath - 1];
    Vec3 best;
    if (dtStatusFailed(_query->closestPointOnPoly(bestRef, Ptr(goal), Ptr(best), nullptr))) return false;
    float bestDist = Vec3::Distance(best, goal);
    for (int i = 0; i < nreach; ++i) {
      Vec3 p;
      if (dtStatusFailed(_query->closestPointOnPoly(reachable[i], Ptr(goal), Ptr(p), nullptr))) continue;
      float d = Vec3::Distance(p, goal);
      // The small margin keeps the earlier choice when another polygon is just as near, as
      // neighbours sharing an edge can be, and may save the second search.
      if (d < bestDist - 1e-4f) {
        bestDist = d;
        best = p;
        bestRef = reachable[i];
      }
    }
    if (bestRef != path[npath - 1]) {
      st = _query->findPath(startRef, bestRef, Ptr(start), Ptr(best), &_filter, path, &npath, kMaxPathPolys);
      if (dtStatusFailed(st) || npath == 0) return false;
    }
    // From here on the goal is the reachable point, so `end` and the corners fit the corridor.
    goal = best;
  }
  if (end) *end = goal;
  if (polys) polys->assign(path, path + npath);
  if (corners) {
    float pts[kMaxCorners * 3];
    int n = 0;
    if (dtStatusFailed(
            _query->findStraightPath(Ptr(start), Ptr(goal), path, npath, pts, nullptr, nullptr, &n, kMaxCorners))) {
      return false;
    }
    corners->clear();
    for (int i = 0; i < n; ++i) corners->push_back({pts[i * 3], pts[i * 3 + 1], pts[i * 3 + 2]});
  }
  return true;
}

// Returns 0 when the request is refused, for instance because the cache's queue or obstacle table
// is full. An accepted hole shows in the mesh only after UpdateCarving.
uint32_t NavMeshData::AddBoxObstacle(Vec3 center, Vec3 half, float yawRadians) {
  if (!_cache) return 0;
  dtObstacleRef ref = 0;
  if (dtStatusFailed(_cache->addBoxObstacle(Ptr(center), Ptr(half), yawRadians, &ref))) return 0;
  _pending = true;
  return ref;
}

void NavMeshData::RemoveObstacle(uint32_t ref) {
  if (!_cache || !ref) return;
  if (dtStatusSucceed(_cache->removeObstacle(ref))) _pending = true;
}

void NavMeshData::UpdateCarving() {
  if (!_cache || !_pending) return;
  // Each update call rebuilds at most one tile; a moving wall touches only a few.
  bool upToDate = false;
  for (int i = 0; i < 256 && !upToDate; ++i) {
    if (dtStatusFailed(_cache->update(0.f, _mesh, &upToDate))) break;
  }
  // The cap of 256 calls bounds the work of one frame; if tiles are still waiting, the flag stays
  // set and the next call goes on.
  _pending = !upToDate;
  // Raised even after an unfinished pass, because tiles replaced so far already void older polygon
  // references.
  ++_version;
}

}  // namespace engine::detail
