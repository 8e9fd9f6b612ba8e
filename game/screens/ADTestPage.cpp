/*
 * Stands in for a real advert with two buttons, watched and skipped. Open builds the page and
 * wires both buttons, which lead through Finish to AdManager::OnFinish, the same entry the advert
 * service reports to. The debug option is checked on opening, in Awake and again when finishing.
 */
#include "game/screens/ADTestPage.h"

#include "engine/ads/AdShowResult.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/core/Log.h"
#include "game/screens/AdManager.h"
#include "game/screens/detail/PanelWidgets.h"

namespace tolvek {

namespace {

constexpr int kSortOrder = 29000;  // over the game's screens, under the advert overlay

}  // namespace

ADTestPage* ADTestPage::Open(const std::string& placementId) {
  if (!AdManager::Instance().DebugAds()) {
    Log::Error("ADTestPage: refused for \"" + placementId + "\": the development advert page needs --debug-ads");
    return nullptr;
  }
  engine::GameObject* root = panel::Overlay("ADTestPage", kSortOrder, {0.1f, 0.05f, 0.12f, 0.92f});
  panel::Label(*root, "Title", "测试广告", 90, {0, 300}, {900, 150});
  panel::Label(*root, "Placement", placementId, 40, {0, 170}, {1000, 80});
  auto* page = root->AddComponent<ADTestPage>();
  page->Init(placementId);
  // The click handlers hold the page weakly, so a press after the page is gone does nothing.
  panel::MakeButton(*root, "Completed", "看完", {-220, -200}, {380, 130}, {0.2f, 0.55f, 0.3f, 1.f}, 52)
      ->OnClick.AddListener(page, [w = engine::Weak<ADTestPage>(page)] {
        if (ADTestPage* p = w.Get()) p->OnCompletedAD();
      });
  panel::MakeButton(*root, "Skipped", "跳过", {220, -200}, {380, 130}, {0.35f, 0.35f, 0.4f, 1.f}, 52)
      ->OnClick.AddListener(page, [w = engine::Weak<ADTestPage>(page)] {
        if (ADTestPage* p = w.Get()) p->OnSkippedAD();
      });
  return page;
}

void ADTestPage::Awake() {
  // A page placed by content in a normal run would hand out rewards for nothing.
  if (!AdManager::Instance().DebugAds()) {
    Log::Error("ADTestPage: closed: the development advert page needs --debug-ads");
    // Marked done before Destroy, so a later Finish on this page returns without reporting a
    // result.
    _done = true;
    Destroy();
  }
}

void ADTestPage::Init(const std::string& placementId) { _placementId = placementId; }

void ADTestPage::OnCompletedAD() { Finish(true); }

void ADTestPage::OnSkippedAD() { Finish(false); }

// Reports one result at most: the first press sets _done and later ones return. If the debug
// option was turned off while the page was open, it closes without a report.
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
