/*
 * Keeps the in-game HUD in step with the player record and opens other screens over it. Gold and
 * cooldown changes arrive as events subscribed in Start, while the progress bar, monster count and
 * start tip change through direct calls. The Show methods go through OpenScreen, which runs LoadUI
 * as a task, instantiates the loaded template and hands the copy to a callback, or runs a fallback
 * when there is none. Widgets are weak references tested at each use, so a layout may leave them
 * out.
 */
#include "game/level/GameplayUICtl.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/assets/AssetOperation.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/actors/GamePlayerAttr.h"
#include "game/actors/GamePlayerSkillManager.h"
#include "game/core/Log.h"
#include "game/core/Utils.h"
#include "game/core/Vibration.h"
#include "game/data/ConfigCtl.h"
#include "game/data/DataCtl.h"
#include "game/level/Context.h"
#include "game/level/LevelManager.h"
#include "game/screens/GameBoostInnateResult.h"
#include "game/screens/GameProgressNode.h"
#include "game/screens/GameSelectBuff.h"

namespace tolvek {

namespace {
// The shortest decimal text that reads back as the same float: 15 → "15", 7.5 → "7.5".
std::string FloatText(float v) {
  char buf[32];
  // Tries one more significant digit each round until the text parses back to v: 7.5 gives "8" and
  // then "7.5", 15 gives "2e+01" and then "15". Nine digits are enough to tell finite floats
  // apart, so the loop needs no further fallback.
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
    if (std::strtof(buf, nullptr) == v) break;
  }
  return buf;
}
}  // namespace

void GameplayUICtl::Start() {
  On(GameEvent::GameplayGoldChanged, [this](const EventParams&) { OnGoldChanged(); });
  On(GameEvent::GameplayStunnedCD, [this](const EventParams& p) {
    // The payload is a pointer because the event may carry no float; that case counts as a
    // cooldown of 0 s.
    const float* seconds = p.Get<float>();
    OnStunnedCD(seconds ? *seconds : 0.f);
  });
  On(GameEvent::GameplayRefreshStunnedCD, [this](const EventParams&) { OnRefreshStunnedCD(); });
}

void GameplayUICtl::OnGoldChanged() {
  UpdateGold();
  CheckBoostAttr();
}

void GameplayUICtl::UpdateGold() {
  const auto& player = DataCtl::Instance().Player;
  if (engine::ui::Text* text = _textGold.Get()) text->SetText(Utils::FormatNumber(player ? player->Gold : 0));
}

// Gold equal to the price counts: with a price of 100, 100 gold lights the hint and 99 does not.
// Without a player record there is nothing to buy.
bool GameplayUICtl::HasNewBoostAttr() const {
  const auto& player = DataCtl::Instance().Player;
  if (!player) return false;
  const int32_t price = ConfigCtl::Instance().FindInnateConsume(player->InnateLevel);
  // Every upgrade bought: the price reads -1, which any gold would beat.
  return price >= 0 && player->Gold >= price;
}

void GameplayUICtl::CheckBoostAttr() {
  if (engine::GameObject* tip = _boostAttrTip.Get()) tip->SetActive(HasNewBoostAttr());
}

// The clear mark and the number trade places by scale, one at full size and the other at zero, so
// both objects stay active. A negative count is treated like 0.
void GameplayUICtl::UpdateMonsterNum(int num) {
  const bool clear = num <= 0;
  if (engine::GameObject* mark = _imgClear.Get()) {
    mark->GetTransform().SetLocalScale(clear ? engine::Vec3::One() : engine::Vec3{});
  }
  if (engine::ui::Text* text = _textMonsterNum.Get()) {
    text->GetTransform().SetLocalScale(clear ? engine::Vec3{} : engine::Vec3::One());
    text->SetText(std::to_string(num));
  }
}

void GameplayUICtl::RefreshUI() {
  UpdateLevelProgress(false);
  UpdateGold();
}

