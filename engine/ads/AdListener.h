#pragma once

#include <string>

#include "engine/ads/AdShowResult.h"

namespace engine {

// Receives the advertising service's notifications, always on the main thread during a frame.
class AdListener {
 public:
  virtual ~AdListener() = default;
  virtual void OnReady(const std::string& placement) = 0;
  virtual void OnError(const std::string& message) = 0;
  virtual void OnStart(const std::string& placement) = 0;
  virtual void OnFinish(const std::string& placement, AdShowResult result) = 0;
};

}  // namespace engine
