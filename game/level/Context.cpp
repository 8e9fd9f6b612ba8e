/*
 * Keeps the scene handles, materials and template keys that gameplay shares, runs the switch to
 * the next sub-level and pays out coin bursts. TakeReferences copies handles from Main, Load waits
 * for the assets and registers the event listeners last, and Clear drops all of it again. A level
 * event passes through StartLoadNextLevel into the LoadNextLevel coroutine, which learns from
 * OnAdCompleted through a shared flag that its advert is over. Scene objects are held by handles
 * that are resolved at each use, since a handle can come back null.
 */
#include "game/level/Context.h"

#include <exception>
#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/render/model/Material.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Sprite.h"
#include "game/actors/GameCoin.h"
#include "game/actors/GameNextSkillRect.h"
#include "game/actors/GamePlayerAttr.h"
#include "game/actors/GamePlayerCtl.h"
#include "game/actors/GamePlayerSkillManager.h"
#include "game/actors/GameplayJoystick.h"
#include "game/actors/detail/Truncate.h"
#include "game/core/EventManager.h"
#include "game/core/Log.h"
#include "game/core/Main.h"
#include "game/core/SceneMaster.h"
#include "game/data/DataCtl.h"
#include "game/level/GameTransition.h"
#include "game/level/GameplayUICtl.h"
#include "game/level/LevelManager.h"
#include "game/presentation/Audios.h"
#include "game/presentation/GameAudioManager.h"
#include "game/screens/AdManager.h"
#include "game/screens/AdResult.h"
#include "game/screens/ScreenComponents.h"

