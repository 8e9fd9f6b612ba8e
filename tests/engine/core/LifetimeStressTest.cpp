/*
 * Drives the engine through 1500 frames of randomly chosen creation, destruction, reparenting,
 * scene changes and callback registration, and checks that no callback reaches a component after
 * its teardown. Components report their construction, teardown and freeing to a ledger kept apart
 * from the engine, and their updates, tasks, tweens and signal handlers report each call to it.
 * The test holds objects only through weak handles between operations, so a pick may come up
 * empty. The generator is seeded, so the sequence of choices can be repeated.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Signal.h"
#include "engine/task/Task.h"
#include "engine/tween/Tween.h"

using namespace engine;

namespace {

// What the run knows independently of the engine: which components exist (constructed, not yet freed) and which
// have been torn down. Every callback checks its owner against it.
struct Ledger {
  std::set<const void*> allocated;
  std::set<const void*> tornDown;
  int violations = 0;
  int callbacks = 0;
  // Only compares the address and never follows it, so a call made for a freed owner is counted
  // instead of reading freed memory here.
  void Called(const void* owner) {
    ++callbacks;
    if (!allocated.count(owner) || tornDown.count(owner)) ++violations;
  }
};

Ledger* g_ledger = nullptr;
Signal<int>* g_signal = nullptr;

struct Tracked : Component {
  Tracked() { g_ledger->allocated.insert(this); }
  ~Tracked() override {
    g_ledger->allocated.erase(this);
    g_ledger->tornDown.erase(this);  // the allocator may give the address to the next one
  }
  void OnDestroy() override { g_ledger->tornDown.insert(this); }
  void Update() override { g_ledger->Called(this); }
  // Reports after each of two waits, so a task that outlives its component shows up at whichever
  // point it resumes.
  Task Wait(float seconds) {
    co_await WaitForSeconds{seconds};
    g_ledger->Called(this);
    co_await NextFrame{};
    g_ledger->Called(this);
  }
};

}  // namespace

TEST(LifetimeStress, ASeededMixOfCreationDestructionUnloadsAndCallbacksKeepsEveryInvariant) {
  Ledger ledger;
  g_ledger = &ledger;
  Signal<int> signal;
  g_signal = &signal;
  // Taken before the engine exists, so the comparison at the end covers the slots it used from
  // start to finish.
  const size_t slotsBefore = detail::ObjectSlots::Get().LiveCount();
  {
    Engine engine(EngineConfig{.seed = 7, .frameDt = 0.05f});
    Random& rng = engine.GetRandom();
    std::vector<Weak<GameObject>> objects;
    std::vector<Weak<Tracked>> comps;
    std::vector<Weak<Scene>> scenes;
    // Gives null when the list is empty or when the picked object was freed earlier in the same
    // frame, since empty handles are pruned only after the frame. The upper bound of NextInt is
    // exclusive, which keeps the index in range.
    auto pickObject = [&]() -> GameObject* {
      if (objects.empty()) return nullptr;
      return objects[static_cast<size_t>(rng.NextInt(0, static_cast<int>(objects.size())))].Get();
    };
    auto pickComp = [&]() -> Tracked* {
      if (comps.empty()) return nullptr;
      return comps[static_cast<size_t>(rng.NextInt(0, static_cast<int>(comps.size())))].Get();
    };
    for (int frame = 0; frame < 1500; ++frame) {
      for (int op = 0; op < 6; ++op) {
        // Yields 0 to 14. Six of the fifteen values create an object, so a frame's six operations
        // make 2.4 on average, against one value in fifteen for each other kind.
        switch (rng.NextInt(0, 15)) {
          case 11:
          case 12:
          case 13:
          case 14:
          case 0:
          case 1: {
            GameObject* parent = rng.NextInt(0, 2) == 0 ? pickObject() : nullptr;
            GameObject* go = GameObject::Create("o", parent ? &parent->GetTransform() : nullptr);
            objects.emplace_back(go);
            comps.emplace_back(go->AddComponent<Tracked>());
            break;
          }
          case 2:
            if (GameObject* go = pickObject()) Destroy(go);
            break;
          case 3:
            if (Tracked* c = pickComp()) Destroy(c);
            break;
          case 4:
            // A delay of up to 1 s spans about 20 frames of 0.05 s, in which the object can still
            // be moved or destroyed some other way.
            if (GameObject* go = pickObject()) Destroy(go, rng.NextFloat(0.f, 1.f));
            break;
          case 5:
            if (GameObject* go = pickObject(); go && !engine.IsFlushing()) DestroyImmediate(go);
            break;
          case 6:
            if (Tracked* c = pickComp()) {
              // Captures c as a raw pointer, which holds only as long as the tween ends with the
              // owner passed as its first argument.
              Tween::DelayedCall(c, rng.NextFloat(0.f, 0.5f), [c] { g_ledger->Called(c); });
              Tween::Value<float>(
                  c, 0.f, 1.f, [c](float) { g_ledger->Called(c); }, rng.NextFloat(0.05f, 0.5f));
            }
            break;
          case 7:
            if (Tracked* c = pickComp()) {
              c->StartTask(c->Wait(rng.NextFloat(0.f, 0.4f)));
              // The signal is declared outside the engine's block and outlives the components, so
              // a connection has to fall silent when its owner goes.
              signal.Connect(c, [c](int) { g_ledger->Called(c); });
            }
            break;
          case 8: {
            Scene* s = engine.Scenes().CreateScene("s");
            scenes.emplace_back(s);
            engine.Scenes().SetActiveScene(s);
            break;
          }
          case 9:
            if (!scenes.empty()) {
              Scene* s = scenes[static_cast<size_t>(rng.NextInt(0, static_cast<int>(scenes.size())))].Get();
              engine.Scenes().UnloadSceneAsync(s);  // a freed scene's handle reads empty: the unload just fails
            }
            break;
          case 10:
            if (GameObject* go = pickObject()) {
              GameObject* other = pickObject();
              // Moving an object under itself or one of its own descendants would close a loop in
              // the hierarchy.
              if (other && other != go && !other->GetTransform().IsChildOf(go->GetTransform())) {
                go->GetTransform().SetParent(&other->GetTransform());
              }
            }
            break;
        }
      }
      // Emitted before the frame runs, while some owners are only marked for destruction and
      // others have just been freed at once.
      signal.Emit(frame);
      engine.Frame();
      // No handle names a freed thing, and every live handle's target is still allocated.
      for (auto& w : comps) {
        if (Tracked* c = w.Get()) {
          ASSERT_TRUE(ledger.allocated.count(c)) << "frame " << frame;
        }
      }
      std::erase_if(comps, [](auto& w) { return !w; });
      std::erase_if(objects, [](auto& w) { return !w; });
      std::erase_if(scenes, [](auto& w) { return !w; });
    }
    EXPECT_EQ(ledger.violations, 0);
    EXPECT_GT(ledger.callbacks, 1000) << "the run must exercise the callbacks it checks";
    // A parent and its child may both be listed and so both be marked; the frame below must cope
    // with that and free them once.
    for (auto& w : objects) {
      if (GameObject* go = w.Get()) Destroy(go);
    }
    engine.Frame();
    EXPECT_TRUE(engine.Objects().empty()) << "object count back to the start";
    EXPECT_TRUE(ledger.allocated.empty());
  }
  EXPECT_TRUE(ledger.allocated.empty()) << "every component was freed with its engine";
  EXPECT_EQ(detail::ObjectSlots::Get().LiveCount(), slotsBefore) << "every slot was given back";
  EXPECT_EQ(ledger.violations, 0);
  g_ledger = nullptr;
  g_signal = nullptr;
}
