#pragma once

#include <string>

#include "engine/ads/AdListener.h"

namespace engine {

// The rewarded-video advertising service as the game sees it. Answers arrive later through the listeners, never
// from inside the call that asked, so a caller may register, initialise and load in any order within one frame.
class AdService {
 public:
  virtual ~AdService() = default;

  // Starts the service for the game identifier; `testMode` asks for test adverts only.
  virtual void Initialize(const std::string& gameId, bool testMode) = 0;
  // Starts it with the game identifier alone: real adverts.
  void Initialize(const std::string& gameId) { Initialize(gameId, false); }
  // Listeners are not owned; one that goes away before the service must remove itself.
  virtual void AddListener(AdListener* listener) = 0;
  virtual void RemoveListener(AdListener* listener) = 0;
  // Asks for an advert of the placement; OnReady follows once one is there, OnError when none can be had.
  virtual void Load(const std::string& placement) = 0;
  virtual bool IsReady(const std::string& placement) const = 0;
  // Plays the placement's advert: OnStart, then OnFinish with the outcome. A placement that is not ready finishes
  // as Failed.
  virtual void Show(const std::string& placement) = 0;
};

}  // namespace engine
