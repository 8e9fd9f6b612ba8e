/*
 * Sells random innate upgrades for gold while the game clock is stopped. OnUpgrade draws the
 * result and takes the gold in memory first. SelectNext then moves a highlight over the grid
 * purely for show, calling itself by timer until it lands on the drawn cell, and ApplyPurchase
 * writes the innate and the player and refreshes the screen. _purchasing is true from the charge
 * until ApplyPurchase and blocks both a second purchase and closing. The timers must run on
 * unscaled time, or they would stand still with the clock at 0.
 */
#include "game/screens/GameUpgradePlayerAttr.h"

#include <algorithm>

#include "engine/assets/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/actors/GamePlayerAttr.h"
#include "game/core/EventManager.h"
#include "game/core/ListEx.h"
#include "game/core/Log.h"
#include "game/core/UIButtonEx.h"
#include "game/core/Vibration.h"
#include "game/data/ConfigCtl.h"
#include "game/data/DataCtl.h"
#include "game/data/Innate.h"
#include "game/data/PlayerInnate.h"
#include "game/data/SqlError.h"
#include "game/level/Context.h"
#include "game/screens/DescPopup.h"
#include "game/screens/GameBoostInnateResult.h"
#include "game/screens/InnateStyle.h"

namespace tolvek {

namespace {

int32_t OwnedLevel(int32_t id) {
  std::optional<Innate> owned = DataCtl::Instance().FindInnate(id);
  return owned ? owned->Level : 0;
}

bool CanGoUp(const PlayerInnate& conf) { return OwnedLevel(conf.Id) < conf.MaxLevel; }

// This is the grid order: position i in the list belongs to child i of _innateList. UpdateInnate
// and SelectNext both rely on it.
std::vector<const PlayerInnate*> ById() {
  std::vector<const PlayerInnate*> all = ConfigCtl::Instance().GetInnateConfigs();
  std::sort(all.begin(), all.end(), [](const PlayerInnate* a, const PlayerInnate* b) { return a->Id < b->Id; });
  return all;
}

engine::GameObject* Part(engine::Transform& cell, const char* name) {
  engine::Transform* t = cell.Find(name);
  return t ? &t->GetGameObject() : nullptr;
}

}  // namespace

void GameUpgradePlayerAttr::Start() {
  UpdateUpgradeStatus();
  UpdateInnate();
  UpdateHpAndAtk();
  UpdateUpgradeCount();
  HideSkillDesc();
  if (engine::ui::Image* highlight = _imgSelected.Get()) highlight->GetGameObject().SetActive(false);
  engine::Time::SetTimeScale(0.f);
}

void GameUpgradePlayerAttr::OnDestroy() {
  // However the screen goes (its close button, a scene change, the app closing), the game clock runs again.
  engine::Time::SetTimeScale(1.f);
  UIObject::OnDestroy();
}

engine::Transform* GameUpgradePlayerAttr::Cell(int index) const {
  engine::Transform* list = _innateList.Get();
  if (!list || index < 0 || index >= list->ChildCount()) return nullptr;
  return list->GetChild(index);
}

bool GameUpgradePlayerAttr::IsAllFull() {
  std::vector<const PlayerInnate*> all = ConfigCtl::Instance().GetInnateConfigs();
  return std::none_of(all.begin(), all.end(), [](const PlayerInnate* c) { return CanGoUp(*c); });
}

std::vector<const PlayerInnate*> GameUpgradePlayerAttr::GetValidConfigs() {
  std::vector<const PlayerInnate*> all = ConfigCtl::Instance().GetInnateConfigs();
  std::stable_sort(all.begin(), all.end(),
                   [](const PlayerInnate* a, const PlayerInnate* b) { return a->Probability > b->Probability; });
  std::vector<const PlayerInnate*> valid;
  for (const PlayerInnate* c : all) {
    if (CanGoUp(*c)) valid.push_back(c);
  }
  // Sorted from high to low and turned round after the filter, so the result runs from the lowest
  // Probability to the highest. Draw needs that order, and OnUpgrade reads the highest bound from
  // the back. Of equal bounds, the one later in the table comes first.
  std::reverse(valid.begin(), valid.end());
  return valid;
}

// Takes the first bound that reaches r. With bounds 30, 60 and 100, r = 45 takes the 60; if that
// one is maxed, it takes the 100.
const PlayerInnate* GameUpgradePlayerAttr::Draw(const std::vector<const PlayerInnate*>& valid, int32_t r) {
  // The bounds are running totals over the whole table, so a maxed innate's slice falls to the next valid one.
  for (const PlayerInnate* c : valid) {
    if (c->Probability >= r && CanGoUp(*c)) return c;
  }
  return nullptr;
}

void GameUpgradePlayerAttr::UpdateUpgradeStatus() {
  const Player& player = *DataCtl::Instance().Player;
  // InnateLevel counts the purchases and also picks the next price. A price of 0 or less shows no
  // number, and OnUpgrade charges nothing for it.
  int32_t price = ConfigCtl::Instance().FindInnateConsume(player.InnateLevel);
  engine::ui::Text* consume = _textConsume.Get();
  if (consume) {
    consume->GetGameObject().SetActive(price > 0);
    if (price > 0) consume->SetText(std::to_string(price));
  }
  engine::ui::Button* button = _btnUpgrade.Get();
  if (IsAllFull()) {
    if (engine::ui::Text* title = _textUpgradeTitle.Get()) {
      title->SetText("已满级");
      title->GetTransform().SetLocalPosition({0, 4, 0});
    }
    if (consume) consume->GetGameObject().SetActive(false);
    if (button) UIButtonEx::SetGrayMaterial(*button);
    return;
  }
  if (!button) return;
  if (player.Gold >= price && !_purchasing) {
    UIButtonEx::SetDefaultMaterial(*button);
  } else {
    UIButtonEx::SetGrayMaterial(*button);
  }
}

void GameUpgradePlayerAttr::UpdateInnate() {
  std::vector<const PlayerInnate*> all = ById();
  bool ownsAny = !DataCtl::Instance().Innates.empty();
  for (size_t i = 0; i < all.size(); ++i) {
    engine::Transform* cell = Cell(static_cast<int>(i));
    if (!cell) break;
    const PlayerInnate& conf = *all[i];
    if (ownsAny) {
      int32_t level = OwnedLevel(conf.Id);
      if (level <= 0) continue;
      if (engine::GameObject* icon = Part(*cell, "Image_Icon")) {
        icon->SetActive(true);
        if (auto* image = icon->GetComponent<engine::ui::Image>()) {
          image->SetSprite(Context::Instance().UIAtlas.GetSprite(conf.Icon));
          if (image->GetSprite()) image->SetNativeSize();
        }
      }
      if (engine::GameObject* name = Part(*cell, "Text_Name")) {
        if (auto* t = name->GetComponent<engine::ui::Text>()) t->SetText(conf.Name);
      }
      if (engine::GameObject* unknown = Part(*cell, "Image_Unknown")) unknown->SetActive(false);
      if (engine::GameObject* label = Part(*cell, "Text_Level")) {
        label->SetActive(true);
        InnateStyle style = InnateStyle::ForGrid(conf.Quality);
        std::string l = level >= conf.MaxLevel ? "MAX" : std::to_string(level);
        if (auto* t = label->GetComponent<engine::ui::Text>()) t->SetText(style.LevelLabel(l));
      }
      if (auto* button = cell->GetGameObject().GetComponent<engine::ui::Button>()) {
        // This method runs again after a purchase; without the removal a cell would gather one
        // more listener each time.
        button->OnClick.RemoveListeners(this);
        engine::Weak<engine::Transform> weakCell(cell);
        const PlayerInnate* c = &conf;
        // The level is read at the tap and not captured, so the text fits later upgrades. The cell
        // is held weakly in case it is gone by then.
        button->OnClick.AddListener(this, [this, weakCell, c] {
          if (engine::Transform* target = weakCell.Get()) {
            ShowSkillDesc(*target, c->Name, c->GetDesc(OwnedLevel(c->Id)));
          }
        });
      }
    }
    std::string bg = InnateStyle::ForGrid(conf.Quality).Background;
    if (!bg.empty()) {
      if (auto* image = cell->GetGameObject().GetComponent<engine::ui::Image>()) {
        if (auto sprite = Context::Instance().UIAtlas.GetSprite(bg)) image->SetSprite(sprite);
      }
    }
  }
}

void GameUpgradePlayerAttr::UpdateHpAndAtk() {
  if (engine::ui::Text* hp = _textHp.Get()) hp->SetText(std::to_string(GamePlayerAttr::Instance().HP()));
  if (engine::ui::Text* atk = _textAtk.Get()) atk->SetText(std::to_string(GamePlayerAttr::Instance().ATK()));
}

void GameUpgradePlayerAttr::UpdateUpgradeCount() {
  engine::ui::Text* count = _textUpgradeCount.Get();
  if (!count) return;
  int32_t n = DataCtl::Instance().Player->InnateLevel;
  count->SetText(n <= 0 ? std::string{} : "已经升级" + std::to_string(n) + "次");
}

void GameUpgradePlayerAttr::OnUpgrade() {
  if (_purchasing) return;
  Player& player = *DataCtl::Instance().Player;
  std::vector<const PlayerInnate*> valid = GetValidConfigs();
  int32_t price = std::max(ConfigCtl::Instance().FindInnateConsume(player.InnateLevel), 0);
  if (valid.empty() || player.Gold < price) return;  // the button is grey then; a scripted press changes nothing
  // The range ends at the highest bound still valid, so r is not drawn past it when the last
  // innates are maxed: with valid bounds 30 and 60 it ends at 60, not at 100. The 1 keeps the
  // range from being empty when that bound is 0.
  int32_t r = engine::Random::Range(0, std::max(valid.back()->Probability, 1));
  _selectInnate = Draw(valid, r);
  if (!_selectInnate) return;
  // From here to ApplyPurchase the purchase is charged in memory but not yet written by this
  // screen.
  _purchasing = true;
  player.Gold -= price;
  player.InnateLevel += 1;
  EventManager::Notify(GameEvent::GameplayGoldChanged);
  _skipCount = C_SKIP_COUNT;
  if (engine::ui::Button* button = _btnUpgrade.Get()) UIButtonEx::SetGrayMaterial(*button);
  SelectNext();
}

void GameUpgradePlayerAttr::SelectNext() {
  engine::ui::Image* highlight = _imgSelected.Get();
  // The count drops before it is tested, so a start value of 3 would give two hops and then the
  // landing.
  _skipCount -= 1;
  if (highlight) highlight->GetGameObject().SetActive(true);
  if (_skipCount <= 0) {
    // The landing cell is Id - 1, so the Ids must run from 1 without gaps for the highlight to
    // stop on the innate that ById puts there.
    _lastSelect = _selectInnate ? _selectInnate->Id - 1 : _lastSelect;
    int landing = _lastSelect;
    engine::Tween::DelayedCall(this, 0.7f, [this, landing] {
      engine::ui::Image* h = _imgSelected.Get();
      engine::Transform* cell = Cell(landing);
      if (h && cell) h->GetTransform().SetPosition(cell->Position());
    }).SetUpdate(true);
    if (highlight) {
      // The delay of 0.7 s and four half-second fades make 2.7 s, the same wait as in the branch
      // without a highlight. The fourth fade of the yoyo runs back up, so the highlight is visible
      // again for the next purchase.
      engine::ui::UiTweens::Fade(*highlight, 0.f, 0.5f)
          .SetDelay(0.7f)
          .SetLoops(4, engine::LoopType::Yoyo)
          .SetUpdate(true)
          .OnComplete([this] { ApplyPurchase(); });
    } else {
      engine::Tween::DelayedCall(this, 2.7f, [this] { ApplyPurchase(); }).SetUpdate(true);
    }
    return;
  }
  std::vector<int> candidates;
  std::vector<const PlayerInnate*> all = ById();
  for (size_t i = 0; i < all.size(); ++i) {
    if (Cell(static_cast<int>(i)) && CanGoUp(*all[i])) candidates.push_back(static_cast<int>(i));
  }
  // With fewer than two cells to hop between, a count of 1 makes the next call land.
  if (candidates.size() < 2) {
    _skipCount = 1;
  } else {
    ListEx::Shuffle(candidates);
  }
  // Dropping the cell just visited keeps the highlight moving: after cell 4, a shuffled 4, 1, 6
  // leaves 1 as the next hop. At least one candidate remains, as the positions are distinct.
  if (_lastSelect != -1 && candidates.size() > 1) {
    candidates.erase(std::remove(candidates.begin(), candidates.end(), _lastSelect), candidates.end());
  }
  if (!candidates.empty()) _lastSelect = candidates.front();
  int hop = _lastSelect;
  engine::Tween::DelayedCall(this, 0.2f, [this, hop] {
    engine::ui::Image* h = _imgSelected.Get();
    engine::Transform* cell = Cell(hop);
    if (h && cell) h->GetTransform().SetPosition(cell->Position());
    SelectNext();
  }).SetUpdate(true);
}

void GameUpgradePlayerAttr::ApplyPurchase() {
  if (!_selectInnate) {
    Log::Error("选择错误");
    _purchasing = false;
    return;
  }
  const PlayerInnate& conf = *_selectInnate;
  Log::Info("升级或开启：" + conf.Name + " ID: " + std::to_string(conf.Id));
  DataCtl& data = DataCtl::Instance();
  try {
    // The innate is written first: if that throws, SavePlayer is skipped too, so this step does
    // not store gold as spent for an innate that was not stored. The failure is logged and the
    // screen carries on.
    data.AddOrUpdateInnate(Innate::Create(conf));
    // The clock is stopped, so the periodic save would not carry the gold and the count: a kill now would keep
    // the innate and give the gold back.
    data.SavePlayer();
  } catch (const SqlError& e) {
    Log::Error(std::string("innate purchase not saved: ") + e.what());
  }
  // Cleared before UpdateUpgradeStatus, which keeps the button grey while it is true.
  _purchasing = false;
  UpdateUpgradeStatus();
  UpdateInnate();
  UpdateUpgradeCount();
  GamePlayerAttr::Instance().HPBoost();
  GamePlayerAttr::Instance().ATKBoost();
  // Comes after the two boosts, so that the texts show the values they leave behind.
  UpdateHpAndAtk();
  EventManager::Notify(GameEvent::GameplayUpgradeInnate);
  engine::Transform* parent = GetTransform().Parent();
  if (engine::GameObject* popup = engine::Engine::Current().Assets().Instantiate(RESULT_KEY, parent)) {
    if (auto* result = popup->GetComponent<GameBoostInnateResult>()) result->Init(conf);
  }
  if (engine::ui::Image* highlight = _imgSelected.Get()) highlight->GetGameObject().SetActive(false);
  _selectInnate = nullptr;
}

void GameUpgradePlayerAttr::ShowSkillDesc(engine::Transform& target, const std::string& name, const std::string& desc) {
  if (engine::GameObject* box = _skillDescNode.Get()) DescPopup::Show(*box, target, name, desc);
}

void GameUpgradePlayerAttr::UpdateSkillDesc(const std::string& name, const std::string& desc) {
  if (engine::GameObject* box = _skillDescNode.Get()) DescPopup::Update(*box, name, desc);
}

void GameUpgradePlayerAttr::HideSkillDesc() {
  if (engine::GameObject* box = _skillDescNode.Get()) DescPopup::Hide(*box);
}

void GameUpgradePlayerAttr::OnClose() {
  // The gold is already taken and the rest of the purchase waits in timers that call back into
  // this object, so leaving is refused until ApplyPurchase has run. _closed stops a second press
  // from repeating the exit.
  if (_purchasing || _closed) return;
  _closed = true;
  Vibration::Vibrate();
  Destroy();
}

}  // namespace tolvek