namespace tolvek {

namespace {
// One coin burst's reward, paid exactly once: by the last coin when it lands, or as soon as any coin is lost (its
// map unloaded mid-flight), since the last coin can then no longer be counted on.
struct CoinBurst {
  int64_t gain = 0;
  bool paid = false;
  void Pay() {
    if (paid) return;
    // The flag is set before the payment and the event, so a listener that causes another coin's
    // callback cannot pay the burst twice.
    paid = true;
    if (auto& player = DataCtl::Instance().Player) {
      player->Gold = detail::SaturatingAdd(player->Gold, gain);
    } else {
      Log::Error("Context: a coin burst of " + std::to_string(gain) + " gold landed before the save data loaded");
    }
    EventManager::Notify(GameEvent::GameplayGoldChanged);
  }
};

// Returns null, after logging, both when the asset is missing and when it holds something other
// than a material. The returned pointer shares ownership of the material.
std::shared_ptr<const engine::Material> MaterialOf(const std::string& key) {
  const engine::Asset* asset = engine::AssetStore::Current().Get(key);
  const auto* payload = asset ? asset->Payload<std::shared_ptr<const engine::Material>>() : nullptr;
  if (!payload) {
    Log::Error("Context: material \"" + key + "\" did not load");
    return nullptr;
  }
  return *payload;
}

// The key when the template loaded, else empty (logged). Parameters by value: a coroutine outlives its caller's
// temporaries.
engine::Task LoadTemplate(std::string key, std::string& out) {
  auto op = engine::AssetStore::Current().Load(key);
  co_await op;
  // The wait ending does not prove success, so the store is asked again. out is a reference
  // written after the wait and must outlive the coroutine; Load passes members of this object.
  if (engine::AssetStore::Current().Get(key)) {
    out = key;
  } else {
    Log::Error("Context: template \"" + key + "\" did not load");
    out.clear();
  }
}

engine::Task LoadLabel(std::string label, std::set<std::string, std::less<>>& into) {
  auto op = engine::AssetStore::Current().LoadByLabel(label, [&into, label](const engine::Asset& a) {
    // The set remembers the keys that arrived under this label, which is what the display getters
    // later check. Like out above, it must outlive the wait.
    if (!into.insert(a.key).second) {
      Log::Warning("Context: two \"" + label + "\" assets are named " + a.key + "; the first is kept");
    }
  });
  co_await op;
}
}  // namespace

void Context::TakeReferences(const Main& main) {
  UILoadingNode = main.LoadingNode;
  UIGameplay = main.UIGameplay;
  UIGameNextSkillList = main.UIGameNextSkillList;
  BossCam = main.BossCam();
  // The joystick and the transition arrive as objects and are narrowed to their components; a
  // missing object gives an empty handle, not a crash.
  engine::GameObject* joystick = main.Joystick.Get();
  UIJoystick = joystick ? joystick->GetComponent<GameplayJoystick>() : nullptr;
  engine::GameObject* transition = main.UITransition.Get();
  UIGameTransition = transition ? transition->GetComponent<GameTransition>() : nullptr;
}

// Loads one asset group after another and logs what is missing instead of stopping. The listeners
// come last, so a level event cannot start a switch through this object while its templates and
// atlas are still loading.
engine::Task Context::Load() {
  engine::AssetStore& store = engine::AssetStore::Current();
  co_await store.Load("m_ui_gray");
  UIGrayMaterial = MaterialOf("m_ui_gray");
  co_await store.Load("m_ui_color");
  UIColorMaterial = MaterialOf("m_ui_color");
  co_await LoadLabel("monster", _monsterDisplays);
  co_await LoadLabel("level prop", _levelPropDisplays);
  co_await LoadTemplate("p_monster_mark", MonsterMark);
  co_await LoadTemplate("p_coin", Coin);
  co_await LoadTemplate("p_monster_healthy", MonsterHealthy);
  engine::GameObject* root = engine::GameObject::Find("Root");
  RootCanvas = root ? root->GetComponent<engine::ui::Canvas>() : nullptr;
  if (!RootCanvas) Log::Error("Context: the main scene has no object \"Root\" with a canvas");
  auto sprites = store.LoadByLabel("ui", [this](const engine::Asset& a) {
    // Assets under the label that carry no sprite are skipped.
    if (const auto* sprite = a.Payload<engine::ui::SpritePtr>()) UIAtlas.AddSprite(*sprite);
  });
  co_await sprites;
  RegisterEvents();
}

void Context::RegisterEvents() {
  // The this argument identifies the listener, and Clear removes it by the same event and owner. A
  // new listener here needs its counterpart there.
  EventManager::AddListener(GameEvent::GameplayLoadNextLevel, this,
                            [this](const EventParams& p) { OnLoadNextLevel(p); });
  EventManager::AddListener(GameEvent::AdSomeoneCompleted, this, [this](const EventParams& p) { OnAdCompleted(p); });
  EventManager::AddListener(GameEvent::AdSomeoneSkipped, this, [this](const EventParams& p) { OnAdCompleted(p); });
}

void Context::OnLoadNextLevel(const EventParams&) { StartLoadNextLevel(true); }

void Context::OnAdCompleted(const EventParams& payload) {
  // A skipped advert ends the wait just as a watched one does.
  const AdResult* result = payload.Get<AdResult>();
  // Adverts for other placements raise the same events, so the name is checked before the wait in
  // LoadNextLevel is ended.
  if (result && result->resultCode == 0 && result->plancement.Name == C_AD_OPEN_NEW_LEVEL) {
    _isOpenAdForEnterLevel = false;
  }
}

void Context::StartLoadNextLevel(bool isCheckAd) {
  if (!Main::HasSceneInstance()) {
    Log::Error("Context: no Main to run the level switch on");
    return;
  }
  // The switch spans many frames, so it runs as a task on Main and this call returns before the
  // level is loaded.
  Main::Instance().StartTask(LoadNextLevel(isCheckAd));
}

// Waits for an advert if one is due, then loads the map behind the loading node and starts music,
// transition and HUD refresh. With isCheckAd false the advert is skipped whatever the
// configuration says.
engine::Task Context::LoadNextLevel(bool isCheckAd) {
  const LevelConfig* conf = LevelManager::Instance().GetCurrentLevelConfig();
  if (!conf) {
    Log::Error("Context: the player's place names no sub-level; nothing is loaded");
    co_return;
  }
  // The record lives in the configuration for the whole run; copy what the steps below need all the same, so a
  // wait can never read a table that was reloaded meanwhile.
  const std::string map = conf->MapAssetName;
  const int style = conf->MapStyle;
  if (isCheckAd && conf->IsShowAD) {
    Log::Debug("显示广告");
    _isOpenAdForEnterLevel = true;
    // At most ten one-second checks; the advert is asked for once, as soon as the service has one ready.
    for (int count = 0; _isOpenAdForEnterLevel && count < C_AD_WAIT_CHECKS; ++count) {
      // _isShowAdForEnterLevel remembers that the advert was requested, so later rounds of the
      // loop only wait for it to end.
      if (!_isShowAdForEnterLevel && AdManager::Instance().IsReady(C_AD_OPEN_NEW_LEVEL)) {
        _isShowAdForEnterLevel = true;
        AdManager::Instance().ShowAd(C_AD_OPEN_NEW_LEVEL);
      }
      // The flag is looked at again only after the full second, so the switch can follow the end
      // of the advert by up to that long.
      co_await engine::WaitForSeconds{1.f};
    }
  }
  if (engine::GameObject* loading = UILoadingNode.Get()) loading->SetActive(true);
  // Both flags are reset even when the wait ran out; otherwise the next switch would believe its
  // advert had already been requested.
  _isOpenAdForEnterLevel = false;
  _isShowAdForEnterLevel = false;
  co_await SceneMaster::Instance().LoadScene(map, style);
  PlayBGM();
  if (engine::GameObject* loading = UILoadingNode.Get()) loading->SetActive(false);
  GameplayUICtl* hud = Hud();
  if (GameTransition* transition = UIGameTransition.Get()) {
    transition->Show([this] {
      // The buff choice opens only for a new level or a restart. Both flags are cleared at once,
      // so a later transition does not offer it again.
      if (!PlayNewLevelAudio && !IsRestart) return;
      PlayNewLevelAudio = false;
      IsRestart = false;
      // The HUD is looked up afresh because this callback may run later than the code around it,
      // when the earlier pointer could be stale.
      GameplayUICtl* ui = Hud();
      if (!ui) return;
      engine::Vec3 at;
      if (engine::Engine::HasCurrent()) {
        if (auto* player = engine::Engine::Current().FindObjectOfType<GamePlayerCtl>()) {
          // Without an engine or a player the position keeps its initial value and the choice is
          // still shown.
          at = player->GetTransform().Position();
        }
      }
      ui->HideGameplayTip();
      ui->ShowSelectBuff(at, [] {
        if (GameplayUICtl* h = Context::Instance().Hud()) h->ShowGameplayTip();
      });
    });
  }
  if (hud) hud->RefreshUI();
}

// Gives null when the HUD object is gone or lacks the component, so callers must test the result.
GameplayUICtl* Context::Hud() const {
  engine::GameObject* hud = UIGameplay.Get();
  return hud ? hud->GetComponent<GameplayUICtl>() : nullptr;
}

void Context::PlayBGM() {
  const LevelConfig* conf = LevelManager::Instance().GetCurrentLevelConfig();
  const bool boss = conf && conf->Type == LevelType::Boss;
  // Without a level record the normal track plays.
  GameAudioManager::Instance().PlayMusic(boss ? Audios::AU_BGM_BOSS_LEVEL : Audios::AU_BGM_NORMAL_LEVEL, 1.f);
}

const engine::Asset* Context::GetMonsterDipslay(int id) const {
  std::string key = "p_monster_" + std::to_string(id) + "_display";
  // For id 12 the key is "p_monster_12_display". Checking the label's set first gives null for an
  // id that was not loaded with the monsters, without asking the store.
  if (!_monsterDisplays.contains(key)) return nullptr;
  return engine::AssetStore::Current().Find(key);
}

const engine::Asset* Context::GetLevelPropDisplay(int id) const {
  // Built the same way: id 3 gives "p_prop_chest_3", looked up among the level props only.
  std::string key = "p_prop_chest_" + std::to_string(id);
  if (!_levelPropDisplays.contains(key)) return nullptr;
  return engine::AssetStore::Current().Find(key);
}

engine::Transform* Context::GetHPCanvas() const {
  engine::ui::Canvas* root = RootCanvas.Get();
  return root ? root->GetTransform().Find("HP Canvas") : nullptr;
}

// Throws C_COIN_COUNT coins out of the dropper and sends them to the picker once they land. The
// whole gain hangs on the one shared burst and is not divided among the coins, so changing the
// coin count does not change the reward.
void Context::EmissionCoins(engine::Transform& picker, engine::Transform& dropper, int64_t gain) {
  // Shared ownership keeps the burst alive in the coins' callbacks after this function has
  // returned.
  auto burst = std::make_shared<CoinBurst>();
  burst->gain = gain;
  if (Coin.empty()) {
    // No coin to fly: the reward must not be lost with the picture.
    Log::Error("Context: no coin template; the reward is paid at once");
    burst->Pay();
    return;
  }
  // The picker may be destroyed while the coins are in the air, so the callback holds a weak
  // handle.
  engine::Weak<engine::GameObject> pickerRef(&picker.GetGameObject());
  const engine::Vec3 from = dropper.Position();
  for (int i = 0; i < C_COIN_COUNT; ++i) {
    engine::GameObject* go = engine::AssetStore::Current().Instantiate(Coin);
    GameCoin* coin = go ? go->GetComponent<GameCoin>() : nullptr;
    if (!coin) {
      if (go) engine::Destroy(go);
      Log::Error("Context: the coin template has no GameCoin; the reward is paid at once");
      // Coins launched earlier in the loop keep flying, but their callbacks find the burst already
      // paid.
      burst->Pay();
      return;
    }
    // Set before the flight starts, so a coin lost in mid-air still triggers the payment.
    coin->OnLost = [burst] { burst->Pay(); };
    engine::Transform& t = go->GetTransform();
    t.SetPosition(from);
    engine::Vec2 r = engine::Random::InsideUnitCircle();
    // A full turn on each axis ends in the starting orientation, so the endless loop shows no
    // jump.
    engine::Tween::Rotate(t, t.EulerAngles() + engine::Vec3{360.f, 360.f, 360.f}, 1.f)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1);
    const bool last = i == C_COIN_COUNT - 1;
    engine::Weak<GameCoin> coinRef(coin);
    // The random point lies within the unit circle, so a coin lands at most 2 units away at the
    // dropper's height: r = (0.5, -0.25) gives the offset (1, 0, -0.5).
    engine::Tween::Jump(t, from + engine::Vec3{2.f * r.x, 0.f, 2.f * r.y}, 1.f, 1, 0.5f)
        .OnComplete([coinRef, pickerRef, burst, last] {
          GameCoin* c = coinRef.Get();
          if (!c) return;
          if (last) {
            // Only the last coin thrown pays on pickup; the others get an empty callback.
            c->OnPicked = [burst] { burst->Pay(); };
          } else {
            c->OnPicked = [] {};
          }
          engine::GameObject* p = pickerRef.Get();
          // The target is null if the picker vanished during the flight.
          c->SetTarget(p ? &p->GetTransform() : nullptr);
        });
  }
}

