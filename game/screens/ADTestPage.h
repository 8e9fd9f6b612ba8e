#pragma once

#include <string>

#include "game/core/UIObject.h"

namespace tolvek {

// A development page that ends an advert of one placement as watched or skipped without the advertising service,
// producing the same events a real advert would. It grants rewards, so it exists only while the debug-ads option
// is on (AdManager::SetDebugAds, --debug-ads); in a normal run it refuses to open and a stray copy closes itself.
class ADTestPage : public UIObject {
 public:
  // Builds the page in code over every screen; null (and a logged error) when debug adverts are off.
  static ADTestPage* Open(const std::string& placementId);

  void Init(const std::string& placementId);
  void OnCompletedAD();
  void OnSkippedAD();

  const std::string& PlacementId() const { return _placementId; }

  void Awake() override;

 private:
  void Finish(bool completed);

  std::string _placementId;
  bool _done = false;
};

}  // namespace tolvek
