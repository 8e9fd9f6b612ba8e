/*
 * Connects animation data to the asset store and Animator to the component registry. The
 * "animclip" loader turns JSON into a shared clip, and the "animator" loader builds a controller,
 * fetching the clips it names from the same store. A component's Controller field then picks up
 * the finished payload through LoadAnimatorController, so the kinds must be registered before such
 * content loads.
 */
#include "engine/anim/AnimComponents.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/ComponentRegistry.h"

namespace engine {

std::shared_ptr<const AnimatorController> LoadAnimatorController(const std::string& key, std::string& error) {
  AssetStore& store = AssetStore::Current();
  const Asset* found = store.Find(key);
  if (!found) {
    error = "no animator controller \"" + key + "\"";
    return nullptr;
  }
  // Checked before Get so that a key of the wrong kind is reported as such and not as a failed
  // load.
  if (found->kind != "animator") {
    error = "asset \"" + key + "\" is a " + found->kind + ", not an animator controller";
    return nullptr;
  }
  const Asset* asset = store.Get(key);
  const auto* payload = asset ? asset->Payload<std::shared_ptr<const AnimatorController>>() : nullptr;
  if (!payload) {
    error = "animator controller \"" + key + "\" did not load (is the \"animator\" kind registered on the store?)";
    return nullptr;
  }
  return *payload;
}

void RegisterAnimAssetKinds(AssetStore& store) {
  store.RegisterKind("animclip", [](Asset& asset, std::any& payload) -> std::string {
    // Parsing without exceptions: broken text yields a discarded value, tested next.
    nlohmann::json doc = nlohmann::json::parse(asset.Text(), nullptr, false);
    if (doc.is_discarded()) return "not valid JSON";
    std::vector<std::string> errors;
    auto clip = AnimatorController::ClipFromJson(doc, asset.path, asset.key, errors);
    if (!clip) {
      std::string text;
      for (auto& e : errors) text += (text.empty() ? "" : "; ") + e;
      return text;
    }
    // std::any gives a value back only under its exact type, so this must match what the
    // "animator" lookup asks for.
    payload = clip;
    return {};
  });
  // The loader keeps a reference to the store it is registered on, so the store must stay at the
  // same address while loaders can run.
  store.RegisterKind("animator", [&store](Asset& asset, std::any& payload) -> std::string {
    // Gives null alike for an unknown key, another kind and a clip that failed to load. The raw
    // pointer does not own the clip; the asset's payload does.
    auto lookup = [&store](const std::string& key) -> const AnimationClip* {
      const Asset* a = store.Find(key);
      if (!a || a->kind != "animclip") return nullptr;
      a = store.Get(key);
      const auto* clip = a ? a->Payload<std::shared_ptr<const AnimationClip>>() : nullptr;
      return clip ? clip->get() : nullptr;
    };
    auto result = AnimatorController::FromJson(asset.Json(), asset.path, lookup);
    if (!result.Ok()) return result.ErrorText();
    payload = result.Controller;
    return {};
  });
}

void RegisterAnimComponents() {
  ComponentRegistry::Global()
      .Register<Animator>("Animator")
      .Field("Controller", std::function<std::string(Animator&, const nlohmann::json&, FieldContext&)>(
                               [](Animator& a, const nlohmann::json& j, FieldContext&) -> std::string {
                                 // An empty string means success. Null JSON clears the controller,
                                 // while an error returns before SetController and leaves the
                                 // current one in place.
                                 if (j.is_null()) {
                                   a.SetController(nullptr);
                                   return {};
                                 }
                                 if (!j.is_string()) return "expected the key of an animator controller";
                                 std::string error;
                                 auto controller = LoadAnimatorController(j.get<std::string>(), error);
                                 if (!controller) return error;
                                 a.SetController(std::move(controller));
                                 return {};
                               }))
      .Field("Speed", &Animator::Speed)
      .Field("UnscaledTime", &Animator::UnscaledTime);
}

}  // namespace engine