// With isInit true a node is instantiated for each sub-level; with false the existing nodes are
// refilled. Building does not remove earlier nodes, so a bar that already has some needs
// ClearProgress first or it ends up with two sets.
void GameplayUICtl::UpdateLevelProgress(bool isInit) {
  const auto& player = DataCtl::Instance().Player;
  if (!player) return;
  const std::vector<LevelConfig>* list = ConfigCtl::Instance().FindLevelConfigs(player->LastLevelId);
  if (engine::ui::Text* name = _textLevelName.Get()) {
    // The saved position may lie outside the level table, so it is checked before it indexes the
    // list. Level 1 shows an empty name even when the entry has one.
    const bool inList =
        list && player->LastSubLevelId >= 0 && static_cast<size_t>(player->LastSubLevelId) < list->size();
    name->SetText(player->LastLevelId > 1 && inList ? (*list)[static_cast<size_t>(player->LastSubLevelId)].LevelName
                                                    : std::string());
  }
  // PassCount holds finished play-throughs, so the label shows the one in progress: a count of 1
  // reads as 2. At 0 the label keeps whatever text it has.
  if (player->PassCount > 0) {
    if (engine::ui::Text* pass = _textPassCount.Get()) {
      pass->SetText("第" + std::to_string(player->PassCount + 1) + "周目");
    }
  }
  engine::GameObject* info = _progressInfo.Get();
  // The labels above are already updated by now, so a missing bar costs only the nodes.
  if (!list || !info) return;
  engine::Transform& parent = info->GetTransform();
  // Nodes being destroyed this frame (a rebuilt bar) are not the bar's any more.
  std::vector<engine::Transform*> nodes;
  for (int i = 0; i < parent.ChildCount(); ++i) {
    engine::Transform* child = parent.GetChild(i);
    if (!child->GetGameObject().IsDestroyPending()) nodes.push_back(child);
  }
  for (size_t i = 0; i < list->size(); ++i) {
    const LevelConfig& entry = (*list)[i];
    engine::GameObject* node = nullptr;
    if (isInit) {
      // The sub-level's type picks the template; an empty key yields no node and leaves a gap at
      // that place in the bar.
      const std::string& key = entry.Type == LevelType::Skill  ? _progressSkillNode
                               : entry.Type == LevelType::Boss ? _progressBossNode
                                                               : _progressNode;
      node = key.empty() ? nullptr : engine::AssetStore::Current().Instantiate(key, &parent);
      // Side by side, centred on the bar, in sub-level order.
      auto* rect = node ? node->GetComponent<engine::ui::RectTransform>() : nullptr;
      if (rect) {
        // Distance from the middle of the list, in nodes. Four entries give -1.5, -0.5, 0.5 and
        // 1.5, which at 64 pixels of spacing are -96, -32, 32 and 96; five entries run from -128
        // to 128 with the third at 0.
        const float offset = static_cast<float>(i) - static_cast<float>(list->size() - 1) / 2.f;
        rect->SetAnchoredPosition({offset * C_NODE_SPACING, 0.f});
      }
    } else if (i < nodes.size()) {
      // Nodes are matched to entries by position alone, so the children must still be in the order
      // in which they were built. Entries beyond the last node are skipped.
      node = &nodes[i]->GetGameObject();
    }
    GameProgressNode* progress = node ? node->GetComponent<GameProgressNode>() : nullptr;
    if (!progress) continue;
    // Flashes from the node's previous state are stopped before Init sets it up for the entry.
    progress->StopAllFlashs();
    progress->Init(entry);
  }
}

void GameplayUICtl::ClearProgress() {
  engine::GameObject* info = _progressInfo.Get();
  if (!info) return;
  engine::Transform& parent = info->GetTransform();
  // The walk by index relies on Destroy leaving each child attached for now. That is also why
  // UpdateLevelProgress, called right after this, has to filter out nodes pending destruction.
  for (int i = 0; i < parent.ChildCount(); ++i) engine::Destroy(&parent.GetChild(i)->GetGameObject());
}

float GameplayUICtl::StartTipAlpha() const {
  engine::ui::CanvasGroup* tip = _imgStartTip.Get();
  return tip ? tip->Alpha : 0.f;
}

void GameplayUICtl::ShowGameplayTip() {
  if (engine::ui::CanvasGroup* tip = _imgStartTip.Get()) {
    // A fade started by HideGameplayTip may still be running and would pull the alpha back down,
    // so it is killed before the tip is made opaque.
    engine::Tween::KillByTarget(tip);
    tip->Alpha = 1.f;
  }
}

