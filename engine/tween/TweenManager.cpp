#include "engine/tween/TweenManager.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

int64_t TweenManager::CurrentFrame() const {
  // The engine's frame count tells a tween made in this frame's Update from one made in the last frame's
  // LateUpdate; without an engine every Advance counts as a frame.
  return Engine::HasCurrent() ? Engine::Current().GetTime().frameCount : _advances;
}

void TweenManager::Add(std::shared_ptr<detail::TweenCore> core) {
  core->createdFrame = CurrentFrame();
  _tweens.push_back(std::move(core));
}

void TweenManager::Advance(float deltaTime, float unscaledDeltaTime) {
  ++_advances;
  const int64_t frame = CurrentFrame();
  _walking = true;
  // Only tweens that existed when the walk began; callbacks may append more.
  const size_t count = _tweens.size();
  for (size_t i = 0; i < count; ++i) {
    std::shared_ptr<detail::TweenCore> core = _tweens[i];  // keeps it alive through its own callbacks
    if (core->Finished() || core->parent) continue;
    if (!core->TargetAlive()) {
      core->Drop();
      continue;
    }
    if (core->paused || core->createdFrame >= frame) continue;
    core->elapsed += core->unscaled ? unscaledDeltaTime : deltaTime;
    core->Render(core->elapsed);
  }
  _walking = false;
  std::erase_if(_tweens, [](const auto& c) { return c->Finished() || c->parent; });
}

void TweenManager::Clear() {
  for (auto& c : _tweens) c->Drop();
  if (!_walking) _tweens.clear();
}

template <class Pred>
int TweenManager::KillWhere(Pred pred, bool complete) {
  int killed = 0;
  // Completion callbacks may add tweens or clear the manager; walk what was there, by index.
  const size_t count = _tweens.size();
  for (size_t i = 0; i < count && i < _tweens.size(); ++i) {
    std::shared_ptr<detail::TweenCore> core = _tweens[i];
    if (core->Finished() || core->parent || !core->TargetAlive() || !pred(*core)) continue;
    core->Kill(complete);
    ++killed;
  }
  return killed;
}

int TweenManager::KillByKey(const void* key, bool complete) {
  if (!key) return 0;
  return KillWhere([key](const detail::TweenCore& c) { return c.Targets(key); }, complete);
}

int TweenManager::KillById(const std::string& id, bool complete) {
  if (id.empty()) return 0;
  return KillWhere([&id](const detail::TweenCore& c) { return c.id == id; }, complete);
}

int TweenManager::KillAll(bool complete) {
  return KillWhere([](const detail::TweenCore&) { return true; }, complete);
}

bool TweenManager::IsTweeningKey(const void* key) const {
  if (!key) return false;
  return std::any_of(_tweens.begin(), _tweens.end(),
                     [key](const auto& c) { return !c->Finished() && !c->parent && c->Targets(key); });
}

int TweenManager::ActiveCount() const {
  return static_cast<int>(std::count_if(
      _tweens.begin(), _tweens.end(), [](const auto& c) { return !c->Finished() && !c->parent && c->TargetAlive(); }));
}

}  // namespace engine
