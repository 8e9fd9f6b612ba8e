#include "engine/render/model/ProceduralMesh.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/assets/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/model/Mesh.h"
#include "engine/render/model/MeshFilter.h"
#include "engine/render/model/MeshRenderer.h"
#include "engine/render/model/SkinnedMeshRenderer.h"

namespace engine {

namespace {

// Indexed triangles of one primitive in its unit space, before flattening into facets.
struct Shell {
  std::vector<Vec3> points;
  std::vector<int> tris;
  int Add(Vec3 p) {
    points.push_back(p);
    return static_cast<int>(points.size()) - 1;
  }
  void Tri(int a, int b, int c) { tris.insert(tris.end(), {a, b, c}); }
  void Quad(int a, int b, int c, int d) {
    Tri(a, b, c);
    Tri(a, c, d);
  }
};

void BoxShell(Shell& s) {
  // Corners of the unit cube centred on the origin; faces wound counter-clockwise seen from outside.
  for (int i = 0; i < 8; ++i) s.Add({(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
  s.Quad(0, 2, 3, 1);  // -z
  s.Quad(4, 5, 7, 6);  // +z
  s.Quad(0, 4, 6, 2);  // -x
  s.Quad(1, 3, 7, 5);  // +x
  s.Quad(0, 1, 5, 4);  // -y
  s.Quad(2, 6, 7, 3);  // +y
}

// A ring of `n` points of radius 0.5 at height y, starting on +z and turning towards +x.
std::vector<int> Ring(Shell& s, int n, float y, float radius) {
  std::vector<int> ring;
  for (int i = 0; i < n; ++i) {
    float a = 2.f * kPi * static_cast<float>(i) / static_cast<float>(n);
    ring.push_back(s.Add({std::sin(a) * radius, y, std::cos(a) * radius}));
  }
  return ring;
}

// Side walls between two rings (lower, upper) of the same size.
void Band(Shell& s, const std::vector<int>& lo, const std::vector<int>& hi) {
  size_t n = lo.size();
  for (size_t i = 0; i < n; ++i) {
    size_t j = (i + 1) % n;
    s.Quad(lo[i], lo[j], hi[j], hi[i]);
  }
}

void Cap(Shell& s, const std::vector<int>& ring, Vec3 centre, bool up) {
  int c = s.Add(centre);
  size_t n = ring.size();
  for (size_t i = 0; i < n; ++i) {
    size_t j = (i + 1) % n;
    if (up) {
      s.Tri(c, ring[i], ring[j]);
    } else {
      s.Tri(c, ring[j], ring[i]);
    }
  }
}

// Rings of a unit sphere (radius 0.5) from latitude `from` to `to` (radians, −π/2 bottom … π/2 top), with the
// centre shifted by `dy`; poles close with fans.
void SphereZone(Shell& s, int segments, int rings, float from, float to, float dy, bool closeBottom, bool closeTop,
                std::vector<int>* bottomRing, std::vector<int>* topRing) {
  std::vector<std::vector<int>> layers;
  for (int r = 0; r <= rings; ++r) {
    float lat = from + (to - from) * static_cast<float>(r) / static_cast<float>(rings);
    float y = std::sin(lat) * 0.5f;
    float rad = std::cos(lat) * 0.5f;
    if ((r == 0 && closeBottom) || (r == rings && closeTop)) {
      layers.push_back({s.Add({0.f, y + dy, 0.f})});
    } else {
      layers.push_back(Ring(s, segments, y + dy, rad));
    }
  }
  for (size_t r = 0; r + 1 < layers.size(); ++r) {
    const auto& lo = layers[r];
    const auto& hi = layers[r + 1];
    if (lo.size() == 1) {
      for (size_t i = 0; i < hi.size(); ++i) s.Tri(lo[0], hi[(i + 1) % hi.size()], hi[i]);
    } else if (hi.size() == 1) {
      for (size_t i = 0; i < lo.size(); ++i) s.Tri(lo[i], lo[(i + 1) % lo.size()], hi[0]);
    } else {
      Band(s, lo, hi);
    }
  }
  if (bottomRing) *bottomRing = layers.front();
  if (topRing) *topRing = layers.back();
}

// Adds one part's facets to `mesh`; attribute lists the mesh lacks are filled with their defaults first.
void AppendTo(Mesh& mesh, const std::vector<Vec3>& v, const std::vector<Vec3>& n, const std::vector<Color>& c,
              const std::vector<int>& b, const std::vector<int>& t) {
  size_t count = mesh.Vertices().size();
  std::vector<Vec3> verts = mesh.Vertices();
  std::vector<Vec3> norms = mesh.HasNormals() ? mesh.Normals() : std::vector<Vec3>(count, Vec3::Up());
  std::vector<Color> colors = mesh.HasColors() ? mesh.Colors() : std::vector<Color>(count, Color::White());
  std::vector<int> bones = mesh.HasBoneIndices() ? mesh.BoneIndices() : std::vector<int>(count, 0);
  std::vector<int> tris = mesh.Triangles();
  verts.insert(verts.end(), v.begin(), v.end());
  norms.insert(norms.end(), n.begin(), n.end());
  colors.insert(colors.end(), c.begin(), c.end());
  bones.insert(bones.end(), b.begin(), b.end());
  tris.insert(tris.end(), t.begin(), t.end());
  mesh.SetVertices(std::move(verts));
  mesh.SetNormals(std::move(norms));
  mesh.SetColors(std::move(colors));
  mesh.SetBoneIndices(std::move(bones));
  mesh.SetTriangles(std::move(tris));
}

void FacetsInto(const Shell& s, Color tint, int bone, int base, std::vector<Vec3>& verts, std::vector<Vec3>& norms,
                std::vector<Color>& colors, std::vector<int>& bones, std::vector<int>& tris) {
  for (size_t t = 0; t + 2 < s.tris.size(); t += 3) {
    Vec3 a = s.points[static_cast<size_t>(s.tris[t])], b = s.points[static_cast<size_t>(s.tris[t + 1])],
         c = s.points[static_cast<size_t>(s.tris[t + 2])];
    Vec3 n = Vec3::Cross(b - a, c - a);
    if (n.SqrLength() < 1e-14f) continue;  // degenerate (a flattened part): nothing to see
    n = n.Normalized();
    for (Vec3 v : {a, b, c}) {
      tris.push_back(base + static_cast<int>(verts.size()));
      verts.push_back(v);
      norms.push_back(n);
      colors.push_back(tint);
      bones.push_back(bone);
    }
  }
}

}  // namespace

void ProceduralMesh::AppendPart(Mesh& mesh, const Part& part, int bone, int segments) {
  segments = std::clamp(segments, 3, 64);
  int rings = std::max(2, segments / 2);
  Shell s;
  // Shapes are made in a unit space (1 wide, 1 high) and then scaled by Size, except the capsule, whose caps must
  // stay round whatever its height.
  bool scaleY = true;
  switch (part.PartShape) {
    case Shape::Box:
      BoxShell(s);
      break;
    case Shape::Sphere:
      SphereZone(s, segments, rings, -kPi / 2, kPi / 2, 0.f, true, true, nullptr, nullptr);
      break;
    case Shape::Cylinder: {
      auto lo = Ring(s, segments, -0.5f, 0.5f);
      auto hi = Ring(s, segments, 0.5f, 0.5f);
      Band(s, lo, hi);
      Cap(s, lo, {0, -0.5f, 0}, false);
      Cap(s, hi, {0, 0.5f, 0}, true);
      break;
    }
    case Shape::Cone: {
      auto lo = Ring(s, segments, -0.5f, 0.5f);
      Cap(s, lo, {0, -0.5f, 0}, false);
      Cap(s, lo, {0, 0.5f, 0}, true);
      break;
    }
    case Shape::Capsule: {
      scaleY = false;
      float diameter = std::max(part.Size.x, part.Size.z);
      float height = std::max(part.Size.y, diameter);
      // Unit radius is 0.5 × diameter; the straight middle is what remains of the height, in unit space.
      float half = diameter > 0.f ? (height - diameter) / diameter * 0.5f : 0.f;
      std::vector<int> bottomTop, topBottom;
      SphereZone(s, segments, std::max(1, rings / 2), -kPi / 2, 0.f, -half, true, false, nullptr, &bottomTop);
      SphereZone(s, segments, std::max(1, rings / 2), 0.f, kPi / 2, half, false, true, &topBottom, nullptr);
      Band(s, bottomTop, topBottom);
      for (Vec3& p : s.points) p = p * diameter;
      for (Vec3& p : s.points) {
        p.x *= diameter > 0.f ? part.Size.x / diameter : 0.f;
        p.z *= diameter > 0.f ? part.Size.z / diameter : 0.f;
      }
      break;
    }
  }
  Quat rot = Quat::Euler(part.Rotation);
  for (Vec3& p : s.points) {
    if (part.PartShape != Shape::Capsule) p = Vec3::Scale(p, {part.Size.x, scaleY ? part.Size.y : 1.f, part.Size.z});
    p = rot * p + part.Offset;
  }
  // Flatten into facets: each triangle gets its own three vertices and its face normal.
  std::vector<Vec3> verts, norms;
  std::vector<Color> colors;
  std::vector<int> bones, tris;
  FacetsInto(s, part.Tint, bone, mesh.VertexCount(), verts, norms, colors, bones, tris);
  AppendTo(mesh, verts, norms, colors, bones, tris);
}

void ProceduralMesh::Build() {
  Transform& self = GetTransform();
  auto mesh = std::make_shared<Mesh>();
  mesh->Name = GetGameObject().Name() + " Mesh";
  auto* skinned = GetComponent<SkinnedMeshRenderer>();
  std::vector<std::string> paths;
  std::vector<Transform*> bones;
  std::vector<Vec3> verts, norms;
  std::vector<Color> colors;
  std::vector<int> boneIndices, tris;
  for (const Part& part : Parts) {
    Transform* bone = &self;
    if (!part.Bone.empty()) {
      bone = self.Find(part.Bone);
      if (!bone) {
        Log::Error("ProceduralMesh on \"" + GetGameObject().Name() + "\": no part \"" + part.Bone +
                   "\"; built on the model itself");
        bone = &self;
      }
    }
    std::string key = bone == &self ? std::string() : part.Bone;
    auto it = std::find(paths.begin(), paths.end(), key);
    int index = static_cast<int>(it - paths.begin());
    if (it == paths.end()) {
      paths.push_back(key);
      bones.push_back(bone);
    }
    // Each part is built on its own and appended, so the cost stays linear in the parts.
    Mesh piece;
    AppendPart(piece, part, skinned ? index : 0, Segments);
    int base = static_cast<int>(verts.size());
    for (size_t i = 0; i < piece.Vertices().size(); ++i) {
      Vec3 v = piece.Vertices()[i], n = piece.Normals()[i];
      if (!skinned) {
        // A static mesh lives in this object's space: carry the part through its bone's pose relative to us.
        v = self.InverseTransformPoint(bone->TransformPoint(v));
        n = (self.Rotation().Inverse() * (bone->Rotation() * n)).Normalized();
      }
      verts.push_back(v);
      norms.push_back(n);
    }
    colors.insert(colors.end(), piece.Colors().begin(), piece.Colors().end());
    boneIndices.insert(boneIndices.end(), piece.BoneIndices().begin(), piece.BoneIndices().end());
    for (int t : piece.Triangles()) tris.push_back(base + t);
  }
  mesh->SetVertices(std::move(verts));
  mesh->SetNormals(std::move(norms));
  mesh->SetColors(std::move(colors));
  if (skinned) mesh->SetBoneIndices(std::move(boneIndices));
  mesh->SetTriangles(std::move(tris));
  if (skinned) {
    skinned->SetSharedMesh(mesh);
    skinned->SetBones(bones);
    return;
  }
  auto* filter = GetComponent<MeshFilter>();
  if (!filter) filter = GetGameObject().AddComponent<MeshFilter>();
  filter->SetMesh(mesh);
  // Scenery is often written as parts alone; it should still be seen (with the default material).
  if (!GetComponent<MeshRenderer>()) GetGameObject().AddComponent<MeshRenderer>();
}

std::string ProceduralMesh::ReadParts(const nlohmann::json& j, std::vector<Part>& out) {
  if (!j.is_array()) return "expected an array of parts";
  out.clear();
  FieldContext ctx("", [](const std::string&) { return nullptr; });
  for (size_t i = 0; i < j.size(); ++i) {
    std::string where = "[" + std::to_string(i) + "]";
    const nlohmann::json& p = j[i];
    if (!p.is_object()) return where + ": expected an object";
    Part part;
    for (auto it = p.begin(); it != p.end(); ++it) {
      const std::string& key = it.key();
      std::string err;
      if (key == "shape") {
        static const std::pair<const char*, Shape> kShapes[] = {{"box", Shape::Box},
                                                                {"sphere", Shape::Sphere},
                                                                {"cylinder", Shape::Cylinder},
                                                                {"cone", Shape::Cone},
                                                                {"capsule", Shape::Capsule}};
        bool found = false;
        if (it->is_string()) {
          for (auto& [name, shape] : kShapes) {
            if (it->get<std::string>() == name) {
              part.PartShape = shape;
              found = true;
            }
          }
        }
        if (!found) err = "expected \"box\", \"sphere\", \"cylinder\", \"cone\" or \"capsule\"";
      } else if (key == "size") {
        err = FieldReader<Vec3>::Read(*it, part.Size, ctx);
        if (err.empty() && (part.Size.x < 0 || part.Size.y < 0 || part.Size.z < 0 || !part.Size.IsFinite())) {
          err = "sizes must be finite and not negative";
        }
      } else if (key == "offset") {
        err = FieldReader<Vec3>::Read(*it, part.Offset, ctx);
      } else if (key == "rotation") {
        err = FieldReader<Vec3>::Read(*it, part.Rotation, ctx);
      } else if (key == "color") {
        err = FieldReader<Color>::Read(*it, part.Tint, ctx);
      } else if (key == "bone") {
        err = FieldReader<std::string>::Read(*it, part.Bone, ctx);
      } else if (key == "name") {
        // A designer's note; the mesh does not need it.
      } else {
        err = "unknown key (expected shape, size, offset, rotation, color, bone)";
      }
      if (!err.empty()) return where + "." + key + ": " + err;
    }
    out.push_back(part);
  }
  return {};
}

}  // namespace engine