void GameplayUICtl::HideGameplayTip() {
  engine::ui::CanvasGroup* tip = _imgStartTip.Get();
  if (!tip) return;
  engine::Weak<engine::ui::CanvasGroup> ref(tip);
  // Fades from the current alpha to 0 in half a second. The tip is registered as the tween's
  // target, which is how ShowGameplayTip finds it, and the weak reference covers a tip destroyed
  // during the fade.
  engine::Tween::To<float>(
      tip, [ref] { return ref ? ref->Alpha : 0.f; },
      [ref](float v) {
        if (engine::ui::CanvasGroup* t = ref.Get()) t->Alpha = v;
      },
      0.f, 0.5f);
}

// Works on the same object as the tip methods but switches its active flag, so the alpha they set
// is kept.
void GameplayUICtl::ShowGameplayControlGuide() {
  if (engine::ui::CanvasGroup* tip = _imgStartTip.Get()) tip->GetGameObject().SetActive(true);
}

void GameplayUICtl::HideGameplayControlGuide() {
  if (engine::ui::CanvasGroup* tip = _imgStartTip.Get()) tip->GetGameObject().SetActive(false);
}

// Restarts the cooldown from full. The tween runs one value from 1 to 0 over the given seconds,
// feeding both the image's fill and the label, and ends in SkillIsReady. The previous countdown is
// killed first, otherwise two tweens would write to the same widgets.
void GameplayUICtl::OnStunnedCD(float seconds) {
  _ambushCountdown.Kill(false);
  _ambushCountdown = engine::Tween();
  if (engine::ui::Text* text = _textCountdown.Get()) text->SetText(FloatText(seconds));
  engine::ui::Image* image = _imageStunnedCD.Get();
  if (image) image->FillAmount = 1.f;
  const float from = image ? image->FillAmount : 1.f;
  _ambushCountdown = engine::Tween::Value<float>(
                         this, from, 0.f,
                         [this, seconds](float v) {
                           if (engine::ui::Image* img = _imageStunnedCD.Get()) img->FillAmount = v;
                           if (engine::ui::Text* text = _textCountdown.Get()) {
                             // v is the share of time left, which holds only with the linear ease.
                             // Rounding up shows whole seconds still to wait: with 3 s and v at
                             // 0.5, 1.5 becomes 2, and 0 appears only at the very end.
                             text->SetText(std::to_string(static_cast<int64_t>(std::ceil(seconds * v))));
                           }
                         },
                         seconds)
                         .SetEase(engine::Ease::Linear)
                         .OnComplete([this] { SkillIsReady(); });
}

// Ends the cooldown early: the countdown is killed before the widgets are cleared, so no later
// step refills them, and the ready event goes out just as after a full wait.
void GameplayUICtl::OnRefreshStunnedCD() {
  _ambushCountdown.Kill(false);
  _ambushCountdown = engine::Tween();
  if (engine::ui::Image* image = _imageStunnedCD.Get()) image->FillAmount = 0.f;
  if (engine::ui::Text* text = _textCountdown.Get()) text->SetText("");
  SkillIsReady();
}

void GameplayUICtl::SkillIsReady() {
  if (engine::ui::Text* text = _textCountdown.Get()) text->SetText("");
  Emit(GameEvent::GameplayRefreshSkillCompleted);
}

// The strings and callbacks are taken by value because the coroutine outlives the call that
// started it. Exactly one of the two callbacks is due on each path: onMissing for an unknown key
// or a failed load, onCompleted otherwise.
engine::Task GameplayUICtl::LoadUI(std::string name, std::function<void(const std::string& key)> onCompleted,
                                   std::function<void()> onMissing) {
  engine::AssetStore& store = engine::AssetStore::Current();
  if (!store.Find(name)) {
    Log::Error("GameplayUICtl: screen \"" + name + "\" is not in the content; the game goes on without it");
    if (onMissing) onMissing();
    co_return;
  }
  auto op = store.Load(name);
  co_await op;
  // Waiting for the operation only says that it ended; the template must also be present in the
  // store.
  if (!store.Get(name)) {
    Log::Error("GameplayUICtl: screen \"" + name + "\" did not load; the game goes on without it");
    if (onMissing) onMissing();
    co_return;
  }
  if (onCompleted) onCompleted(name);
}

