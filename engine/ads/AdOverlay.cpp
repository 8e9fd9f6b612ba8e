/*
 * Builds the simulated advert's screen and turns the viewer's choice into a single result for the
 * service. The service calls the closure from Factory when a show begins; Open then assembles the
 * canvas and wires the buttons, and Update runs the countdown. A button press goes through End,
 * while an early removal goes through OnDestroy. Both share the _ended flag, so an overlay reports
 * once. The service is held by raw pointer and must outlive the overlay.
 */
#include "engine/ads/AdOverlay.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

ui::RectTransform& Rect(GameObject& parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos,
                        Vec2 size) {
  GameObject* go = GameObject::Create(name, &parent.GetTransform());
  auto& rt = ui::RectTransform::Of(*go);
  rt.SetAnchors(anchorMin, anchorMax);
  rt.SetSizeDelta(size);
  rt.SetAnchoredPosition(pos);
  return rt;
}

ui::Text* Label(GameObject& parent, const std::string& name, const std::string& text, int size, Vec2 pos, Vec2 box) {
  auto& rt = Rect(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, box);
  auto* t = rt.GetGameObject().AddComponent<ui::Text>();
  t->SetText(text);
  t->FontSize = size;
  t->Alignment = ui::TextAnchor::MiddleCenter;
  // Keeps a label that lies over a button from catching the touch meant for that button.
  t->RaycastTarget = false;
  return t;
}

ui::Button* MakeButton(GameObject& parent, const std::string& name, const std::string& text, Vec2 pos, Color c) {
  auto& rt = Rect(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, {360, 120});
  auto* img = rt.GetGameObject().AddComponent<ui::Image>();
  img->SetColor(c);
  auto* b = rt.GetGameObject().AddComponent<ui::Button>();
  Label(rt.GetGameObject(), "Label", text, 52, {0, 0}, {360, 120});
  return b;
}

// Whole seconds left, counted up: 2.1 s shows as "3 秒".
std::string CountdownText(float seconds) { return std::to_string(int(std::ceil(seconds))) + " 秒"; }

}  // namespace

SimulatedAdService::OverlayFactory AdOverlay::Factory(float seconds) {
  return [seconds](SimulatedAdService& service, const std::string& placement) { Open(service, placement, seconds); };
}

// Expects `seconds` above zero, because Close is revealed by the Update that brings the countdown
// down to zero.
AdOverlay* AdOverlay::Open(SimulatedAdService& service, const std::string& placement, float seconds) {
  GameObject* root = GameObject::Create("AdOverlay");
  DontDestroyOnLoad(root);
  auto* canvas = root->AddComponent<ui::Canvas>();
  canvas->SortOrder = kSortOrder;
  canvas->MatchMode = ui::ScreenMatchMode::Expand;  // Skip and Close stay on screen in a landscape window
  auto& shade = Rect(*root, "Shade", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  shade.GetGameObject().AddComponent<ui::Image>()->SetColor({0.05f, 0.05f, 0.08f, 0.94f});
  Label(*root, "Title", "广告", 96, {0, 300}, {900, 160});
  Label(*root, "Placement", placement, 40, {0, 180}, {1000, 80});
  // What a rewarded advert tells its viewer: skipping forfeits the reward.
  Label(*root, "Hint", "看完广告即可获得奖励", 48, {0, -150}, {1000, 80});
  auto* overlay = root->AddComponent<AdOverlay>();
  overlay->_service = &service;
  overlay->_left = seconds;
  overlay->_countdown = Label(*root, "Countdown", CountdownText(seconds), 110, {0, 0}, {600, 200});
  overlay->_skip = MakeButton(*root, "Skip", "跳过", {-220, -300}, {0.35f, 0.35f, 0.4f, 1.f});
  overlay->_close = MakeButton(*root, "Close", "关闭", {220, -300}, {0.2f, 0.55f, 0.3f, 1.f});
  overlay->_close->GetGameObject().SetActive(false);
  // The handlers hold a raw overlay pointer; the buttons are children of the object that carries
  // the overlay.
  overlay->_skip->OnClick.AddListener(overlay, [overlay] { overlay->End(AdShowResult::Skipped); });
  overlay->_close->OnClick.AddListener(overlay, [overlay] { overlay->End(AdShowResult::Finished); });
  return overlay;
}

void AdOverlay::Update() {
  // At zero the advert does not end by itself: it waits for a button, and this return keeps the
  // reveal below to one run. From 3 s with 0.5 s frames, the first step leaves 2.5 and still shows
  // 3, and the sixth reveals Close.
  if (_ended || _left <= 0.f) return;
  _left -= Time::UnscaledDeltaTime();
  if (_left <= 0.f) {
    _left = 0.f;
    _countdown->SetText("");
    _close->GetGameObject().SetActive(true);
  } else {
    _countdown->SetText(CountdownText(_left));
  }
}

void AdOverlay::OnDestroy() {
  if (_ended || !_service) return;
  _ended = true;
  _service->CompleteShow(AdShowResult::Failed);
}

void AdOverlay::End(AdShowResult result) {
  if (_ended) return;
  // Set before Destroy so that OnDestroy finds the result already given. A second report could
  // otherwise end a later advert as failed.
  _ended = true;
  _service->CompleteShow(result);
  Destroy(&GetGameObject());
}

}  // namespace engine
