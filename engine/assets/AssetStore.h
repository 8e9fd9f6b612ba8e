#pragma once

#include <cstdint>
#include <string>

namespace engine {

class Engine;

// Assets under content/ by key and label. (Being filled in: see engine/assets.)
class AssetStore {
 public:
  AssetStore(Engine& engine, std::string contentDir) : _engine(engine), _contentDir(std::move(contentDir)) {}
  void Poll(int64_t /*frame*/) {}
  void Clear() {}

 private:
  [[maybe_unused]] Engine& _engine;
  std::string _contentDir;
};

}  // namespace engine