void GameplayUICtl::OpenScreen(const char* key, std::function<void(engine::GameObject&)> then,
                               std::function<void()> onMissing) {
  // The HUD can be destroyed while the template loads, so the callback holds it weakly. If it is
  // gone, neither then nor onMissing runs.
  engine::Weak<GameplayUICtl> self(this);
  StartTask(LoadUI(
      key,
      [self, then, onMissing](const std::string& k) {
        GameplayUICtl* hud = self.Get();
        if (!hud) return;
        engine::Transform* parent = hud->GetTransform().Parent();
        engine::GameObject* screen = engine::AssetStore::Current().Instantiate(k, parent);
        if (!screen) {
          if (onMissing) onMissing();
          return;
        }
        // Last child: drawn over the HUD and every screen opened before.
        screen->GetTransform().SetAsLastSibling();
        if (then) then(*screen);
      },
      onMissing));
}

// Without a screen, each end of a map goes on the way the screen's main button would take it, so a missing
// layout never leaves the player on a map that cannot be left.
void GameplayUICtl::ShowMissionCompleted() {
  OpenScreen(P_MISSION_COMPLETED, nullptr, [] { EventManager::Notify(GameEvent::GameplayMissionCompleted); });
}

void GameplayUICtl::ShowMissionFailed() {
  OpenScreen(P_MISSION_FAILED, nullptr, [] {
    // The restart: no advert is there to revive by.
    Context& context = Context::Instance();
    // The flags and the player reset come before ResetLevel because that call starts the load.
    context.IsRestart = true;
    context.IsResuscitate = true;
    context.ResetPlayer();
    LevelManager::Instance().ResetLevel();
  });
}

// The three outcomes agree on what the caller sees: a working screen receives onClose, while a
// missing template or a layout without the component runs onClose at once and then sends the
// completion event.
void GameplayUICtl::ShowSelectBuff(engine::Vec3 playerPos, std::function<void()> onClose) {
  OpenScreen(
      P_SELECT_BUFF,
      [playerPos, onClose](engine::GameObject& screen) {
        GameSelectBuff* select = screen.GetComponent<GameSelectBuff>();
        if (!select) {
          // A layout without its screen could never complete the selection that reopens control.
          Log::Error("GameplayUICtl: \"p_select_buff\" has no GameSelectBuff; the selection is skipped");
          engine::Destroy(&screen);
          if (onClose) onClose();
          EventManager::Notify(GameEvent::GameplaySelectBuffCompleted);
          return;
        }
        select->PlayerPos = playerPos;
        select->OnClose = onClose;
      },
      [onClose] {
        if (onClose) onClose();
        EventManager::Notify(GameEvent::GameplaySelectBuffCompleted);
      });
}

void GameplayUICtl::ShowOpenNewLevel() {
  // The old nodes belong to the previous level's list, so the bar is rebuilt from the player's
  // current place rather than refilled.
  ClearProgress();
  UpdateLevelProgress(true);
  OpenScreen(P_OPEN_NEWLEVEL, nullptr, [] {
    Context::Instance().PlayNewLevelAudio = true;
    EventManager::Notify(GameEvent::GameplayLoadNextLevel);
  });
}

void GameplayUICtl::ShowPass() {
  // This moves the player's place back to the first level and must precede the rebuild of the bar,
  // which reads that place.
  LevelManager::Instance().CompletePlayThrough();
  GamePlayerAttr::Instance().ResetAll();
  GamePlayerSkillManager::Instance().Reset();
  ClearProgress();
  UpdateLevelProgress(true);
  OpenScreen(P_PASS_GAME, nullptr, [] {
    Context::Instance().PlayNewLevelAudio = true;
    EventManager::Notify(GameEvent::GameplayLoadNextLevel);
  });
}

void GameplayUICtl::ShowBoostInnateResult(const PlayerInnate& conf) {
  // The record lives in the configuration for the whole run; the screen opens a frame or more later.
  const PlayerInnate* record = &conf;
  OpenScreen(
      P_BOOST_INNATE_RESULT,
      [record](engine::GameObject& screen) {
        if (GameBoostInnateResult* result = screen.GetComponent<GameBoostInnateResult>()) result->Init(*record);
      },
      nullptr);
}

void GameplayUICtl::ShowUpgradePlayerAttr() { OpenScreen(P_UPGRADE_PLAYER_ATTR, nullptr, nullptr); }

void GameplayUICtl::ShowSkillList() { OpenScreen(P_SKILL_LIST, nullptr, nullptr); }

void GameplayUICtl::OnOpenUpgradePlayerAttr() {
  Vibration::Vibrate();
  ShowUpgradePlayerAttr();
}

}  // namespace tolvek
