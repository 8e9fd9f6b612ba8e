/*
 * Indexes the content folder's manifests on first need and loads the listed assets on demand.
 * Public lookups run the scan first, so callers need no setup call. Loading is either immediate,
 * through Get, or queued by Load and LoadByLabel and carried out in Poll; both ways meet in
 * LoadNow, which reads a file once and then keeps its contents. Templates and scenes take the same
 * path before their shared JSON goes to ObjectLoader.
 */
#include "engine/assets/AssetStore.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/assets/ObjectLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/detail/TakeDue.h"

namespace engine {

namespace fs = std::filesystem;

bool Asset::HasLabel(const std::string& label) const {
  return std::find(labels.begin(), labels.end(), label) != labels.end();
}

// The engine's scene manager must already exist here. The callback captures this store's address,
// so the store must not move or die while scenes can still be loaded through it.
AssetStore::AssetStore(Engine& engine, std::string contentDir) : _engine(engine), _contentDir(std::move(contentDir)) {
  _engine.Scenes().SetSceneSource([this](const std::string& key, Scene& scene) { return BuildScene(key, scene); });
}

AssetStore::~AssetStore() = default;

AssetStore& AssetStore::Current() { return Engine::Current().Assets(); }

namespace {
// Kinds whose files are JSON documents, parsed when loaded.
bool IsJsonKind(const std::string& kind) {
  // A new JSON-based kind has to be added here, otherwise its Json() stays null and its loader
  // sees only text.
  return kind == "json" || kind == "template" || kind == "scene" || kind == "animator" || kind == "spritelist" ||
         kind == "screen";
}
}  // namespace

void AssetStore::Scan() {
  if (_scanned) return;
  // Set before the folder is looked at, so a missing content folder is not searched for again and
  // the store simply stays empty.
  _scanned = true;
  std::error_code ec;
  if (!fs::is_directory(_contentDir, ec)) return;
  std::vector<fs::path> manifests;
  for (auto it = fs::recursive_directory_iterator(_contentDir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->is_regular_file() && it->path().filename() == "manifest.json") manifests.push_back(it->path());
  }
  // Directory order differs between machines; manifest order must not.
  std::sort(manifests.begin(), manifests.end());
  for (const fs::path& m : manifests) {
    std::string rel = fs::relative(m, _contentDir).generic_string();
    std::string folder = fs::relative(m.parent_path(), _contentDir).generic_string();
    // A manifest at the top gives ".", which must not become a prefix. There "a.json" stays
    // "a.json", while the same entry in ui/manifest.json becomes "ui/a.json".
    if (folder == ".") folder.clear();
    auto text = ReadContentFile(rel);
    // With exceptions off, bad syntax gives a discarded value and an unreadable file gives null.
    // Neither is an array, so both end in the error below and the other manifests are still read.
    nlohmann::json doc = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!doc.is_array()) {
      _manifestErrors.push_back(rel + ": a manifest must be a JSON array of entries");
      continue;
    }
    // A bad entry is reported and skipped without dropping its neighbours. Checks run before the
    // asset is stored, so a rejected entry leaves nothing behind in the index.
    for (size_t i = 0; i < doc.size(); ++i) {
      const auto& e = doc[i];
      std::string where = rel + ": entry " + std::to_string(i);
      if (!e.is_object() || !e.contains("key") || !e["key"].is_string() || !e.contains("kind") ||
          !e["kind"].is_string() || !e.contains("path") || !e["path"].is_string()) {
        _manifestErrors.push_back(where + ": needs \"key\", \"kind\" and \"path\" texts");
        continue;
      }
      auto a = std::make_unique<Asset>();
      a->key = e["key"].get<std::string>();
      a->kind = e["kind"].get<std::string>();
      std::string p = e["path"].get<std::string>();
      if (p.find("..") != std::string::npos || (!p.empty() && p[0] == '/')) {
        _manifestErrors.push_back(where + ": path \"" + p + "\" must stay inside its folder");
        continue;
      }
      a->path = folder.empty() ? p : folder + "/" + p;
      a->manifest = rel;
      if (e.contains("labels")) {
        if (!e["labels"].is_array()) {
          _manifestErrors.push_back(where + ": \"labels\" must be an array of texts");
          continue;
        }
        for (auto& l : e["labels"]) {
          if (l.is_string()) a->labels.push_back(l.get<std::string>());
        }
      }
      // The first listing of a key wins, which is why the manifests had to be sorted: otherwise
      // the winner could differ between machines.
      if (_byKey.count(a->key)) {
        _manifestErrors.push_back(where + ": key \"" + a->key + "\" is already listed by " + _byKey[a->key]->manifest);
        continue;
      }
      // The map borrows the pointer and _assets owns it. Each asset is on the heap, so growth of
      // the vector leaves these pointers valid.
      _byKey[a->key] = a.get();
      _assets.push_back(std::move(a));
    }
  }
  for (auto& err : _manifestErrors) Log::Error(err);
}

const std::vector<std::string>& AssetStore::ManifestErrors() {
  Scan();
  return _manifestErrors;
}

