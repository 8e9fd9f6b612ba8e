#include "engine/physics/PhysicsComponents.h"

#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/JsonValueText.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

namespace {
// Fields declared on Collider, seen as members of the derived type the registry builds.
template <class T, class M>
M T::*Own(M Collider::*member) {
  return static_cast<M T::*>(member);
}

// Shapes go straight into the collision library, whose tree cannot take non-finite or astronomically large
// boxes (it corrupts its own memory), so content is held to world-sized numbers here, at the file boundary.
constexpr double C_MAX_COLLIDER_EXTENT = 1e5;

enum class Sign { Any, Positive };

std::string Limits(Sign sign) {
  return sign == Sign::Positive ? "finite, above 0 and at most 1e5" : "finite and within -1e5..1e5";
}

// Reads one number held to the collider limits; reading as double first keeps a huge value from being
// narrowed to float before it is seen.
std::string ReadExtent(const nlohmann::json& j, Sign sign, float& out) {
  if (!j.is_number()) return "expected a number, found " + std::string(j.type_name());
  double v = j.get<double>();
  bool ok = std::isfinite(v) && std::fabs(v) <= C_MAX_COLLIDER_EXTENT && (sign == Sign::Any || v > 0.0);
  if (!ok) return "must be " + Limits(sign) + ", found " + j.dump();
  out = static_cast<float>(v);
  return {};
}

std::string ReadExtents(const nlohmann::json& j, Sign sign, Vec3& out) {
  if (!j.is_array() || j.size() != 3) return "expected an array of 3 numbers";
  Vec3 v;
  float* parts[] = {&v.x, &v.y, &v.z};
  for (size_t i = 0; i < 3; ++i) {
    std::string err = ReadExtent(j[i], sign, *parts[i]);
    if (!err.empty()) return "[" + std::to_string(i) + "]: " + err;
  }
  out = v;
  return {};
}

template <class T>
std::function<std::string(T&, const nlohmann::json&, FieldContext&)> CenterField() {
  return [](T& c, const nlohmann::json& j, FieldContext&) { return ReadExtents(j, Sign::Any, c.Center); };
}

template <class T>
std::function<std::string(T&, const nlohmann::json&, FieldContext&)> LengthField(float T::*member) {
  return [member](T& c, const nlohmann::json& j, FieldContext&) { return ReadExtent(j, Sign::Positive, c.*member); };
}
}  // namespace

void RegisterPhysicsComponents() {
  auto& r = ComponentRegistry::Global();
  r.Register<BoxCollider>("BoxCollider")
      .Field("center", CenterField<BoxCollider>())
      .Field("size", [](BoxCollider& c, const nlohmann::json& j,
                        FieldContext&) { return ReadExtents(j, Sign::Positive, c.Size); })
      .Field("isTrigger", Own<BoxCollider>(&Collider::IsTrigger));
  r.Register<SphereCollider>("SphereCollider")
      .Field("center", CenterField<SphereCollider>())
      .Field("radius", LengthField<SphereCollider>(&SphereCollider::Radius))
      .Field("isTrigger", Own<SphereCollider>(&Collider::IsTrigger));
  r.Register<CapsuleCollider>("CapsuleCollider")
      .Field("center", CenterField<CapsuleCollider>())
      .Field("radius", LengthField<CapsuleCollider>(&CapsuleCollider::Radius))
      .Field("height", LengthField<CapsuleCollider>(&CapsuleCollider::Height))
      .Field("direction",
             [](CapsuleCollider& c, const nlohmann::json& j, FieldContext&) -> std::string {
               // 0, 1, 2 or "X", "Y", "Z"
               if (j.is_number_integer() && j.get<int>() >= 0 && j.get<int>() <= 2) {
                 c.Direction = static_cast<CapsuleDirection>(j.get<int>());
                 return {};
               }
               if (j.is_string()) {
                 std::string s = j.get<std::string>();
                 if (s == "X" || s == "Y" || s == "Z") {
                   c.Direction = static_cast<CapsuleDirection>(s[0] - 'X');
                   return {};
                 }
               }
               return "expected 0, 1, 2 or \"X\", \"Y\", \"Z\", found " + JsonValueText(j);
             })
      .Field("isTrigger", Own<CapsuleCollider>(&Collider::IsTrigger));
}

}  // namespace engine
