/*
 * Simulates adverts by counting frames. Requests only change state and queue notes in _outbox;
 * Tick then advances the loads, then the running show, and finally calls Deliver, the one place
 * where listeners are called. A placement goes from _loading to _ready to _showing, and ending its
 * show starts the next load.
 */
#include "engine/ads/SimulatedAdService.h"

#include <algorithm>

namespace engine {

void SimulatedAdService::Initialize(const std::string& gameId, bool testMode) {
  if (gameId.empty()) {
    Post(Note::Kind::Error, "advert service: Initialize needs a game identifier");
    return;
  }
  _gameId = gameId;
  _testMode = testMode;
  _initialized = true;
}

// Null and repeated registrations are ignored, so a listener hears each note once.
void SimulatedAdService::AddListener(AdListener* listener) {
  if (listener && std::find(_listeners.begin(), _listeners.end(), listener) == _listeners.end()) {
    _listeners.push_back(listener);
  }
}

void SimulatedAdService::RemoveListener(AdListener* listener) {
  // Nulled rather than erased: a listener may leave while a notification is being delivered.
  std::replace(_listeners.begin(), _listeners.end(), listener, static_cast<AdListener*>(nullptr));
}

void SimulatedAdService::Load(const std::string& placement) {
  if (!_initialized) {
    Post(Note::Kind::Error, "advert service: Load(\"" + placement + "\") before Initialize");
    return;
  }
  if (placement.empty()) {
    Post(Note::Kind::Error, "advert service: Load needs a placement");
    return;
  }
  StartLoad(placement);
}

void SimulatedAdService::SetRandomOutcomes(uint64_t seed, float skipped, float failed) {
  _randomOutcomes = true;
  _outcomes.Seed(seed);
  _skippedShare = std::clamp(skipped, 0.f, 1.f);
  // Skipped takes precedence, and the two shares together stay within 1: asking for 0.7 skipped
  // and 0.5 failed gives 0.7 and 0.3.
  _failedShare = std::clamp(failed, 0.f, 1.f - _skippedShare);
}

void SimulatedAdService::StartLoad(const std::string& placement) {
  // A load under way keeps its count, so a Load from an OnFinish handler does not restart the one
  // CompleteShow has begun.
  if (_loading.count(placement)) return;
  _loading[placement] = std::max(_settings.loadFrames, 1);
}

bool SimulatedAdService::IsReady(const std::string& placement) const {
  auto it = _ready.find(placement);
  // While one advert plays no placement counts as ready, though its flag stays set for afterwards.
  return it != _ready.end() && it->second && _showing.empty();
}

void SimulatedAdService::Show(const std::string& placement) {
  if (!_showing.empty()) {
    // A refused show still gets a Finish note, so a caller waiting for OnFinish is answered. The
    // running advert is untouched.
    Post(Note::Kind::Error, "advert service: \"" + placement + "\" asked while \"" + _showing + "\" plays");
    Post(Note::Kind::Finish, placement, AdShowResult::Failed);
    return;
  }
  if (!IsReady(placement)) {
    Post(Note::Kind::Error, "advert service: \"" + placement + "\" is not ready");
    Post(Note::Kind::Finish, placement, AdShowResult::Failed);
    return;
  }
  _ready[placement] = false;
  _showing = placement;
  _showLeft = std::max(_settings.showFrames, 1);
  _startPosted = false;
  if (_overlay) _overlay(*this, placement);
}

void SimulatedAdService::CompleteShow(AdShowResult result) {
  if (_showing.empty()) return;
  std::string placement = std::move(_showing);
  // Cleared before the new load begins, and explicitly, since a moved-from string has no
  // guaranteed content.
  _showing.clear();
  ++_showsEnded;
  _lastResult = result;
  // An overlay may end the show before the first Tick has announced it; listeners still get
  // OnStart before OnFinish.
  if (!_startPosted) Post(Note::Kind::Start, placement);
  if (result == AdShowResult::Failed) Post(Note::Kind::Error, "advert service: \"" + placement + "\" failed to play");
  Post(Note::Kind::Finish, placement, result);
  // Like a real service, the next advert of the placement starts loading once this one is used up.
  StartLoad(placement);
}

void SimulatedAdService::OnStage(FrameStage stage) {
  if (stage == FrameStage::Input) Tick();
}

void SimulatedAdService::Tick() {
  // With _neverReady set the counts freeze, and they resume where they stopped once it is cleared.
  for (auto it = _loading.begin(); it != _loading.end() && !_neverReady;) {
    if (--it->second > 0) {
      ++it;
      continue;
    }
    // Copied because the erase destroys the key.
    std::string placement = it->first;
    it = _loading.erase(it);
    // Each queued failure is used up by one load that completes its count, whichever placement
    // that is.
    if (!_loadFailures.empty()) {
      Post(Note::Kind::Error, "advert service: no advert for \"" + placement + "\": " + _loadFailures.front());
      _loadFailures.pop_front();
      continue;
    }
    _ready[placement] = true;
    Post(Note::Kind::Ready, placement);
  }
  if (!_showing.empty()) {
    // The tick that announces the start also counts towards the length: with showFrames at 1,
    // start and finish go out together.
    if (!_startPosted) {
      _startPosted = true;
      Post(Note::Kind::Start, _showing);
    }
    // The overlay decides on the desktop; otherwise the show ends by itself with the scripted outcome.
    if (!_overlay && --_showLeft <= 0) {
      AdShowResult result = AdShowResult::Finished;
      if (!_script.empty()) {
        result = _script.front();
        _script.pop_front();
      } else if (_randomOutcomes) {
        // With shares of 0.2 skipped and 0.1 failed, a draw of 0.1 skips, 0.25 fails and 0.5
        // finishes.
        const float v = _outcomes.NextValue();
        if (v < _skippedShare) {
          result = AdShowResult::Skipped;
        } else if (v < _skippedShare + _failedShare) {
          result = AdShowResult::Failed;
        }
      }
      CompleteShow(result);
    }
  }
  Deliver();
}

void SimulatedAdService::Post(Note::Kind kind, std::string text, AdShowResult result) {
  _outbox.push_back({kind, std::move(text), result});
}

void SimulatedAdService::Deliver() {
  // Handlers may ask for more (a reload, another show); what they post waits for the next frame.
  std::vector<Note> notes;
  notes.swap(_outbox);
  for (const Note& n : notes) {
    // Indexed because a handler may add a listener and reallocate the vector; the newcomer also
    // receives the current note.
    for (size_t i = 0; i < _listeners.size(); ++i) {
      AdListener* l = _listeners[i];
      if (!l) continue;
      switch (n.kind) {
        case Note::Kind::Ready:
          l->OnReady(n.text);
          break;
        case Note::Kind::Error:
          l->OnError(n.text);
          break;
        case Note::Kind::Start:
          l->OnStart(n.text);
          break;
        case Note::Kind::Finish:
          l->OnFinish(n.text, n.result);
          break;
      }
    }
  }
  // Compacted only after the loops, so no listener shifts position during delivery.
  _listeners.erase(std::remove(_listeners.begin(), _listeners.end(), nullptr), _listeners.end());
}

}  // namespace engine
