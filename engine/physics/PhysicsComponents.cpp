#include "engine/physics/PhysicsComponents.h"

#include "engine/assets/ComponentRegistry.h"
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
}  // namespace

void RegisterPhysicsComponents() {
  auto& r = ComponentRegistry::Global();
  r.Register<BoxCollider>("BoxCollider")
      .Field("center", Own<BoxCollider>(&Collider::Center))
      .Field("size", &BoxCollider::Size)
      .Field("isTrigger", Own<BoxCollider>(&Collider::IsTrigger));
  r.Register<SphereCollider>("SphereCollider")
      .Field("center", Own<SphereCollider>(&Collider::Center))
      .Field("radius", &SphereCollider::Radius)
      .Field("isTrigger", Own<SphereCollider>(&Collider::IsTrigger));
  r.Register<CapsuleCollider>("CapsuleCollider")
      .Field("center", Own<CapsuleCollider>(&Collider::Center))
      .Field("radius", &CapsuleCollider::Radius)
      .Field("height", &CapsuleCollider::Height)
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
               return "expected 0, 1, 2 or \"X\", \"Y\", \"Z\", found " + j.dump();
             })
      .Field("isTrigger", Own<CapsuleCollider>(&Collider::IsTrigger));
}

}  // namespace engine
