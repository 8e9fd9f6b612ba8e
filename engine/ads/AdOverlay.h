#pragma once

#include <string>

#include "engine/ads/SimulatedAdService.h"
#include "engine/core/Component.h"

namespace engine {

namespace ui {
class Text;
class Button;
}  // namespace ui

// The simulated advert as the desktop shows it: a canvas over everything (it takes every touch, so the game
// underneath cannot be played while it runs) with a countdown, a Skip button from the start and a Close button
// once the advert has played. Skip ends it as skipped, Close as finished. It counts real time: the game may be
// paused under it.
class AdOverlay : public Component {
 public:
  static constexpr int kSortOrder = 30000;  // above every screen of the game

  // The factory the desktop hands to SimulatedAdService::SetOverlayFactory.
  static SimulatedAdService::OverlayFactory Factory(float seconds = 3.f);
  // Builds the overlay for `placement` as a root object kept across scene loads.
  static AdOverlay* Open(SimulatedAdService& service, const std::string& placement, float seconds);

  float SecondsLeft() const { return _left; }
  ui::Button* SkipButton() const { return _skip; }
  ui::Button* CloseButton() const { return _close; }

  void Update() override;
  // Taken away before the viewer chose (a quit, a stray Destroy): the advert ends as failed, or the service would
  // wait for it for ever and never offer another.
  void OnDestroy() override;

 private:
  void End(AdShowResult result);

  SimulatedAdService* _service = nullptr;
  ui::Text* _countdown = nullptr;
  ui::Button* _skip = nullptr;
  ui::Button* _close = nullptr;
  float _left = 0.f;
  bool _ended = false;
};

}  // namespace engine
