#include "engine/physics/ObstacleRayGrid.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
constexpr float kMaxRayLength = 1.0e5f;  // as the general query
// Walls are long and rays short: a few metres a cell keeps the walk short without crowding the cells.
constexpr int kMaxCellsPerSide = 32;
constexpr float kMinCell = 3.f;
// A footprint is binned this much wider, so a hit point on a cell border is in both cells.
constexpr float kPad = 1e-3f;
}  // namespace

ObstacleRayGrid::ObstacleRayGrid(PhysicsWorld& world, uint32_t layerMask) : _world(&world), _mask(layerMask) {}

void ObstacleRayGrid::CellRange(const detail::ShapePose& pose, int& x0, int& z0, int& x1, int& z1) const {
  Bounds b = detail::BoundsOf(pose);
  x0 = static_cast<int>(std::floor((b.Min.x - kPad - _minX) / _cell));
  z0 = static_cast<int>(std::floor((b.Min.z - kPad - _minZ) / _cell));
  x1 = static_cast<int>(std::floor((b.Max.x + kPad - _minX) / _cell));
  z1 = static_cast<int>(std::floor((b.Max.z + kPad - _minZ) / _cell));
}

void ObstacleRayGrid::Rebuild(const std::vector<Collider*>& colliders) {
  ++_rebuilds;
  ++_version;
  _entries.clear();
  _cells.clear();
  _nx = _nz = 0;
  if (colliders.empty()) return;
  bool first = true;
  for (Collider* c : colliders) {
    Entry e;
    e.collider = Weak<Collider>(c);
    e.pose = detail::PoseOf(*c, c->WorldHalfExtents());
    Bounds b = detail::BoundsOf(e.pose);
    e.bounds = b;
    e.plainBox = e.pose.kind == ColliderShape::Box && e.pose.rotation == Quat::Identity();
    if (!std::isfinite(b.Min.x) || !std::isfinite(b.Max.x) || !std::isfinite(b.Min.z) || !std::isfinite(b.Max.z)) {
      continue;  // the general query holds such a volume within its reach; nothing a cone meets
    }
    if (first) {
      _minX = b.Min.x, _maxX = b.Max.x, _minZ = b.Min.z, _maxZ = b.Max.z;
      first = false;
    } else {
      _minX = std::min(_minX, b.Min.x), _maxX = std::max(_maxX, b.Max.x);
      _minZ = std::min(_minZ, b.Min.z), _maxZ = std::max(_maxZ, b.Max.z);
    }
    _entries.push_back(e);
  }
  if (_entries.empty()) return;
  // Room around the walls for a moving wall to travel before the grid must grow.
  const float margin = 2.f;
  _minX -= margin, _minZ -= margin, _maxX += margin, _maxZ += margin;
  float extent = std::max(_maxX - _minX, _maxZ - _minZ);
  _cell = std::max(kMinCell, extent / kMaxCellsPerSide);
  _nx = std::max(1, static_cast<int>(std::ceil((_maxX - _minX) / _cell)));
  _nz = std::max(1, static_cast<int>(std::ceil((_maxZ - _minZ) / _cell)));
  _cells.assign(static_cast<size_t>(_nx * _nz), {});
  for (int i = 0; i < static_cast<int>(_entries.size()); ++i) Bin(i);
}

void ObstacleRayGrid::Bin(int index) {
  Entry& e = _entries[static_cast<size_t>(index)];
  CellRange(e.pose, e.cx0, e.cz0, e.cx1, e.cz1);
  e.cx0 = std::clamp(e.cx0, 0, _nx - 1), e.cx1 = std::clamp(e.cx1, 0, _nx - 1);
  e.cz0 = std::clamp(e.cz0, 0, _nz - 1), e.cz1 = std::clamp(e.cz1, 0, _nz - 1);
  for (int z = e.cz0; z <= e.cz1; ++z) {
    for (int x = e.cx0; x <= e.cx1; ++x) {
      auto& cell = Cell(x, z);
      // Cells keep registration order, so equal distances resolve as the general query does.
      cell.insert(std::upper_bound(cell.begin(), cell.end(), index), index);
    }
  }
}

void ObstacleRayGrid::Unbin(int index) {
  Entry& e = _entries[static_cast<size_t>(index)];
  for (int z = e.cz0; z <= e.cz1; ++z) {
    for (int x = e.cx0; x <= e.cx1; ++x) std::erase(Cell(x, z), index);
  }
  e.cx1 = e.cx0 - 1;
}

void ObstacleRayGrid::Refresh() {
  _world->SolidColliders(_mask, _scratch);
  bool same = _scratch.size() == _entries.size();
  for (size_t i = 0; same && i < _scratch.size(); ++i) same = _entries[i].collider.Get() == _scratch[i];
  if (!same) {
    Rebuild(_scratch);
    _revision = _world->MembershipRevision();
    return;
  }
  _revision = _world->MembershipRevision();
  for (int i = 0; i < static_cast<int>(_entries.size()); ++i) {
    Entry& e = _entries[static_cast<size_t>(i)];
    Collider* c = e.collider.Get();
    detail::ShapePose pose = detail::PoseOf(*c, c->WorldHalfExtents());
    if (pose == e.pose) continue;
    ++_version;
    e.pose = pose;
    e.bounds = detail::BoundsOf(pose);
    e.plainBox = pose.kind == ColliderShape::Box && pose.rotation == Quat::Identity();
    int x0, z0, x1, z1;
    CellRange(pose, x0, z0, x1, z1);
    if (x0 < 0 || z0 < 0 || x1 >= _nx || z1 >= _nz) {
      Rebuild(_scratch);  // it left the grid: grow it
      return;
    }
    if (x0 == e.cx0 && z0 == e.cz0 && x1 == e.cx1 && z1 == e.cz1) continue;
    ++_rebins;
    Unbin(i);
    Bin(i);
  }
}

