#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetOperation.h"
#include "engine/core/Status.h"

namespace engine {

class Engine;
class GameObject;
class Scene;
class Transform;

// Assets under the content folder, listed by the manifest.json files found anywhere below it. Loads are asked for
// now and complete on a later frame; every content read goes through ReadContentFile so a phone build can swap the
// file access in one place.
class AssetStore {
 public:
  // Turns a loaded asset's text into a typed payload; returns an error text, empty on success.
  using KindLoader = std::function<std::string(Asset& asset, std::any& payload)>;

  AssetStore(Engine& engine, std::string contentDir);
  ~AssetStore();

  static AssetStore& Current();

  std::shared_ptr<AssetOperation> Load(const std::string& key);
  // Loads every asset carrying `label`; `perAsset` runs for each as it completes, in manifest order.
  std::shared_ptr<AssetOperation> LoadByLabel(const std::string& label,
                                              std::function<void(const Asset&)> perAsset = nullptr);
  // Synchronous access for tools, tests and loaders (the asset is loaded on the spot). Null when unknown or broken.
  const Asset* Get(const std::string& key);
  const Asset* Find(const std::string& key) const;  // manifest entry, loaded or not
  std::vector<const Asset*> WithLabel(const std::string& label) const;
  std::vector<const Asset*> All() const;

  void RegisterKind(const std::string& kind, KindLoader loader) { _kindLoaders[kind] = std::move(loader); }

  // Instantiates the template `key` under `parent` (or as a root of the active scene). Null (and a logged error)
  // when the key is unknown or the template is broken.
  GameObject* Instantiate(const std::string& key, Transform* parent = nullptr);
  // A copy of a loaded object and its children under `parent` (see ObjectLoader::CloneObject). Null (and a logged
  // error) for an object made in code.
  GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);

  // Reads a file below the content folder. Empty when it cannot be read.
  std::optional<std::string> ReadContentFile(const std::string& relativePath) const;
  const std::string& ContentDir() const { return _contentDir; }
  // Problems found in the manifests (duplicate keys, bad entries); logged once when first scanned.
  const std::vector<std::string>& ManifestErrors();
  // Why each scene load that failed did (unknown key, unreadable file, broken document), in order, so the app can
  // tell a broken build from a running one.
  const std::vector<std::string>& SceneLoadErrors() const { return _sceneLoadErrors; }

  void Poll(int64_t frame);
  void Clear();

 private:
  struct Pending {
    std::shared_ptr<AssetOperation> op;
    std::vector<Asset*> assets;
    std::function<void(const Asset&)> perAsset;
    int64_t askedFrame;
    std::string error;
  };
  void Scan();
  std::string LoadNow(Asset& asset);
  Status BuildScene(const std::string& key, Scene& scene);
  Status BuildSceneObjects(const std::string& key);

  Engine& _engine;
  std::string _contentDir;
  bool _scanned = false;
  std::vector<std::unique_ptr<Asset>> _assets;  // manifest order
  std::map<std::string, Asset*> _byKey;
  std::vector<std::string> _manifestErrors;
  std::vector<std::string> _sceneLoadErrors;
  std::map<std::string, KindLoader> _kindLoaders;
  std::vector<Pending> _pending;
};

}  // namespace engine