void Context::ResetPlayer() {
  GamePlayerSkillManager::Instance().Reset();
  GamePlayerAttr::Instance().ResetAll();
  // The strip is optional here; the reset of skills and attributes does not depend on it.
  if (GameNextSkillRect* strip = FindSkillStrip()) strip->Init();
}

// Returns the object to its unloaded state, so TakeReferences and Load have to run again before
// the next use.
void Context::Clear() {
  UIGrayMaterial.reset();
  UIColorMaterial.reset();
  UIJoystick.Reset();
  UIGameplay.Reset();
  UIGameNextSkillList.Reset();
  UIGameTransition.Reset();
  MonsterMark.clear();
  MonsterHealthy.clear();
  // With the key empty, EmissionCoins pays at once instead of throwing coins.
  Coin.clear();
  UILoadingNode.Reset();
  BossCam.Reset();
  UIAtlas = TPAtlas();
  RootCanvas.Reset();
  PlayNewLevelAudio = IsRestart = IsResuscitate = false;
  SkillCommonCD = 0.f;
  _isOpenAdForEnterLevel = _isShowAdForEnterLevel = false;
  // Once these sets are empty the display getters return null, even if the store still holds the
  // assets.
  _monsterDisplays.clear();
  _levelPropDisplays.clear();
  // The listeners capture this, so each one added in RegisterEvents must be removed here or it
  // would go on reacting to events after the clear.
  EventManager::RemoveListener(GameEvent::GameplayLoadNextLevel, this);
  EventManager::RemoveListener(GameEvent::AdSomeoneCompleted, this);
  EventManager::RemoveListener(GameEvent::AdSomeoneSkipped, this);
}

}  // namespace tolvek
