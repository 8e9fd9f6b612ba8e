/*
 * Connects JSON content to the render components: one function fills the global component registry
 * with field names and readers, another teaches an asset store to parse materials. The two meet at
 * material keys: a "Material" field goes through ReadMaterialKey to LoadSharedMaterial, which
 * takes the payload made by the store's "material" loader. That kind must therefore be registered
 * on the current store before content naming a material is read. Readers and the loader report
 * failure as error text; an empty string means success.
 */
#include "engine/render/model/RenderComponents.h"

#include "engine/assets/AssetStore.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/render/model/Camera.h"
#include "engine/render/model/CameraBrain.h"
#include "engine/render/model/ImageEffect.h"
#include "engine/render/model/Light.h"
#include "engine/render/model/Material.h"
#include "engine/render/model/MeshFilter.h"
#include "engine/render/model/MeshRenderer.h"
#include "engine/render/model/ParticleSystem.h"
#include "engine/render/model/ProceduralMesh.h"
#include "engine/render/model/SkinnedMeshRenderer.h"
#include "engine/render/model/VirtualCamera.h"

namespace engine {

// Content reaches the private target handles of a virtual camera through here.
class VirtualCameraFields {
 public:
  static std::string Follow(VirtualCamera& v, const nlohmann::json& j, FieldContext& ctx) {
    return FieldReader<Weak<GameObject>>::Read(j, v._follow, ctx);
  }
  static std::string LookAt(VirtualCamera& v, const nlohmann::json& j, FieldContext& ctx) {
    return FieldReader<Weak<GameObject>>::Read(j, v._lookAt, ctx);
  }
};

namespace {

// Serves renderers and ImageEffect alike, since T needs only SetSharedMaterial. JSON null clears
// the material, while on an error the target keeps what it had, because the setter runs only after
// a successful load.
template <class T>
std::string ReadMaterialKey(T& target, const nlohmann::json& j, FieldContext&) {
  if (j.is_null()) {
    target.SetSharedMaterial(nullptr);
    return {};
  }
  if (!j.is_string()) return "expected a material key";
  std::string error;
  auto material = LoadSharedMaterial(j.get<std::string>(), error);
  if (!material) return error;
  target.SetSharedMaterial(std::move(material));
  return {};
}

template <class T>
void RendererFields(ComponentRegistry::Builder<T>& b) {
  // The shadow flags are declared in the base Renderer, so the casts turn them into members of T,
  // the type this builder registers.
  b.Field("Material", std::function<std::string(T&, const nlohmann::json&, FieldContext&)>(ReadMaterialKey<T>))
      .Field("castShadows", static_cast<bool T::*>(&T::CastShadows))
      .Field("receiveShadows", static_cast<bool T::*>(&T::ReceiveShadows));
}

}  // namespace

// Looks the key up with Find first, so that an unknown key and an asset of another kind each get
// their own message before Get is asked for the payload. `error` is left untouched on success.
std::shared_ptr<const Material> LoadSharedMaterial(const std::string& key, std::string& error) {
  AssetStore& store = AssetStore::Current();
  const Asset* found = store.Find(key);
  if (!found) {
    error = "no material \"" + key + "\"";
    return nullptr;
  }
  if (found->kind != "material") {
    error = "asset \"" + key + "\" is a " + found->kind + ", not a material";
    return nullptr;
  }
  const Asset* asset = store.Get(key);
  const auto* payload = asset ? asset->Payload<std::shared_ptr<const Material>>() : nullptr;
  if (!payload) {
    error = "material \"" + key + "\" did not load (is the \"material\" kind registered on the asset store?)";
    return nullptr;
  }
  return *payload;
}

void RegisterRenderAssetKinds(AssetStore& store) {
  store.RegisterKind("material", [](Asset& asset, std::any& payload) -> std::string {
    // The last argument turns exceptions off: broken JSON comes back as a discarded value and
    // becomes an error text.
    nlohmann::json doc = nlohmann::json::parse(asset.Text(), nullptr, false);
    if (doc.is_discarded()) return "not valid JSON";
    std::vector<std::string> errors;
    auto material = Material::FromJson(doc, asset.path, errors);
    if (!material) {
      std::string text;
      // Joins the messages into one line: "a" and "b" give "a; b".
      for (auto& e : errors) text += (text.empty() ? "" : "; ") + e;
      return text;
    }
    auto named = std::make_shared<Material>(*material);
    named->Name = asset.key;
    // The stored type must be exactly this one, pointer to const included, because
    // LoadSharedMaterial asks for the payload by that type.
    payload = std::shared_ptr<const Material>(std::move(named));
    return {};
  });
}

void RegisterRenderComponents() {
  auto& r = ComponentRegistry::Global();
  r.Register<Camera>("Camera")
      .Field("FieldOfView", &Camera::FieldOfView)
      .Field("NearClipPlane", &Camera::NearClipPlane)
      .Field("FarClipPlane", &Camera::FarClipPlane)
      .Field("BackgroundColor", &Camera::BackgroundColor)
      .Field("Depth", &Camera::Depth);
  r.Register<CameraBrain>("CameraBrain")
      .Field("DefaultBlend", &CameraBrain::DefaultBlend)
      .Field("IgnoreTimeScale", &CameraBrain::IgnoreTimeScale);
  r.Register<VirtualCamera>("VirtualCamera")
      .Field("Priority", &VirtualCamera::Priority)
      .Field("FollowOffset", &VirtualCamera::FollowOffset)
      .Field("LookAtOffset", &VirtualCamera::LookAtOffset)
      .Field("FieldOfView", &VirtualCamera::FieldOfView)
      .Field("Damping", &VirtualCamera::Damping)
      .Field("Follow", std::function<std::string(VirtualCamera&, const nlohmann::json&, FieldContext&)>(
                           &VirtualCameraFields::Follow))
      .Field("LookAt", std::function<std::string(VirtualCamera&, const nlohmann::json&, FieldContext&)>(
                           &VirtualCameraFields::LookAt));
  r.Register<MeshFilter>("MeshFilter");
  // The builder gets a name because RendererFields takes it by non-const reference.
  auto meshRenderer = r.Register<MeshRenderer>("MeshRenderer");
  RendererFields(meshRenderer);
  auto skinned = r.Register<SkinnedMeshRenderer>("SkinnedMeshRenderer");
  RendererFields(skinned);
  r.Register<ProceduralMesh>("ProceduralMesh")
      .Field("Segments", &ProceduralMesh::Segments)
      .Field("Parts", std::function<std::string(ProceduralMesh&, const nlohmann::json&, FieldContext&)>(
                          [](ProceduralMesh& p, const nlohmann::json& j, FieldContext&) {
                            // ReadParts empties the list once it sees an array and then adds part
                            // by part, so an error in part [2] leaves parts 0 and 1 in place.
                            return ProceduralMesh::ReadParts(j, p.Parts);
                          }));
  r.Register<ImageEffect>("ImageEffect")
      .Field("Order", &ImageEffect::Order)
      .Field("Material", std::function<std::string(ImageEffect&, const nlohmann::json&, FieldContext&)>(
                             ReadMaterialKey<ImageEffect>));
  RegisterParticleComponents();
  r.Register<Light>("Light")
      .Field("Color", &Light::LightColor)
      .Field("Intensity", &Light::Intensity)
      .Field("AmbientColor", &Light::AmbientColor)
      .Field("Shadows", &Light::Shadows);
}

}  // namespace engine
