/*
 * Holds the vertex lists, triangles and bounds of a mesh and moves the version on when its lists
 * are replaced. Setting vertices refreshes the bounds, but normals are derived only on request:
 * RecalculateNormals reads both vertices and triangles, so it belongs after both are set.
 */
#include "engine/render/model/Mesh.h"

#include "engine/core/Log.h"

namespace engine {

// Name is kept, and the version goes forward rather than back to 0, so a cached copy is seen to be
// stale.
void Mesh::Clear() {
  _vertices.clear();
  _normals.clear();
  _colors.clear();
  _uv.clear();
  _boneIndices.clear();
  _triangles.clear();
  _bounds = {};
  ++_version;
}

void Mesh::SetVertices(std::vector<Vec3> vertices) {
  _vertices = std::move(vertices);
  RecalculateBounds();
  ++_version;
}

void Mesh::SetNormals(std::vector<Vec3> normals) {
  _normals = std::move(normals);
  ++_version;
}

void Mesh::SetColors(std::vector<Color> colors) {
  _colors = std::move(colors);
  ++_version;
}

void Mesh::SetUV(std::vector<Vec2> uv) {
  _uv = std::move(uv);
  ++_version;
}

void Mesh::SetBoneIndices(std::vector<int> boneIndices) {
  _boneIndices = std::move(boneIndices);
  ++_version;
}

bool Mesh::SetTriangles(std::vector<int> triangles) {
  // Counted before the checks because a refused list changes the mesh too: the previous triangles
  // are dropped.
  ++_version;
  if (triangles.size() % 3 != 0) {
    Log::Error("mesh \"" + Name + "\": " + std::to_string(triangles.size()) +
               " triangle indices is not a multiple of 3; triangles dropped");
    _triangles.clear();
    return false;
  }
  for (size_t i = 0; i < triangles.size(); ++i) {
    // Valid indices run from 0 to VertexCount() - 1; with 4 vertices, index 4 is refused.
    if (triangles[i] < 0 || triangles[i] >= VertexCount()) {
      Log::Error("mesh \"" + Name + "\": triangle index " + std::to_string(i) + " is " + std::to_string(triangles[i]) +
                 " but the mesh has " + std::to_string(VertexCount()) + " vertices; triangles dropped");
      _triangles.clear();
      return false;
    }
  }
  _triangles = std::move(triangles);
  return true;
}

void Mesh::RecalculateNormals() {
  std::vector<Vec3> normals(_vertices.size(), Vec3::Zero());
  for (size_t t = 0; t + 2 < _triangles.size(); t += 3) {
    auto a = static_cast<size_t>(_triangles[t]), b = static_cast<size_t>(_triangles[t + 1]),
         c = static_cast<size_t>(_triangles[t + 2]);
    // The cross product's length is twice the area, which is the weight we want.
    Vec3 n = Vec3::Cross(_vertices[b] - _vertices[a], _vertices[c] - _vertices[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (Vec3& n : normals) {
    // The limit is on the squared length, so it means a length of 1e-10. Unused vertices,
    // zero-area triangles and normals that cancel out fall below it and get up instead of a
    // division by almost nothing.
    n = n.SqrLength() > 1e-20f ? n.Normalized() : Vec3::Up();
  }
  _normals = std::move(normals);
  ++_version;
}

void Mesh::RecalculateBounds() {
  if (_vertices.empty()) {
    _bounds = {};
    return;
  }
  // Starting from a real vertex rather than zero keeps the origin out of the box of a mesh that
  // lies away from it.
  Vec3 lo = _vertices.front(), hi = _vertices.front();
  for (const Vec3& v : _vertices) {
    lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
    hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
  }
  _bounds = engine::Bounds::FromMinMax(lo, hi);
}

}  // namespace engine
