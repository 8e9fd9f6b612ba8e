#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Mesh;

// Builds a low-poly model from primitive parts when it wakes, and hands the mesh to the renderer on the same
// object: to a SkinnedMeshRenderer with one bone per distinct part path (so animated parts carry their vertices),
// or else to a MeshFilter, flattened into this object's space with the parts' poses as they are at build time (a
// MeshFilter and a MeshRenderer are added when the object has none).
// Faces are flat shaded (each triangle has its own vertices), which is the look the models are drawn for.
class ProceduralMesh : public Component {
 public:
  enum class Shape { Box, Sphere, Cylinder, Cone, Capsule };

  // One primitive. Size is the full extent on each axis: a box's edges, a sphere's (ellipsoid's) diameters; for
  // cylinder, cone and capsule x and z are diameters and y the height along the part's up axis (a cone's apex is at
  // +y/2, a capsule's height includes its caps). Offset and Rotation (Euler degrees) place the primitive in the
  // space of its bone, the child at path Bone ("" is this object).
  struct Part {
    Shape PartShape = Shape::Box;
    Vec3 Size = Vec3::One();
    Vec3 Offset;
    Vec3 Rotation;
    Color Tint = Color::White();
    std::string Bone;
  };

  std::vector<Part> Parts;
  int Segments = 8;  // around round shapes; rings of spheres and caps are half that

  void Awake() override { Build(); }
  // Rebuilds the mesh from Parts (after they change). A part whose bone path does not exist is built on this object
  // and logged.
  void Build();

  // Appends one part's flat-shaded triangles to `mesh` (positions in the bone's space), all tagged with `bone`.
  static void AppendPart(Mesh& mesh, const Part& part, int bone, int segments);
  // Reads "Parts" from content: [{"shape": "box", "size": [x, y, z], "offset": [..], "rotation": [..],
  // "color": "#rrggbb", "bone": "Body/ArmR"}]; returns an error text naming the part and key, or empty.
  static std::string ReadParts(const nlohmann::json& json, std::vector<Part>& out);
};

}  // namespace engine
