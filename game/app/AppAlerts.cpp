/*
 * Turns load and save failures into one on-screen notice and a list of problem lines. Each Input
 * stage compares the asset store's scene errors and the data controller's save error with the
 * values seen last, and only a difference rebuilds the text and passes it on to the overlay. The
 * overlay is created at the first notice, then hidden and shown again as the text empties and
 * fills. The problem list skips this remembered state and reads both sources afresh.
 */
#include "game/app/AppAlerts.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/DataCtl.h"

namespace tolvek {

namespace {
// Over every screen of the game, the advert overlay included.
constexpr int C_NOTICE_SORT_ORDER = 30000;
}  // namespace

AppAlerts::AppAlerts(engine::Engine& engine, std::string dataDir) : _engine(engine), _dataDir(std::move(dataDir)) {}

void AppAlerts::OnStage(engine::FrameStage stage) {
  if (stage == engine::FrameStage::Input) Check();
}

void AppAlerts::Check() {
  const std::vector<std::string>& sceneErrors = _engine.Assets().SceneLoadErrors();
  const std::string& saveError = DataCtl::Instance().SaveError();
  const bool scenesChanged = static_cast<int>(sceneErrors.size()) != _sceneErrors;
  const bool saveChanged = saveError != _lastSaveError;
  if (!scenesChanged && !saveChanged) return;
  // Kept from the first failure on and not cleared here, so the scene part stays in the notice
  // when a later change concerns only the save.
  if (_firstSceneError.empty() && !sceneErrors.empty()) _firstSceneError = sceneErrors.front();
  _sceneErrors = static_cast<int>(sceneErrors.size());
  _lastSaveError = saveError;

  std::string notice;
  if (!_firstSceneError.empty()) {
    notice += "游戏内容加载失败，无法进入关卡。\n" + _firstSceneError;
  }
  if (!saveError.empty()) {
    if (!notice.empty()) notice += "\n\n";
    notice += "无法保存游戏进度！\n存档位置：" + _dataDir +
              "\n该文件夹无法写入（只读或磁盘已满），此后的进度不会被保存。游戏会继续尝试保存。\n" + saveError;
  }
  // Empty once the save error has cleared and no scene has failed, which hides the overlay.
  Show(notice);
}

std::vector<std::string> AppAlerts::Problems() const {
  std::vector<std::string> out;
  if (const auto& scenes = _engine.Assets().SceneLoadErrors(); !scenes.empty()) {
    out.push_back(std::to_string(scenes.size()) + " scene load(s) failed, the first: " + scenes.front());
  }
  if (const int failed = DataCtl::Instance().FailedSaves(); failed > 0) {
    out.push_back(std::to_string(failed) + " save(s) failed; progress was not saved in " + _dataDir);
  }
  return out;
}

void AppAlerts::Show(const std::string& text) {
  _notice = text;
  if (text.empty()) {
    if (engine::GameObject* overlay = _overlay.Get()) overlay->SetActive(false);
    return;
  }
  if (!_overlay) {
    // Built in code, not from content: the content may be what is broken.
    engine::GameObject* root = engine::GameObject::Create("AppAlerts");
    // Must outlive scene changes: Check returns early while nothing differs, so an overlay lost
    // with its scene would not be rebuilt until the next change.
    engine::DontDestroyOnLoad(root);
    auto* canvas = root->AddComponent<engine::ui::Canvas>();
    canvas->SortOrder = C_NOTICE_SORT_ORDER;
    canvas->MatchMode = engine::ui::ScreenMatchMode::Expand;
    engine::GameObject* panel = engine::GameObject::Create("Panel", &root->GetTransform());
    engine::ui::RectTransform& panelRect = engine::ui::RectTransform::Of(*panel);
    // Full width and the middle 40% of the height, from 0.3 to 0.7; the zero size delta adds
    // nothing to that.
    panelRect.SetAnchors({0.f, 0.3f}, {1.f, 0.7f});
    panelRect.SetSizeDelta({0.f, 0.f});
    panel->AddComponent<engine::ui::Image>()->SetColor({0.05f, 0.05f, 0.08f, 0.92f});
    engine::GameObject* label = engine::GameObject::Create("Text", &panel->GetTransform());
    engine::ui::RectTransform& labelRect = engine::ui::RectTransform::Of(*label);
    labelRect.SetAnchors({0.f, 0.f}, {1.f, 1.f});
    // The label is 96 units smaller than the panel both ways, so a panel 1080 wide leaves 984 for
    // the text.
    labelRect.SetSizeDelta({-96.f, -96.f});
    auto* textComponent = label->AddComponent<engine::ui::Text>();
    textComponent->FontSize = 40;
    textComponent->Alignment = engine::ui::TextAnchor::MiddleCenter;
    textComponent->SupportRichText = false;  // file names and messages may hold '<'
    textComponent->SetColor({1.f, 1.f, 1.f, 1.f});
    _overlay = root;
    _text = textComponent;
  }
  _overlay->SetActive(true);
  if (engine::ui::Text* t = _text.Get()) t->SetText(text);
}

}  // namespace tolvek