// Binary mode keeps the bytes as stored, with no newline translation. An empty file gives an empty
// string, which callers can tell from nullopt for a file that did not open.
std::optional<std::string> AssetStore::ReadContentFile(const std::string& relativePath) const {
  std::ifstream in(fs::path(_contentDir) / relativePath, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Returns an empty text on success, including when the asset was loaded earlier. _loaded is set
// only at the very end, so after a failure the next request reads the file again.
std::string AssetStore::LoadNow(Asset& asset) {
  if (asset._loaded) return {};
  auto text = ReadContentFile(asset.path);
  if (!text) return "asset \"" + asset.key + "\": cannot read " + asset.path;
  if (IsJsonKind(asset.kind)) {
    try {
      asset._json = std::make_shared<const nlohmann::json>(nlohmann::json::parse(*text));
    } catch (const nlohmann::json::exception& e) {
      // Syntax errors name their line and column; a number too large for a double only its text.
      return asset.path + ": not valid JSON: " + e.what();
    }
  }
  // Text and JSON are both in place before the kind's loader runs, because it builds its payload
  // from the asset.
  asset._text = std::move(*text);
  auto loader = _kindLoaders.find(asset.kind);
  if (loader != _kindLoaders.end()) {
    std::string err = loader->second(asset, asset._payload);
    if (!err.empty()) return asset.path + ": " + err;
  }
  asset._loaded = true;
  return {};
}

// Const for callers, yet the first lookup may still have to fill the index, hence the cast. The
// asset's contents are not read.
const Asset* AssetStore::Find(const std::string& key) const {
  const_cast<AssetStore*>(this)->Scan();
  auto it = _byKey.find(key);
  return it == _byKey.end() ? nullptr : it->second;
}

const Asset* AssetStore::Get(const std::string& key) {
  Scan();
  auto it = _byKey.find(key);
  if (it == _byKey.end()) return nullptr;
  std::string err = LoadNow(*it->second);
  if (!err.empty()) {
    Log::Error(err);
    return nullptr;
  }
  return it->second;
}

std::vector<const Asset*> AssetStore::WithLabel(const std::string& label) const {
  const_cast<AssetStore*>(this)->Scan();
  std::vector<const Asset*> out;
  for (auto& a : _assets) {
    if (a->HasLabel(label)) out.push_back(a.get());
  }
  return out;
}

std::vector<const Asset*> AssetStore::All() const {
  const_cast<AssetStore*>(this)->Scan();
  std::vector<const Asset*> out;
  for (auto& a : _assets) out.push_back(a.get());
  return out;
}

// An unknown key is not reported on the spot: the error travels with the request and reaches the
// caller through the operation, like a failed read.
std::shared_ptr<AssetOperation> AssetStore::Load(const std::string& key) {
  Scan();
  Pending p{std::make_shared<AssetOperation>(), {}, nullptr, _engine.GetTime().frameCount, {}};
  auto it = _byKey.find(key);
  if (it == _byKey.end()) {
    p.error = "no asset with key \"" + key + "\"";
  } else {
    p.assets.push_back(it->second);
  }
  _pending.push_back(std::move(p));
  return _pending.back().op;
}

std::shared_ptr<AssetOperation> AssetStore::LoadByLabel(const std::string& label,
                                                        std::function<void(const Asset&)> perAsset) {
  Scan();
  Pending p{std::make_shared<AssetOperation>(), {}, std::move(perAsset), _engine.GetTime().frameCount, {}};
  // Matches are fixed at the time of asking. A label nobody carries still queues a request, which
  // completes with no results and no error.
  for (auto& a : _assets) {
    if (a->HasLabel(label)) p.assets.push_back(a.get());
  }
  _pending.push_back(std::move(p));
  return _pending.back().op;
}

void AssetStore::Poll(int64_t frame) {
  // The due requests are held in a local list, so a perAsset callback may ask for further loads
  // without disturbing this loop.
  std::vector<Pending> ready = detail::TakeDue(_pending, frame);
  for (Pending& p : ready) {
    std::string error = p.error;
    for (Asset* a : p.assets) {
      std::string err = LoadNow(*a);
      if (!err.empty()) {
        Log::Error(err);
        // Every failure is logged, but the operation carries only the first. If b of a, b and c is
        // broken, Results() holds a and c and the error is b's.
        if (error.empty()) error = err;
        continue;
      }
      p.op->_results.push_back(a);
      if (p.perAsset) p.perAsset(*a);
    }
    p.op->Complete(error);
  }
}

// Forgets queued requests only; the index and loaded contents stay.
void AssetStore::Clear() { _pending.clear(); }

GameObject* AssetStore::Instantiate(const std::string& key, Transform* parent) {
  const Asset* a = Get(key);
  if (!a || a->kind != "template") {
    Log::Error("Instantiate: no template with key \"" + key + "\"");
    return nullptr;
  }
  // The document is passed as a shared pointer because the built objects may keep it to make
  // copies of themselves.
  Result<GameObject*> built = ObjectLoader::BuildTemplate(a->SharedJson(), a->path, parent, *this);
  if (!built.Ok()) Log::Error("Instantiate \"" + key + "\": " + built.Message());
  return built.value;
}

GameObject* AssetStore::Instantiate(const GameObject& original, Transform* parent) {
  Result<GameObject*> copy = ObjectLoader::CloneObject(original, parent, *this);
  if (!copy.Ok()) Log::Error("Instantiate: " + copy.Message());
  return copy.value;
}

// Wraps the real work so that whichever step fails, the reason is recorded once in
// _sceneLoadErrors as well as returned.
Status AssetStore::BuildScene(const std::string& key, Scene&) {
  Status built = BuildSceneObjects(key);
  if (built.Failed()) _sceneLoadErrors.push_back("scene \"" + key + "\": " + built.Message());
  return built;
}

Status AssetStore::BuildSceneObjects(const std::string& key) {
  Scan();
  auto it = _byKey.find(key);
  if (it == _byKey.end()) return Status::Failure("no scene with key \"" + key + "\"");
  Asset& a = *it->second;
  if (a.kind != "scene") return Status::Failure("asset \"" + key + "\" is a " + a.kind + ", not a scene");
  // The scene load reports why the file did not load (unreadable, not JSON), not just that it is missing.
  std::string err = LoadNow(a);
  if (!err.empty()) return Status::Failure(err);
  return ObjectLoader::BuildScene(a.SharedJson(), a.path, *this);
}

}  // namespace engine
