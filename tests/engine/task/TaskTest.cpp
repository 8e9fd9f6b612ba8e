/*
 * Runs coroutine tasks on a host component and checks when they resume and when they end.
 * StartTask runs a body at once up to its first wait, and later engine frames resume it at the
 * stage its wait asks for. Tasks report through references to the test's locals, so those locals
 * must outlive the task or the task must be stopped first. The owner's life bounds the task's
 * life.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/task/Task.h"
#include "engine/task/TaskRunner.h"

using namespace engine;

namespace {

// Records frame-stage order next to what the tasks do.
class Host : public Component {
 public:
  std::vector<std::string>* log = nullptr;
  void Update() override {
    if (log) log->push_back("Update");
  }
  void LateUpdate() override {
    if (log) log->push_back("LateUpdate");
  }
};

// Lives as a local inside a coroutine, where its destructor shows that the coroutine's frame was
// really destroyed and not just left suspended.
struct Guard {
  bool* destroyed;
  ~Guard() { *destroyed = true; }
};

// One frame has already run when a test body begins, so the host is past its first frame and frame
// counts start from there.
class TaskTest : public ::testing::Test {
 protected:
  TaskTest() : engine(EngineConfig{}) {
    go = GameObject::Create("host");
    host = go->AddComponent<Host>();
    engine.Frame();
  }
  // Frames stepped until `done` turns true; -1 if it never does within `limit`.
  int FramesUntil(const bool& done, int limit = 2000) {
    for (int i = 1; i <= limit; ++i) {
      engine.Frame();
      if (done) return i;
    }
    return -1;
  }
  Engine engine;
  GameObject* go = nullptr;
  Host* host = nullptr;
};

// The coroutine keeps a reference to the flag, not a copy, so the caller's variable must exist for
// as long as the task can resume.
Task WaitThenFlag(float seconds, bool realtime, bool& flag) {
  if (realtime) {
    co_await WaitForSecondsRealtime{seconds};
  } else {
    co_await WaitForSeconds{seconds};
  }
  flag = true;
}

}  // namespace

TEST_F(TaskTest, TimedWaitsEndOnTheFrameTheTimeHasPassed) {
  struct Case {
    float timeScale;
    bool realtime;
    int frames;  // -1: never within the limit
  };
  // Frames last 1/60 s, so 0.5 s takes 30 of them. At scale 0.3 the wait needs 0.5 / 0.3 ≈ 1.67 s,
  // which is 100 frames. At scale 0 game time stands still and only the realtime wait ends.
  const Case cases[] = {
      {1.f, false, 30}, {0.3f, false, 100}, {0.f, false, -1}, {0.f, true, 30}, {2.f, false, 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.timeScale << " realtime " << c.realtime);
    Time::SetTimeScale(c.timeScale);
    bool done = false;
    host->StartTask(WaitThenFlag(0.5f, c.realtime, done));
    EXPECT_EQ(FramesUntil(done, c.frames < 0 ? 600 : c.frames + 5), c.frames);
    // The case that never finishes would otherwise keep a reference to this round's flag after the
    // flag is gone.
    host->StopAllTasks();
  }
  Time::SetTimeScale(1.f);
}

TEST_F(TaskTest, FrameWaitsResumeAtTheirStage) {
  std::vector<std::string> log;
  host->log = &log;
  auto body = [](std::vector<std::string>& out) -> Task {
    out.push_back("start");
    co_await NextFrame{};
    out.push_back("next frame");
    co_await EndOfFrame{};
    out.push_back("end of frame");
    co_await NextFrame{};
    out.push_back("done");
  };
  host->StartTask(body(log));
  engine.Frame();
  engine.Frame();
  // "start" is logged before any frame. NextFrame resumes between Update and LateUpdate,
  // EndOfFrame after LateUpdate, and a NextFrame awaited at the end of a frame waits for the
  // following one.
  EXPECT_EQ(log, (std::vector<std::string>{"start", "Update", "next frame", "LateUpdate", "end of frame", "Update",
                                           "done", "LateUpdate"}));
}

TEST_F(TaskTest, OwnerDestroyedOrDeactivatedEndsTheTaskAndItsLocals) {
  for (bool destroy : {true, false}) {
    SCOPED_TRACE(destroy ? "destroy" : "deactivate");
    GameObject* other = GameObject::Create("owner");
    auto* owner = other->AddComponent<Host>();
    bool localGone = false, ranOn = false;
    auto body = [](bool& gone, bool& ran) -> Task {
      Guard g{&gone};
      co_await WaitForSeconds{1.f};
      ran = true;
    };
    TaskHandle h = owner->StartTask(body(localGone, ranOn));
    EXPECT_TRUE(h.Running());
    engine.Frame();
    if (destroy) {
      engine::Destroy(other);
    } else {
      other->SetActive(false);
    }
    engine.Frame();
    EXPECT_TRUE(localGone);
    EXPECT_FALSE(h.Running());
    // 120 frames are 2 s, twice the wait, so a task that survived would have set its flag by now.
    for (int i = 0; i < 120; ++i) engine.Frame();
    EXPECT_FALSE(ranOn);
    if (!destroy) engine::Destroy(other);
  }
}

TEST_F(TaskTest, AwaitedTaskRunsInsideItsParent) {
  std::vector<std::string> log;
  auto child = [](std::vector<std::string>& out) -> Task {
    out.push_back("child start");
    co_await NextFrame{};
    co_await NextFrame{};
    out.push_back("child end");
  };
  // A lambda's captures stay in the lambda object and are not copied into the coroutine, so both
  // lambdas have to outlive the tasks made from them.
  auto parent = [&child](std::vector<std::string>& out) -> Task {
    out.push_back("parent start");
    co_await child(out);
    out.push_back("parent end");
    co_await child(out);
  };
  bool done = false;
  auto runner = [&](std::vector<std::string>& out) -> Task {
    co_await parent(out);
    done = true;
  };
  host->StartTask(runner(log));
  EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start"}));
  // Each child waits two frames and runs twice. Entering a child and returning from one cost no
  // frame of their own, so the total is 4.
  EXPECT_EQ(FramesUntil(done), 4);
  EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start", "child end", "parent end", "child start",
                                           "child end"}));
}

TEST_F(TaskTest, PredicateAndOperationWaits) {
  bool ready = false;
  auto op = std::make_shared<AsyncOperation>();
  int stage = 0;
  auto body = [](bool& flag, std::shared_ptr<AsyncOperation> load, int& at) -> Task {
    co_await WaitUntil{[&flag] { return flag; }};
    at = 1;
    co_await load;
    at = 2;
    co_await *load;  // already done: no wait
    at = 3;
  };
  host->StartTask(body(ready, op, stage));
  engine.Frame();
  engine.Frame();
  EXPECT_EQ(stage, 0);
  ready = true;
  engine.Frame();
  EXPECT_EQ(stage, 1);
  engine.Frame();
  EXPECT_EQ(stage, 1);
  op->Complete();
  engine.Frame();
  // One frame carries the task from 1 to 3, because awaiting a finished operation goes straight
  // on.
  EXPECT_EQ(stage, 3);
}

TEST_F(TaskTest, TaskThatStopsItselfOrThrowsEndsCleanly) {
  std::vector<std::string> errors;
  Log::SetQuiet(true);
  Log::SetSink([&](char, std::string_view line) { errors.emplace_back(line); });
  TaskHandle self;
  bool after = false;
  auto stopper = [](TaskHandle& me, bool& ranOn) -> Task {
    // This wait is needed: the handle is assigned only when StartTask returns, and the body has
    // already run up to here by then.
    co_await NextFrame{};
    // The coroutine is stopping itself while it runs. Destroying one that is not suspended is
    // undefined, so it has to reach its next wait before it can be removed.
    me.Stop();
    co_await NextFrame{};
    ranOn = true;
  };
  self = host->StartTask(stopper(self, after));
  auto thrower = []() -> Task {
    co_await NextFrame{};
    throw std::runtime_error("bad row");
  };
  TaskHandle t = host->StartTask(thrower());
  for (int i = 0; i < 5; ++i) engine.Frame();
  // The sink refers to a local of this test, so it is taken out before that local goes away.
  Log::SetSink({});
  Log::SetQuiet(false);
  EXPECT_FALSE(self.Running());
  EXPECT_FALSE(after);
  EXPECT_FALSE(t.Running());
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors.back().find("bad row"), std::string::npos);
  EXPECT_EQ(engine.Tasks().RunningCount(), 0u);
}
