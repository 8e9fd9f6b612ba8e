#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/model/Bounds.h"

namespace engine {

// Triangles over a vertex list with per-vertex normals, colours, texture coordinates and, for skinned meshes, the
// index of the bone each vertex follows (rigid skinning: one bone per vertex, the vertex given in that bone's
// space). An attribute list whose size differs from the vertex count is ignored by the drawer (it uses a default:
// up normals, white, zero uv, the renderer's own transform).
//
// Every change bumps Version(), so a drawer keeps its GPU copy until the number moves.
class Mesh {
 public:
  std::string Name;

  // Drops every vertex attribute and the triangles.
  void Clear();

  const std::vector<Vec3>& Vertices() const { return _vertices; }
  const std::vector<Vec3>& Normals() const { return _normals; }
  const std::vector<Color>& Colors() const { return _colors; }
  const std::vector<Vec2>& UV() const { return _uv; }
  const std::vector<int>& BoneIndices() const { return _boneIndices; }
  const std::vector<int>& Triangles() const { return _triangles; }
  int VertexCount() const { return static_cast<int>(_vertices.size()); }
  int TriangleCount() const { return static_cast<int>(_triangles.size() / 3); }

  // Also recomputes the bounds.
  void SetVertices(std::vector<Vec3> vertices);
  void SetNormals(std::vector<Vec3> normals);
  void SetColors(std::vector<Color> colors);
  void SetUV(std::vector<Vec2> uv);
  void SetBoneIndices(std::vector<int> boneIndices);
  // Three indices per triangle, counter-clockwise seen from the front. A list whose size is not a multiple of 3 or
  // that names a vertex that does not exist is refused (logged, triangles left empty): drawing it would read past
  // the vertex buffer. Set the vertices first.
  bool SetTriangles(std::vector<int> triangles);

  // Per-vertex normals: the sum of the area-weighted normals of the triangles using the vertex, normalised. A vertex
  // that no triangle uses gets (0, 1, 0). Shared vertices give smooth shading; duplicate them for facets.
  void RecalculateNormals();
  void RecalculateBounds();
  // Box around the vertices in the mesh's own space; empty (zero) for a mesh without vertices.
  const engine::Bounds& GetBounds() const { return _bounds; }

  bool HasNormals() const { return !_normals.empty() && _normals.size() == _vertices.size(); }
  bool HasColors() const { return !_colors.empty() && _colors.size() == _vertices.size(); }
  bool HasUV() const { return !_uv.empty() && _uv.size() == _vertices.size(); }
  bool HasBoneIndices() const { return !_boneIndices.empty() && _boneIndices.size() == _vertices.size(); }

  uint64_t Version() const { return _version; }

 private:
  std::vector<Vec3> _vertices;
  std::vector<Vec3> _normals;
  std::vector<Color> _colors;
  std::vector<Vec2> _uv;
  std::vector<int> _boneIndices;
  std::vector<int> _triangles;
  engine::Bounds _bounds;
  uint64_t _version = 0;
};

}  // namespace engine
