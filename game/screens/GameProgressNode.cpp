/*
 * Colours a node's images by comparing its sub-level with the player's last one, and resets them
 * to white on request.
 */
#include "game/screens/GameProgressNode.h"

#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"
#include "game/core/StringEx.h"
#include "game/data/DataCtl.h"
#include "game/data/LevelConfig.h"

namespace tolvek {

void GameProgressNode::Init(const LevelConfig& conf) {
  int32_t s = DataCtl::Instance().Player ? DataCtl::Instance().Player->LastSubLevelId : 0;
  for (const auto& weak : _imgFlashs) {
    engine::ui::Image* image = weak.Get();
    if (!image) continue;
    // With LastSubLevelId 2, index 3 blinks, 1 and 2 turn coral, and 4 onwards is left alone.
    if (conf.SubLevelIndex == s + 1) {
      image->SetColor(StringEx::ToColor("#faf951"));
      engine::ui::UiTweens::Fade(*image, 0.f, 1.f).SetEase(engine::Ease::Linear).SetLoops(-1, engine::LoopType::Yoyo);
    } else if (conf.SubLevelIndex - 1 < s) {
      image->SetColor(StringEx::ToColor("#ff7e61"));
    }
  }
}

void GameProgressNode::StopAllFlashs() {
  for (const auto& weak : _imgFlashs) {
    engine::ui::Image* image = weak.Get();
    if (!image) continue;
    // The fade loops without end, so it is killed before the colour is reset; otherwise its next
    // step would change the alpha again.
    engine::Tween::KillByTarget(static_cast<const engine::ui::Graphic*>(image));
    image->SetColor({1, 1, 1, 1});
  }
}

}  // namespace tolvek
