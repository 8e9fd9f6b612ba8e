#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/ads/AdService.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Random.h"

namespace engine {

// An advertising service without a network. Loads become ready after a few frames; a show plays for a while and
// ends with an outcome that a test or script chose beforehand (QueueResult), Finished when nothing was queued.
// With an overlay factory (the desktop), a show instead opens a full-screen overlay and the viewer's Skip or Close
// ends it through CompleteShow.
//
// Time is counted in frames at the input stage, not in game seconds: adverts play on while the game's time scale
// is 0. Every notification is delivered at that stage, in the order the events happened.
class SimulatedAdService : public AdService, public EngineSystem {
 public:
  struct Settings {
    int loadFrames = 30;  // from Load to OnReady
    int showFrames = 90;  // from Show to OnFinish when no overlay decides
  };
  // Builds the overlay for a placement; the overlay ends the show by calling CompleteShow and owns its own objects.
  using OverlayFactory = std::function<void(SimulatedAdService& service, const std::string& placement)>;

  SimulatedAdService() = default;
  explicit SimulatedAdService(Settings settings) : _settings(settings) {}

  using AdService::Initialize;
  void Initialize(const std::string& gameId, bool testMode) override;
  void AddListener(AdListener* listener) override;
  void RemoveListener(AdListener* listener) override;
  void Load(const std::string& placement) override;
  bool IsReady(const std::string& placement) const override;
  void Show(const std::string& placement) override;

  // The outcomes of the next shows, oldest first.
  void QueueResult(AdShowResult result) { _script.push_back(result); }
  // Once the queued outcomes are used up, each show ends at random, the same way for the same seed: skipped and
  // failed with these shares, finished otherwise. Adverts behave as a network's do, and a run still repeats.
  void SetRandomOutcomes(uint64_t seed, float skipped, float failed);
  // The next Load of any placement reports this error instead of becoming ready.
  void FailNextLoad(std::string message) { _loadFailures.push_back(std::move(message)); }
  // While on, loads never finish: no placement becomes ready and no error says why (a device without a network).
  void SetNeverReady(bool on) { _neverReady = on; }
  void SetOverlayFactory(OverlayFactory factory) { _overlay = std::move(factory); }
  // Ends the advert on show now (the overlay's buttons); ignored when none plays.
  void CompleteShow(AdShowResult result);

  bool Initialized() const { return _initialized; }
  const std::string& GameId() const { return _gameId; }
  bool TestMode() const { return _testMode; }
  // The placement whose advert plays, or empty.
  const std::string& Showing() const { return _showing; }
  // Shows that played and ended (CompleteShow), and how the last of them ended.
  int ShowsEnded() const { return _showsEnded; }
  AdShowResult LastShowResult() const { return _lastResult; }

  void OnStage(FrameStage stage) override;
  void Tick();  // one frame of the simulation; OnStage(Input) calls it

 private:
  struct Note {
    enum class Kind { Ready, Error, Start, Finish } kind;
    std::string text;
    AdShowResult result = AdShowResult::Failed;
  };
  void Post(Note::Kind kind, std::string text, AdShowResult result = AdShowResult::Failed);
  void StartLoad(const std::string& placement);
  void Deliver();

  Settings _settings;
  bool _initialized = false;
  bool _testMode = false;
  bool _neverReady = false;
  bool _randomOutcomes = false;
  float _skippedShare = 0.f, _failedShare = 0.f;
  Random _outcomes;  // its own generator: the game's draws stay as they are
  std::string _gameId;
  std::vector<AdListener*> _listeners;
  std::map<std::string, int> _loading;  // placement → frames left
  std::map<std::string, bool> _ready;
  std::string _showing;
  int _showLeft = 0;
  bool _startPosted = false;
  int _showsEnded = 0;
  AdShowResult _lastResult = AdShowResult::Failed;
  std::deque<AdShowResult> _script;
  std::deque<std::string> _loadFailures;
  std::vector<Note> _outbox;
  OverlayFactory _overlay;
};

}  // namespace engine
