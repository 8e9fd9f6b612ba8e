#include "game/screens/ADTestPage.h"

#include "engine/ads/AdShowResult.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/Log.h"
#include "game/screens/AdManager.h"

namespace tolvek {

namespace {

constexpr int kSortOrder = 29000;  // over the game's screens, under the advert overlay

engine::ui::RectTransform& Box(engine::GameObject& parent, const std::string& name, engine::Vec2 pos,
                               engine::Vec2 size) {
  engine::GameObject* go = engine::GameObject::Create(name, &parent.GetTransform());
  auto& rt = engine::ui::RectTransform::Of(*go);
  rt.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rt.SetSizeDelta(size);
  rt.SetAnchoredPosition(pos);
  return rt;
}

engine::ui::Text* Label(engine::GameObject& parent, const std::string& text, int size, engine::Vec2 pos,
                        engine::Vec2 box) {
  auto* t = Box(parent, "Label", pos, box).GetGameObject().AddComponent<engine::ui::Text>();
  t->SetText(text);
  t->FontSize = size;
  t->Alignment = engine::ui::TextAnchor::MiddleCenter;
  t->RaycastTarget = false;
  return t;
}

engine::ui::Button* MakeButton(engine::GameObject& parent, const std::string& name, const std::string& text,
                               engine::Vec2 pos, engine::Color color) {
  auto& rt = Box(parent, name, pos, {380, 130});
  rt.GetGameObject().AddComponent<engine::ui::Image>()->SetColor(color);
  auto* b = rt.GetGameObject().AddComponent<engine::ui::Button>();
  Label(rt.GetGameObject(), text, 52, {0, 0}, {380, 130});
  return b;
}

}  // namespace

ADTestPage* ADTestPage::Open(const std::string& placementId) {
  if (!AdManager::Instance().DebugAds()) {
    Log::Error("ADTestPage: refused for \"" + placementId + "\": the development advert page needs --debug-ads");
    return nullptr;
  }
  engine::GameObject* root = engine::GameObject::Create("ADTestPage");
  engine::DontDestroyOnLoad(root);
  auto* canvas = root->AddComponent<engine::ui::Canvas>();
  canvas->SortOrder = kSortOrder;
  canvas->MatchMode = engine::ui::ScreenMatchMode::Expand;
  auto* shade = engine::GameObject::Create("Shade", &root->GetTransform());
  auto& shadeRect = engine::ui::RectTransform::Of(*shade);
  shadeRect.SetAnchors({0, 0}, {1, 1});
  shadeRect.SetSizeDelta({0, 0});
  shade->AddComponent<engine::ui::Image>()->SetColor({0.1f, 0.05f, 0.12f, 0.92f});
  Label(*root, "测试广告", 90, {0, 300}, {900, 150});
  Label(*root, placementId, 40, {0, 170}, {1000, 80});
  auto* page = root->AddComponent<ADTestPage>();
  page->Init(placementId);
  MakeButton(*root, "Completed", "看完", {-220, -200}, {0.2f, 0.55f, 0.3f, 1.f})
      ->OnClick.AddListener(page, [w = engine::Weak<ADTestPage>(page)] {
        if (ADTestPage* p = w.Get()) p->OnCompletedAD();
      });
  MakeButton(*root, "Skipped", "跳过", {220, -200}, {0.35f, 0.35f, 0.4f, 1.f})
      ->OnClick.AddListener(page, [w = engine::Weak<ADTestPage>(page)] {
        if (ADTestPage* p = w.Get()) p->OnSkippedAD();
      });
  return page;
}

void ADTestPage::Awake() {
  // A page placed by content in a normal run would hand out rewards for nothing.
  if (!AdManager::Instance().DebugAds()) {
    Log::Error("ADTestPage: closed: the development advert page needs --debug-ads");
    _done = true;
    Destroy();
  }
}

void ADTestPage::Init(const std::string& placementId) { _placementId = placementId; }

void ADTestPage::OnCompletedAD() { Finish(true); }

void ADTestPage::OnSkippedAD() { Finish(false); }

void ADTestPage::Finish(bool completed) {
  if (_done) return;
  _done = true;
  if (AdManager::Instance().DebugAds()) {
    AdManager::Instance().OnFinish(_placementId,
                                   completed ? engine::AdShowResult::Finished : engine::AdShowResult::Skipped);
  }
  Destroy();
}

}  // namespace tolvek
