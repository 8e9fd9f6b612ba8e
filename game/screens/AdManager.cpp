/*
 * Links the game's screens to the engine's advert service. Init registers the placements,
 * subscribes to the service and requests the loads; screens then call IsReady and ShowAd, and the
 * answers come back through OnReady and OnFinish as events. With the debug option on, the test
 * page takes the service's place and reports through the same OnFinish.
 */
#include "game/screens/AdManager.h"

#include "engine/ads/AdService.h"
#include "engine/core/Engine.h"
#include "game/core/EventManager.h"
#include "game/core/Log.h"
#include "game/screens/ADTestPage.h"
#include "game/screens/AdResult.h"

namespace tolvek {

// Looked up on each call and not kept, so a newly started engine's service is found without
// further steps.
engine::AdService* AdManager::Service() {
  if (!engine::Engine::HasCurrent()) return nullptr;
  return engine::Engine::Current().GetSystem<engine::AdService>();
}

void AdManager::Init() {
  // Emptied first, so a repeated Init does not list the placements twice.
  _placements.clear();
  _order.clear();
  for (const AdPlacement* p :
       {&AD_BOOST_SKILL, &AD_OPEN_NEW_LEVEL, &AD_REROLL_SKILL, &AD_PASS_LEVEL_REWARD, &AD_PLAYER_RESUSCITATE}) {
    _placements.emplace(p->Name, *p);
    _order.push_back(p->Name);
  }
  engine::AdService* service = Service();
  // The placements are registered by now, so adverts in debug mode work without a service.
  if (!service) {
    Log::Error("AdManager: no advert service is running; every placement stays unready");
    return;
  }
  // Subscribed before starting and loading, so that no notification from either is missed.
  service->AddListener(this);
  service->Initialize(gameId);
  LoadAds();
}

void AdManager::LoadAds() {
  engine::AdService* service = Service();
  if (!service) return;
  for (const std::string& id : _order) service->Load(id);
}

bool AdManager::IsReady(const std::string& id) const {
  // The id check comes before the debug answer, so an unknown id is unready in debug mode too.
  if (!_placements.count(id)) return false;
  if (_debugAds) return true;
  engine::AdService* service = Service();
  return service && service->IsReady(id);
}

void AdManager::ShowAd(const std::string& id) {
  if (!_placements.count(id)) return;
  if (_debugAds) {
    ADTestPage::Open(id);
    return;
  }
  if (engine::AdService* service = Service()) service->Show(id);
}

const AdPlacement* AdManager::GetAdPlacement(const std::string& id) const {
  auto it = _placements.find(id);
  return it == _placements.end() ? nullptr : &it->second;
}

std::vector<std::string> AdManager::PlacementIds() const { return _order; }

void AdManager::OnReady(const std::string& placement) {
  Log::Info("AD Ready: " + placement);
  // A placement the game does not know is logged but raises no event.
  if (const AdPlacement* p = GetAdPlacement(placement)) {
    EventManager::Notify(GameEvent::AdSomeoneReady, AdResult{*p, 0});
  }
}

void AdManager::OnError(const std::string& message) { Log::Error("AdsDisError: " + message); }

void AdManager::OnStart(const std::string&) {}

void AdManager::OnFinish(const std::string& placement, engine::AdShowResult result) {
  const AdPlacement* p = GetAdPlacement(placement);
  if (!p) return;
  switch (result) {
    case engine::AdShowResult::Finished:
      EventManager::Notify(GameEvent::AdSomeoneCompleted, AdResult{*p, 0});
      break;
    case engine::AdShowResult::Skipped:
      EventManager::Notify(GameEvent::AdSomeoneSkipped, AdResult{*p, 0});
      break;
    case engine::AdShowResult::Failed:
      // Nothing: the screen that asked grants nothing and stays as it was.
      break;
  }
}

}  // namespace tolvek
