#pragma once

#include <any>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// One entry of the content manifests, with its loaded contents. Text and JSON are read when the asset is loaded;
// kinds with a registered loader (sprite lists, clips, animators) also carry a typed payload.
class Asset {
 public:
  std::string key;
  std::string kind;
  std::string path;      // relative to the content folder
  std::string manifest;  // the manifest that listed it, for messages
  std::vector<std::string> labels;

  bool IsLoaded() const { return _loaded; }
  const std::string& Text() const { return _text; }
  // The parsed document of a JSON-based kind (json, template, scene, ...); null for other kinds.
  const nlohmann::json& Json() const { return _json ? *_json : Null(); }
  // The same document, shared: objects built from it keep it for making copies of themselves.
  const std::shared_ptr<const nlohmann::json>& SharedJson() const { return _json; }
  template <class T>
  const T* Payload() const {
    return std::any_cast<T>(&_payload);
  }
  bool HasLabel(const std::string& label) const;

 private:
  friend class AssetStore;
  bool _loaded = false;
  std::string _text;
  static const nlohmann::json& Null() {
    static const nlohmann::json null;
    return null;
  }
  std::shared_ptr<const nlohmann::json> _json;
  std::any _payload;
};

}  // namespace engine
