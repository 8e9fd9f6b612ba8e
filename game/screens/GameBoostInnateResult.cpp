/*
 * Fills the result pop-up for an upgraded innate and controls when it may close. Init reads the
 * owned level and sets pictures and texts; the tip stays dim until the animation event calls
 * OnAnimFinished, which lights it and lets OnClose work. Widgets that are not assigned are
 * skipped.
 */
#include "game/screens/GameBoostInnateResult.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/Vibration.h"
#include "game/data/DataCtl.h"
#include "game/data/PlayerInnate.h"
#include "game/data/detail/ConfigFormat.h"
#include "game/level/Context.h"
#include "game/screens/InnateStyle.h"

namespace tolvek {

void GameBoostInnateResult::Awake() {
  if (engine::ui::Text* tip = _textTip.Get()) tip->SetAlpha(0.4f);
}

std::string GameBoostInnateResult::ValueText(const PlayerInnate& conf, int32_t level) {
  float v = conf.GetValue(level);
  if (conf.vType == ValueType::Percent) return "+" + detail::PercentText(v) + "%";
  return "+" + detail::GeneralNumberText(v);
}

void GameBoostInnateResult::Init(const PlayerInnate& conf) {
  std::optional<Innate> owned = DataCtl::Instance().FindInnate(conf.Id);
  // An innate the player does not own is shown as level 1.
  int32_t level = owned ? owned->Level : 1;
  InnateStyle style = InnateStyle::ForResult(conf.Quality);
  TPAtlas& atlas = Context::Instance().UIAtlas;
  if (engine::ui::Image* bg = _imgInnateBg.Get(); bg && !style.Background.empty()) {
    // If the atlas lacks the background sprite, the image keeps the one it has.
    if (auto sprite = atlas.GetSprite(style.Background)) bg->SetSprite(sprite);
  }
  if (engine::ui::Image* icon = _imgInnateIcon.Get()) icon->SetSprite(atlas.GetSprite(conf.Icon));
  if (engine::ui::Text* name = _textName.Get()) name->SetText(conf.Name);
  if (engine::ui::Text* label = _textLevel.Get()) label->SetText(style.LevelLabel(std::to_string(level)));
  if (engine::ui::Text* desc = _textDesc.Get()) desc->SetText(conf.GetDesc(level));
  if (engine::ui::Text* cur = _textCur.Get()) cur->SetText(ValueText(conf, level));
  // The earlier value and the arrow show strictly between the first and last level: with MaxLevel
  // 10, levels 2 to 9 show them, 1 and 10 do not. This also keeps level - 1 at 1 or above.
  bool showPrev = level > 1 && level < conf.MaxLevel;
  if (engine::ui::Text* prev = _textPrev.Get()) {
    prev->GetGameObject().SetActive(showPrev);
    if (showPrev) prev->SetText(ValueText(conf, level - 1));
  }
  if (engine::GameObject* arrow = _arrow.Get()) arrow->SetActive(showPrev);
}

void GameBoostInnateResult::OnAnimFinished() {
  if (engine::ui::Text* tip = _textTip.Get()) tip->SetColor({1, 1, 1, 1});
  _canClose = true;
}

void GameBoostInnateResult::OnClose() {
  if (!_canClose) return;
  // Cleared at once, so a second call returns early and does not vibrate or destroy again.
  _canClose = false;
  Vibration::Vibrate();
  Destroy();
}

}  // namespace tolvek
