#pragma once

#include <vector>

#include "engine/core/AsyncOperation.h"

namespace engine {

class Asset;

// A load by key (one result) or by label (every asset with the label, in manifest order).
class AssetOperation : public AsyncOperation {
 public:
  const Asset* Result() const { return _results.empty() ? nullptr : _results.front(); }
  const std::vector<const Asset*>& Results() const { return _results; }

 private:
  friend class AssetStore;
  std::vector<const Asset*> _results;
};

}  // namespace engine
