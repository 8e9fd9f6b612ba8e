/*
 * Checks that callbacks registered with an owner fall silent once that owner is destroyed. One
 * component hooks timers, tweens, a button event and the event bus, and each hook writes to the
 * same list. After the owner's object is destroyed, the test runs time on and raises both events
 * by hand: the list must stay empty and the count kept by each source must be zero.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "game/core/EventManager.h"
#include "game/core/Scheduler.h"

namespace tolvek {
namespace {

// A panel that hooks every kind of callback to itself and notes each call it gets.
struct Hooked : engine::Component {
  std::vector<std::string>* calls = nullptr;
  void Note(const char* what) { calls->push_back(what); }
};

TEST(OwnedCallbacks, NothingCallsIntoAnOwnerAfterItDied) {
  std::vector<std::string> calls;
  engine::Engine engine(engine::EngineConfig{.seed = 1, .frameDt = 0.1f});
  // EventManager is reached through static calls, so listeners left by an earlier test would
  // otherwise still count at the end.
  EventManager::Clear();
  auto* scheduler = engine::GameObject::Create("Scheduler")->AddComponent<Scheduler>();
  auto* button = engine::GameObject::Create("Button")->AddComponent<engine::ui::Button>();
  auto* hooked = engine::GameObject::Create("panel")->AddComponent<Hooked>();
  hooked->calls = &calls;

  scheduler->AddTimeout(hooked, 0.5f, [hooked] { hooked->Note("timeout"); });
  scheduler->AddInterval(hooked, 0.2f, [hooked] { hooked->Note("interval"); });
  engine::Tween::Value<float>(
      hooked, 0.f, 1.f, [hooked](float) { hooked->Note("tween"); }, 1.f);
  engine::Tween::DelayedCall(hooked, 0.5f, [hooked] { hooked->Note("delayed"); });
  button->OnClick.AddListener(hooked, [hooked] { hooked->Note("click"); });
  EventManager::AddListener(GameEvent::GameplayGoldChanged, hooked,
                            [hooked](const EventParams&) { hooked->Note("bus"); });

  engine.Frame();
  engine.Frame();
  ASSERT_FALSE(calls.empty()) << "the hooks must be live while their owner is";
  engine::Destroy(&hooked->GetGameObject());
  engine.Frame();
  // Calls noted up to and including the frame of the destruction are dropped; only later ones
  // count as failures.
  calls.clear();

  // At 0.1 s a frame this is about 2 s, past the 0.5 s delays, the 1 s tween and several 0.2 s
  // intervals.
  for (int i = 0; i < 20; ++i) engine.Frame();
  button->OnClick.Invoke();
  EventManager::Notify(GameEvent::GameplayGoldChanged);
  // The message is built only on failure, when the list has an entry, so front() is never called
  // on an empty list.
  EXPECT_TRUE(calls.empty()) << calls.front();
  EXPECT_EQ(scheduler->TimerCount(), 0u) << "dead owners' timers are dropped";
  EXPECT_EQ(button->OnClick.ListenerCount(), 0);
  EXPECT_EQ(EventManager::ListenerCount(GameEvent::GameplayGoldChanged), 0u);
  EXPECT_EQ(engine.Tweens().ActiveCount(), 0);
}

}  // namespace
}  // namespace tolvek
