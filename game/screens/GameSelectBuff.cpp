/*
 * Deals skill offers into a set of cells and grants the ones the player picks. RandomBuffs fills
 * _selectSkills, which owns the offers still open. FreePick grants at once, while AdPick parks its
 * offer in _currentAdSelect until OnAdCompleted grants it or OnAdSkipped gives it back. Both
 * grants take the offer out with Forget, move up other offers of the same kind and then run
 * NotifyUpdateAttr, which also starts the opening of the close button. A reroll runs from OnReroll
 * through its advert and an animation event to OnRerollCompleted, which deals again.
 */
#include "game/screens/GameSelectBuff.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/actors/GamePlayerSkillManager.h"
#include "game/actors/GameSkill.h"
#include "game/core/ListEx.h"
#include "game/core/Log.h"
#include "game/data/ConfigCtl.h"
#include "game/data/LevelSkill.h"
#include "game/level/Context.h"
#include "game/presentation/GameAudioManager.h"
#include "game/screens/AdManager.h"
#include "game/screens/AdResult.h"
#include "game/screens/GameSkillBoostResult.h"

namespace tolvek {

namespace {

engine::GameObject* Part(engine::GameObject& cell, const char* name) {
  engine::Transform* t = cell.GetTransform().Find(name);
  return t ? &t->GetGameObject() : nullptr;
}

void ShowPart(engine::GameObject& cell, const char* name, bool shown) {
  if (engine::GameObject* part = Part(cell, name)) part->SetActive(shown);
}

void SetPartText(engine::GameObject& cell, const char* name, const std::string& text) {
  engine::GameObject* part = Part(cell, name);
  if (auto* t = part ? part->GetComponent<engine::ui::Text>() : nullptr) t->SetText(text);
}

engine::ui::Button* PartButton(engine::GameObject& cell, const char* name) {
  engine::GameObject* part = Part(cell, name);
  return part ? part->GetComponent<engine::ui::Button>() : nullptr;
}

std::string LevelName(const LevelSkill& conf, int32_t level) {
  const LevelSkillValue* v = conf.GetValue(level);
  return v ? v->Name : std::string{};
}

// The number of values is the highest level: with 3 values a kind at level 2 is dealt as an offer
// for level 3, and a kind at level 3 is left out.
int32_t LevelCount(const LevelSkill& conf) { return static_cast<int32_t>(conf.Values.size()); }

}  // namespace

void GameSelectBuff::Start() {
  // The close button is locked before RandomBuffs runs, because a deal with nothing to offer
  // unlocks it again through SetCloseOpen. In the other order the screen would stay locked with no
  // grant to open it.
  if (engine::ui::Button* close = _btnClose.Get()) close->Interactable = false;
  if (engine::ui::CanvasGroup* tip = _textTip.Get()) tip->Alpha = 0.f;
  if (engine::Animator* animator = _animator.Get()) animator->SetTrigger("Enter");
  RandomBuffs();
  On(GameEvent::AdSomeoneCompleted, [this](const EventParams& p) { OnAdCompleted(p); });
  On(GameEvent::AdSomeoneSkipped, [this](const EventParams& p) { OnAdSkipped(p); });
}

void GameSelectBuff::RandomBuffs() {
  _selectSkills.clear();
  GamePlayerSkillManager& skills = GamePlayerSkillManager::Instance();
  // Only kinds that can still go up are dealt: a cell given a maxed kind would have nothing to grant.
  std::vector<GameSkillType> types;
  for (GameSkillType t : skills.ValidSkillTypes) {
    const LevelSkill* conf = ConfigCtl::Instance().FindLevelSkillConfig(t);
    if (conf && skills.GetSkillLevel(t) < LevelCount(*conf)) types.push_back(t);
  }
  ListEx::Shuffle(types);
  size_t next = 0;
  for (const engine::Weak<engine::GameObject>& weakCell : _buffPlacements) {
    engine::GameObject* cell = weakCell.Get();
    if (!cell) continue;
    // The listeners go before the check for a spare offer, so a hidden cell loses them too, and a
    // reroll does not stack a second listener on the same button.
    if (engine::ui::Button* free = PartButton(*cell, "Button_Upgrade")) free->OnClick.RemoveListeners(this);
    if (engine::ui::Button* ad = PartButton(*cell, "Button_UpgradeAD")) ad->OnClick.RemoveListeners(this);
    if (next >= types.size()) {
      // More cells than kinds to offer: the cell shows nothing rather than the offer it held before.
      cell->SetActive(false);
      continue;
    }
    GameSkillType t = types[next++];
    // The pointer is not checked here because types holds only kinds whose config was found above.
    const LevelSkill& conf = *ConfigCtl::Instance().FindLevelSkillConfig(t);
    auto offer = std::make_shared<GameSelectSkill>();
    offer->Conf = &conf;
    offer->Level = skills.GetSkillLevel(t) + 1;
    offer->UI = cell;
    _selectSkills.push_back(offer);
    cell->SetActive(true);

    size_t bg = (t == GameSkillType::Shadowstep || t == GameSkillType::PhysicalStrengthBoost) ? 1 : 0;
    engine::GameObject* bgPart = Part(*cell, "Image_Bg");
    auto* image = (bgPart ? bgPart : cell)->GetComponent<engine::ui::Image>();
    if (image && bg < _backgrounds.size()) {
      if (auto sprite = Context::Instance().UIAtlas.GetSprite(_backgrounds[bg])) image->SetSprite(sprite);
    }
    if (engine::GameObject* icon = Part(*cell, "Image_Icon")) {
      if (auto* image = icon->GetComponent<engine::ui::Image>()) {
        image->SetSprite(Context::Instance().UIAtlas.GetSprite(conf.Icon));
      }
    }
    SetPartText(*cell, "Text_Title", LevelName(conf, offer->Level));
    SetPartText(*cell, "Text_Up", conf.GetDesc(offer->Level));
    // The listeners watch the offer without owning it. Once Forget or a new deal has let it go,
    // and no advert pick holds it, a late tap finds nothing and does nothing.
    std::weak_ptr<GameSelectSkill> weakOffer = offer;
    if (engine::ui::Button* ad = PartButton(*cell, "Button_UpgradeAD")) {
      ad->OnClick.AddListener(this, [this, weakOffer] {
        if (auto o = weakOffer.lock()) AdPick(o);
      });
    }
    if (engine::ui::Button* free = PartButton(*cell, "Button_Upgrade")) {
      free->OnClick.AddListener(this, [this, weakOffer] {
        if (auto o = weakOffer.lock()) FreePick(o);
      });
    }
  }
  if (_selectSkills.empty()) {
    // Everything is at its highest level: nothing will ever be granted, so the way out must not wait for a grant.
    HideBtnReroll();
    SetCloseOpen();
  }
}

void GameSelectBuff::FreePick(const std::shared_ptr<GameSelectSkill>& offer) {
  // _isOpenAd is set by the free pick, so true means that the free pick is spent and the advert
  // picks are open.
  if (_isOpenAd) return;
  Log::Info("选择了: " + LevelName(*offer->Conf, offer->Level) + " " + (_isOpenAd ? "True" : "False"));
  // The offer is forgotten first so that UpgradeSameTypeSkill does not raise it and
  // OpenFreeButtons does not count its cell as open. The caller's shared pointer keeps it alive
  // for the rest of the call.
  Forget(offer);
  _isOpenAd = true;
  engine::GameObject* cell = offer->UI.Get();
  if (cell) {
    ShowPart(*cell, "Image_Selected", true);
    ShowPart(*cell, "Button_Upgrade", false);
  }
  UpgradeSameTypeSkill(offer->Conf->Type);
  if (cell) OpenFreeButtons(*cell);
  NotifyUpdateAttr(*offer->Conf);
  HideBtnReroll();
}

void GameSelectBuff::AdPick(const std::shared_ptr<GameSelectSkill>& offer) {
  // One advert at a time: a second pick while one plays would lose the first.
  if (_currentAdSelect) return;
  Log::Info("选择了: " + LevelName(*offer->Conf, offer->Level) + " " + (_isOpenAd ? "True" : "False"));
  // Without an advert to show no completion will come: a pick waiting for one would block every other pick.
  if (!AdManager::Instance().IsReady(AdManager::AD_BOOST_SKILL_ID)) return;
  AdManager::Instance().ShowAd(AdManager::AD_BOOST_SKILL_ID);
  _currentAdSelect = offer;
  if (engine::GameObject* cell = offer->UI.Get()) ShowPart(*cell, "Button_UpgradeAD", false);
}

void GameSelectBuff::OnAdCompleted(const EventParams& payload) {
  const AdResult* result = payload.Get<AdResult>();
  if (!result || result->resultCode != 0) return;
  if (result->plancement.Name == AdManager::AD_BOOST_SKILL_ID) {
    // A completion with no pick waiting (another screen's advert, or one already granted) grants nothing.
    std::shared_ptr<GameSelectSkill> offer = std::move(_currentAdSelect);
    _currentAdSelect.reset();
    if (!offer) return;
    if (engine::GameObject* cell = offer->UI.Get()) {
      ShowPart(*cell, "Image_Selected", true);
      ShowPart(*cell, "Button_Upgrade", false);
    }
    Forget(offer);
    UpgradeSameTypeSkill(offer->Conf->Type);
    NotifyUpdateAttr(*offer->Conf);
  } else if (result->plancement.Name == AdManager::AD_REROLL_SKILL_ID) {
    // A free pick made while the reroll advert played has already used this deal, so the cells
    // stay as they are.
    if (_isOpenAd) return;
    if (engine::Animator* animator = _animator.Get()) {
      // The Reroll animation has to raise the event bound in the constructor, which calls
      // OnRerollCompleted; without an animator that call is made directly.
      animator->SetTrigger("Reroll");
    } else {
      OnRerollCompleted();
    }
  }
}

void GameSelectBuff::OnAdSkipped(const EventParams& payload) {
  const AdResult* result = payload.Get<AdResult>();
  if (!result || result->plancement.Name != AdManager::AD_BOOST_SKILL_ID || !_currentAdSelect) return;
  // The offer was not paid for: it stays open and can be tried again.
  if (engine::GameObject* cell = _currentAdSelect->UI.Get()) ShowPart(*cell, "Button_UpgradeAD", true);
  _currentAdSelect.reset();
}

void GameSelectBuff::OnReroll() {
  // A new deal clears _selectSkills, so it is refused while an advert pick waits and once the free
  // pick is taken.
  if (_currentAdSelect || _isOpenAd) return;
  AdManager::Instance().ShowAd(AdManager::AD_REROLL_SKILL_ID);
}

void GameSelectBuff::OnRerollCompleted() {
  RandomBuffs();
  if (engine::Animator* animator = _animator.Get()) animator->SetTrigger("Enter");
}

// The taken offer is already forgotten, so this works on what is left: an offer of the same kind
// showing level 2 would now lead to level 3, and its texts must say so. Where the table has no
// such level the offer is passed over.
void GameSelectBuff::UpgradeSameTypeSkill(GameSkillType type) {
  for (const auto& offer : _selectSkills) {
    if (offer->Conf->Type != type) continue;
    int32_t next = offer->Level + 1;
    if (next > LevelCount(*offer->Conf)) continue;
    engine::GameObject* cell = offer->UI.Get();
    if (!cell) continue;
    SetPartText(*cell, "Text_Title", LevelName(*offer->Conf, next));
    SetPartText(*cell, "Text_Up", offer->Conf->GetDesc(next));
    offer->Level = next;
    engine::Transform& t = cell->GetTransform();
    engine::Tween::LocalJump(t, t.LocalPosition(), 15.f, 2, 0.5f, true);
  }
}

// Called after the free pick. The free button goes from the cells, and the advert button appears
// where an offer is still in _selectSkills, so a cell whose offer was already granted does not get
// one.
void GameSelectBuff::OpenFreeButtons(engine::GameObject& selectTarget) {
  for (const engine::Weak<engine::GameObject>& weakCell : _buffPlacements) {
    engine::GameObject* cell = weakCell.Get();
    if (!cell) continue;
    ShowPart(*cell, "Button_Upgrade", false);
    bool open =
        cell != &selectTarget && cell->ActiveSelf() &&
        std::any_of(_selectSkills.begin(), _selectSkills.end(), [cell](const auto& o) { return o->UI.Get() == cell; });
    if (open) ShowPart(*cell, "Button_UpgradeAD", true);
  }
}

void GameSelectBuff::NotifyUpdateAttr(const LevelSkill& skill) {
  GamePlayerSkillManager::Instance().AddSkill(std::make_shared<GameSkill>(skill));
  if (!_closeOpening) OpenCloseButton();
  GameAudioManager::Instance().PlaySound("shengji");
  Emit(GameEvent::GameplayBoostSkill, GameSkillBoostResult(skill.Type, PlayerPos));
}

void GameSelectBuff::OpenCloseButton() {
  if (_closeOpening) return;
  // Set before the delay, not after it, so a second grant within the 2 seconds does not start a
  // second wait.
  _closeOpening = true;
  engine::Tween::DelayedCall(this, 2.f, [this] { SetCloseOpen(); });
}

void GameSelectBuff::SetCloseOpen() {
  _closeOpening = true;
  if (engine::ui::CanvasGroup* tip = _textTip.Get()) tip->Alpha = 1.f;
  if (engine::ui::Button* close = _btnClose.Get()) close->Interactable = true;
}

void GameSelectBuff::HideBtnReroll() {
  engine::ui::CanvasGroup* group = _btnReroll.Get();
  if (!group) return;
  // Input is cut at once and the fade follows, so the button cannot be pressed during the half
  // second in which it is still visible.
  group->Interactable = false;
  group->BlocksRaycasts = false;
  engine::ui::UiTweens::Fade(*group, 0.f, 0.5f);
}

void GameSelectBuff::Close() {
  engine::ui::Button* close = _btnClose.Get();
  // A scripted call obeys the same lock as the button, and a screen without a close button is not
  // held back. _closed lets the callback and the event go out once.
  if (_closed || (close && !close->Interactable)) return;
  _closed = true;
  if (OnClose) OnClose();
  Emit(GameEvent::GameplaySelectBuffCompleted);
  Off(GameEvent::AdSomeoneCompleted);
  Off(GameEvent::AdSomeoneSkipped);
  Destroy();
}

void GameSelectBuff::Forget(const std::shared_ptr<GameSelectSkill>& offer) {
  // The comparison is by pointer, so two offers of the same kind and level stay distinct, and
  // forgetting an offer that is already gone changes nothing.
  _selectSkills.erase(std::remove(_selectSkills.begin(), _selectSkills.end(), offer), _selectSkills.end());
}

void GameSelectBuff::OnDestroy() { UIObject::OnDestroy(); }

}  // namespace tolvek
