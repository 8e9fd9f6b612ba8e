#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class GameObject;

// What a field reader knows while a content file is being built: where it is (for error messages) and how to reach
// other objects of the same file. References are resolved after the whole tree exists, so a field may point at an
// object further down the file.
class FieldContext {
 public:
  using Resolver = std::function<GameObject*(const std::string& path)>;

  FieldContext(std::string file, Resolver resolver) : _file(std::move(file)), _resolver(std::move(resolver)) {}

  const std::string& File() const { return _file; }
  const std::string& ObjectPath() const { return _objectPath; }
  void SetObjectPath(std::string path) { _objectPath = std::move(path); }

  // Object of this file at `path` (see the content format), or null.
  GameObject* Resolve(const std::string& path) const { return _resolver(path); }
  // Runs `resolve` once the tree is built; it returns an error text, empty when fine. The place is captured now.
  void Defer(std::function<std::string()> resolve, std::string place) {
    _deferred.push_back({std::move(resolve), std::move(place), nullptr, {}});
  }
  struct Deferred {
    std::function<std::string()> resolve;
    std::string place;
    // The component and field the resolve writes into, so an override of that field replaces it.
    const void* component = nullptr;
    std::string field;
  };
  std::vector<Deferred>& DeferredResolves() { return _deferred; }

 private:
  std::string _file;
  std::string _objectPath;
  Resolver _resolver;
  std::vector<Deferred> _deferred;
};

}  // namespace engine