void ObstacleRayGrid::RefreshOncePerFrame() {
  if (_frame != Time::FrameCount() || _revision != _world->MembershipRevision()) {
    _frame = Time::FrameCount();
    Refresh();
  }
}

uint64_t ObstacleRayGrid::Version() {
  RefreshOncePerFrame();
  return _version;
}

bool ObstacleRayGrid::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit) {
  RefreshOncePerFrame();
  if (!origin.IsFinite() || !direction.IsFinite() || std::isnan(maxDistance) || maxDistance < 0.f) return false;
  const Vec3 dir = direction.Normalized();
  if (dir.SqrLength() == 0.f || _entries.empty()) return false;
  float best = std::min(maxDistance, kMaxRayLength);

  // The ray's stretch over the grid's rectangle, in distance along the 3D ray.
  float t0 = 0.f, t1 = best;
  const float o[2] = {origin.x, origin.z}, d[2] = {dir.x, dir.z};
  const float lo[2] = {_minX, _minZ}, hi[2] = {_minX + _nx * _cell, _minZ + _nz * _cell};
  for (int a = 0; a < 2; ++a) {
    if (d[a] == 0.f) {
      if (o[a] < lo[a] || o[a] > hi[a]) return false;
      continue;
    }
    float ta = (lo[a] - o[a]) / d[a], tb = (hi[a] - o[a]) / d[a];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
  }
  if (t0 > t1) return false;

  const int n[2] = {_nx, _nz};
  int cell[2], step[2];
  float next[2], delta[2];
  for (int a = 0; a < 2; ++a) {
    float p = o[a] + d[a] * t0;
    cell[a] = std::clamp(static_cast<int>(std::floor((p - lo[a]) / _cell)), 0, n[a] - 1);
    if (d[a] > 0.f) {
      step[a] = 1;
      next[a] = (lo[a] + (cell[a] + 1) * _cell - o[a]) / d[a];
      delta[a] = _cell / d[a];
    } else if (d[a] < 0.f) {
      step[a] = -1;
      next[a] = (lo[a] + cell[a] * _cell - o[a]) / d[a];
      delta[a] = -_cell / d[a];
    } else {
      step[a] = 0;
      next[a] = 1e30f;
      delta[a] = 1e30f;
    }
  }

  const Vec3 inv{dir.x != 0.f ? 1.f / dir.x : 1e30f, dir.y != 0.f ? 1.f / dir.y : 1e30f,
                 dir.z != 0.f ? 1.f / dir.z : 1e30f};
  ++_stamp;
  int bestIndex = -1;
  Vec3 bestNormal;
  for (;;) {
    for (int index : Cell(cell[0], cell[1])) {
      Entry& e = _entries[static_cast<size_t>(index)];
      if (e.stamp == _stamp) continue;
      e.stamp = _stamp;
      // The box around the shape first: cheap, and most candidates of a cell fail it. For an unturned box it is
      // the exact test: the entry distance along the entering axis, refused when the origin is inside.
      float enter = -1e30f, hi = best;
      int axis = -1;
      for (int k = 0; k < 3; ++k) {
        float ta = (detail::Axis(e.bounds.Min, k) - detail::Axis(origin, k)) * detail::Axis(inv, k);
        float tb = (detail::Axis(e.bounds.Max, k) - detail::Axis(origin, k)) * detail::Axis(inv, k);
        if (ta > tb) std::swap(ta, tb);
        if (ta > enter) enter = ta, axis = k;
        hi = std::min(hi, tb);
      }
      if (std::max(enter, 0.f) > hi) continue;
      float t;
      Vec3 normal;
      if (e.plainBox) {
        if (enter < 0.f || axis < 0) continue;
        t = enter;
        normal = {};
        (axis == 0 ? normal.x : axis == 1 ? normal.y : normal.z) = detail::Axis(dir, axis) > 0.f ? -1.f : 1.f;
        if (t < best || (t == best && bestIndex >= 0 && index < bestIndex)) {
          best = t;
          bestNormal = normal;
          bestIndex = index;
        }
        continue;
      }
      if (detail::RayEnters(e.pose, origin, dir, best, t, normal) &&
          (t < best || (t == best && bestIndex >= 0 && index < bestIndex))) {
        best = t;
        bestNormal = normal;
        bestIndex = index;
      }
    }
    // A hit at `best` lies in a cell the walk reaches by then; the cells beyond cannot do better.
    float exit = std::min(next[0], next[1]);
    if (exit > best || exit > t1) break;
    int a = next[0] < next[1] ? 0 : 1;
    cell[a] += step[a];
    if (cell[a] < 0 || cell[a] >= n[a]) break;
    next[a] += delta[a];
  }
  if (bestIndex < 0) return false;
  if (hit) {
    hit->Distance = best;
    hit->Point = origin + dir * best;
    hit->Normal = bestNormal.Normalized();
    hit->HitCollider = _entries[static_cast<size_t>(bestIndex)].collider.Get();
  }
  return true;
}

}  // namespace engine
