#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/ads/AdListener.h"
#include "game/core/Singleton.h"
#include "game/screens/AdPlacement.h"

namespace engine {
class AdService;
}

namespace tolvek {

// The game's one contact with the rewarded-advert service of the running engine: starts it, loads the five
// placements, answers readiness, shows adverts and turns the service's notifications into bus events (100 ready,
// 101 completed, 102 skipped, each with an AdResult of code 0). Ids outside the five never reach the service.
class AdManager : public Singleton<AdManager>, public engine::AdListener {
 public:
  static constexpr const char* AD_BOOST_SKILL_ID = "AD_BOOST_SKILL";
  static constexpr const char* AD_OPEN_NEW_LEVEL_ID = "AD_OPEN_NEW_LEVEL";
  static constexpr const char* AD_REROLL_SKILL_ID = "AD_REROLL_SKILL";
  static constexpr const char* AD_PASS_LEVEL_REWARD_ID = "AD_PASS_LEVEL_REWARD";
  static constexpr const char* AD_PLAYER_RESUSCITATE_ID = "AD_PLAYER_RESUSCITATE";
  static inline const AdPlacement AD_BOOST_SKILL{AD_BOOST_SKILL_ID};
  static inline const AdPlacement AD_OPEN_NEW_LEVEL{AD_OPEN_NEW_LEVEL_ID};
  static inline const AdPlacement AD_REROLL_SKILL{AD_REROLL_SKILL_ID};
  static inline const AdPlacement AD_PASS_LEVEL_REWARD{AD_PASS_LEVEL_REWARD_ID};
  static inline const AdPlacement AD_PLAYER_RESUSCITATE{AD_PLAYER_RESUSCITATE_ID};

  // The service's game identifier (a deployment setting: seven decimal digits); set before Init.
  std::string gameId = "0000000";

  // Registers the placements, listens to the current engine's advert service, starts it with the game id and
  // loads every placement. Running it again (a fresh engine) starts over on that engine's service.
  void Init();
  void LoadAds();
  bool IsReady(const std::string& id) const;
  // Asks the service to play the placement; an unknown id does nothing. With the development option on, the
  // test page opens instead and no service is asked.
  void ShowAd(const std::string& id);
  // The placement, or null for an id outside the five.
  const AdPlacement* GetAdPlacement(const std::string& id) const;
  // The placement ids in registration order.
  std::vector<std::string> PlacementIds() const;

  // The development page (ADTestPage) replaces adverts only while this is on (--debug-ads); never in a normal run.
  void SetDebugAds(bool on) { _debugAds = on; }
  bool DebugAds() const { return _debugAds; }

  void OnReady(const std::string& placement) override;
  void OnError(const std::string& message) override;
  void OnStart(const std::string& placement) override;
  void OnFinish(const std::string& placement, engine::AdShowResult result) override;

 private:
  friend class Singleton<AdManager>;
  AdManager() = default;

  // The advert service of the current engine, or null (no engine, or none plugged in).
  static engine::AdService* Service();

  std::map<std::string, AdPlacement> _placements;
  std::vector<std::string> _order;  // the map's own order is by name; the service is asked in registration order
  bool _debugAds = false;
};

}  // namespace tolvek
