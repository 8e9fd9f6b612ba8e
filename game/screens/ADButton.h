#pragma once

#include <string>

#include "engine/ui/Button.h"

namespace tolvek {

// A button that offers one advert placement: grey and inactive until the placement is ready, live once a ready
// notification of it arrives. Pressing it uses the advert up, so it greys again until the next ready; a press can
// never fail silently on a spent advert.
class ADButton : public engine::ui::Button {
 public:
  std::string _adPlacementId;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // True while the button offers a ready advert.
  bool IsLive() const { return _live; }

 private:
  void SetLive(bool live);

  bool _live = false;
};

}  // namespace tolvek
