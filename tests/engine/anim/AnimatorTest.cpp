/*
 * Runs an Animator inside a small engine and checks its state machine, its event timing and the
 * poses it writes. Controllers are parsed from JSON, set on the animator, and then driven by
 * parameters and by frames of 0.1 s unless a test passes its own step. Events land in the Recorder
 * on the same object, which stamps them with the frame number: "Done@25#1" is Done in frame 25
 * with the integer 1. A state entered during a frame already has that frame's time on it when the
 * frame ends.
 */
#include "engine/anim/Animator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/AnimEventReceiver.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

using namespace engine;
using nlohmann::json;

namespace {

// Records every event with the frame it arrived in.
struct Recorder : Component, AnimEventReceiver {
  std::vector<std::string> log;
  // Runs after the entry is logged, from inside the event, so a test can change the animator in
  // the middle of a delivery.
  std::function<void(const std::string&)> onEvent;
  Recorder() {
    for (const char* name : {"A", "B", "C", "Hit", "Done", "Tick"}) {
      BindAnimationEvent(name, [this, name](const AnimEventArg& arg) {
        std::string entry = std::string(name) + "@" + std::to_string(Time::FrameCount());
        // Zero is left out, so events that carry no integer keep the short form.
        if (arg.Int) entry += "#" + std::to_string(arg.Int);
        log.push_back(entry);
        if (onEvent) onEvent(name);
      });
    }
  }
};

std::shared_ptr<const AnimatorController> Controller(const json& j) {
  auto result = AnimatorController::FromJson(j, "test.json");
  EXPECT_TRUE(result.Ok()) << result.ErrorText();
  return result.Controller;
}

// One state playing one clip.
json SingleClip(float length, bool loop, json events) {
  // In nlohmann's brace syntax a list of string-keyed pairs turns into an object and other lists
  // into an array, so the extra braces around the state make "states" an array of one object.
  return {{"clips", {{"c", {{"length", length}, {"loop", loop}, {"events", events}}}}},
          {"states", {{{"name", "S"}, {"clip", "c"}}}}};
}

// The shape every actor model's controller has.
json ActorController() {
  // Attack leaves by exit time alone, at the end of its clip, so apart from Dead no parameter can
  // cut a swing short. The Attack parameter is an integer that no transition resets: left at 1, it
  // starts another swing from Idle. Skill holds until its bool is false again, and Dead has no way
  // out.
  return json::parse(R"({
    "parameters": [{"name": "Movement Speed", "type": "int"}, {"name": "Attack", "type": "int"},
                   {"name": "Dead", "type": "trigger"}, {"name": "Skill", "type": "bool"}],
    "clips": {
      "idle": {"length": 1, "loop": true},
      "run": {"length": 0.6, "loop": true},
      "attack": {"length": 0.5, "events": [{"time": 0.25, "function": "Hit"},
                                           {"time": 0.5, "function": "Done", "int": 1}]},
      "skill": {"length": 0.4},
      "dead": {"length": 1}
    },
    "defaultState": "Idle",
    "states": [
      {"name": "Idle", "clip": "idle", "transitions": [
        {"to": "Attack", "conditions": [{"parameter": "Attack", "mode": "equals", "threshold": 1}]},
        {"to": "Skill", "conditions": [{"parameter": "Skill", "mode": "if"}]},
        {"to": "Run", "conditions": [{"parameter": "Movement Speed", "mode": "greater", "threshold": 0}]}]},
      {"name": "Run", "clip": "run", "transitions": [
        {"to": "Attack", "conditions": [{"parameter": "Attack", "mode": "equals", "threshold": 1}]},
        {"to": "Idle", "conditions": [{"parameter": "Movement Speed", "mode": "equals", "threshold": 0}]}]},
      {"name": "Attack", "clip": "attack", "transitions": [
        {"to": "Idle", "hasExitTime": true, "exitTime": 1}]},
      {"name": "Skill", "clip": "skill", "transitions": [
        {"to": "Idle", "conditions": [{"parameter": "Skill", "mode": "ifNot"}]}]},
      {"name": "Dead", "clip": "dead"}
    ],
    "anyState": [{"to": "Dead", "conditions": [{"parameter": "Dead", "mode": "if"}]}]
  })");
}

class AnimatorTest : public ::testing::Test {
 protected:
  // engine is declared first because the objects below are created in it; 0.1 is the seconds a
  // plain Frame() adds.
  Engine engine{EngineConfig{1, "content-none", "data", 0.1f}};
  GameObject* model = GameObject::Create("Model");
  Recorder* events = model->AddComponent<Recorder>();
  Animator* animator = model->AddComponent<Animator>();
};

}  // namespace

// An event fires in the first frame whose clip time reaches it. At speed 1 the clip moves 0.1 s a
// frame, so 0.25 is passed in frame 3 (0.3 s); at speed 2 it moves 0.2 s and passes it in frame 2
// (0.4 s); at speed 0.5 it takes five frames of 0.05 s.
TEST(AnimatorCases, EventsFireAtTheirTimesUnderThePlaybackSpeed) {
  struct Case {
    float speed;
    std::vector<std::string> expected;  // 0.1 s frames; the clip is 1 s with events at 0, 0.25, 0.5 and its end
  };
  const Case cases[] = {
      {1.f, {"A@1", "B@3", "C@5", "Done@10"}},
      {2.f, {"A@1", "B@2", "C@3", "Done@5"}},
      {0.5f, {"A@1", "B@5", "C@10", "Done@20"}},
  };
  for (const Case& c : cases) {
    // A new engine for each case starts the frame count again at 1.
    Engine e{EngineConfig{1, "content-none", "data", 0.1f}};
    GameObject* go = GameObject::Create("Model");
    auto* rec = go->AddComponent<Recorder>();
    auto* anim = go->AddComponent<Animator>();
    anim->SetController(Controller(SingleClip(1.f, false,
                                              {{{"time", 0}, {"function", "A"}},
                                               {{"time", 0.25}, {"function", "B"}},
                                               {{"time", 0.5}, {"function", "C"}},
                                               {{"time", 1}, {"function", "Done"}}})));
    anim->Speed = c.speed;
    for (int i = 0; i < 30; ++i) e.Frame();
    EXPECT_EQ(rec->log, c.expected) << "speed " << c.speed;
  }
}

TEST_F(AnimatorTest, SpeedZeroFreezesTimeEventsAndTransitions) {
  animator->SetController(Controller(ActorController()));
  animator->Speed = 0.f;
  animator->SetInteger("Attack", 1);
  for (int i = 0; i < 20; ++i) engine.Frame();
  EXPECT_TRUE(animator->IsInState("Idle"));
  EXPECT_EQ(animator->StateTime(), 0.0);

  // Thawed, the waiting parameter acts at once and the attack plays through.
  animator->Speed = 1.f;
  engine.Frame();
  EXPECT_TRUE(animator->IsInState("Attack"));
  // Cleared before the clip ends; otherwise Idle would start a second swing.
  animator->SetInteger("Attack", 0);
  for (int i = 0; i < 5; ++i) engine.Frame();
  // Twenty frozen frames come first. Attack is entered in frame 21 and has 0.1 s by its end, so
  // Hit at 0.25 falls in frame 23 and Done at 0.5 in frame 25.
  EXPECT_EQ(events->log, (std::vector<std::string>{"Hit@23", "Done@25#1"}));
  EXPECT_TRUE(animator->IsInState("Idle"));  // the exit time is met on the frame the clip ends
}

TEST(AnimatorCases, AFrameThatJumpsOverEventsFiresEachPassOnceInOrder) {
  struct Case {
    const char* name;
    float length;
    bool loop;
    std::vector<float> frames;
    std::vector<std::string> expected;
  };
  // Events at 0.1 ("A") and 0.3 ("B").
  const Case cases[] = {
      {"one long frame over both", 1.f, false, {0.9f, 0.5f}, {"A@1", "B@1"}},
      {"a stall past the end of a clip that holds", 0.5f, false, {5.f, 1.f}, {"A@1", "B@1"}},
      {"a loop passed three times in one frame", 0.5f, true, {1.2f}, {"A@1", "B@1", "A@1", "B@1", "A@1"}},
      {"a loop in ordinary frames", 0.5f, true, {0.05f, 0.1f, 0.2f, 0.3f, 0.2f}, {"A@2", "B@3", "A@4", "B@5"}},
  };
  // A 1.2 s step through the 0.5 s loop makes two full passes and 0.2 s of a third, which gives A,
  // B, A, B, A. In ordinary frames the clock stands at 0.05, 0.15, 0.35, 0.65 and 0.85 s; the
  // fourth is 0.15 s into the second pass and fires A again, the fifth is 0.35 s into it and fires
  // B. Without a loop a 5 s stall gives each event once, and the next frame gives none.
  for (const Case& c : cases) {
    Engine e{EngineConfig{1, "content-none", "data", 0.1f}};
    GameObject* go = GameObject::Create("Model");
    auto* rec = go->AddComponent<Recorder>();
    auto* anim = go->AddComponent<Animator>();
    anim->SetController(Controller(
        SingleClip(c.length, c.loop, {{{"time", 0.1}, {"function", "A"}}, {{"time", 0.3}, {"function", "B"}}})));
    for (float dt : c.frames) e.Frame(dt);
    EXPECT_EQ(rec->log, c.expected) << c.name;
  }
}

TEST_F(AnimatorTest, ParametersDriveTheStateMachine) {
  animator->SetController(Controller(ActorController()));
  EXPECT_TRUE(animator->IsInState("Idle"));
  struct Step {
    const char* param;
    int value;
    const char* state;
  };
  const Step steps[] = {
      {"Movement Speed", 2, "Run"},
      {"Movement Speed", 2, "Run"},
      {"Attack", 1, "Attack"},
      {"Movement Speed", 0, "Attack"},  // an attack is not cut short by stopping
  };
  for (const Step& s : steps) {
    animator->SetInteger(s.param, s.value);
    engine.Frame();
    EXPECT_EQ(animator->CurrentStateName(), s.state) << s.param << " = " << s.value;
  }
  // The clip ends, leaves by exit time, and Idle sees Attack still 1: a second swing.
  animator->SetInteger("Attack", 1);
  // Attack already stands at 0.2 s. Three frames take it to 0.5 s and out by exit time; the other
  // two are the second swing, hence 0.2 s again.
  for (int i = 0; i < 5; ++i) engine.Frame();
  EXPECT_TRUE(animator->IsInState("Attack"));
  EXPECT_NEAR(animator->StateTime(), 0.2, 1e-6);  // re-entered two frames ago
  animator->SetInteger("Attack", 0);
  animator->SetBool("Skill", true);
  for (int i = 0; i < 6; ++i) engine.Frame();
  EXPECT_TRUE(animator->IsInState("Skill"));
  animator->SetBool("Skill", false);
  engine.Frame();
  EXPECT_TRUE(animator->IsInState("Idle"));
}

TEST_F(AnimatorTest, ATriggerIsConsumedByTheTransitionThatTakesIt) {
  animator->SetController(Controller(ActorController()));
  animator->SetInteger("Movement Speed", 2);
  engine.Frame();
  // Run has no transition to Dead of its own, so only the anyState entry can take this trigger.
  animator->SetTrigger("Dead");
  EXPECT_TRUE(animator->GetBool("Dead"));
  engine.Frame();
  EXPECT_TRUE(animator->IsInState("Dead"));
  EXPECT_FALSE(animator->GetBool("Dead"));
  engine.Frame();
  double deadTime = animator->StateTime();

  // A second trigger while dead has no transition to take (not into itself): it stays set and nothing restarts.
  animator->SetTrigger("Dead");
  engine.Frame();
  EXPECT_TRUE(animator->IsInState("Dead"));
  EXPECT_GT(animator->StateTime(), deadTime);
  EXPECT_TRUE(animator->GetBool("Dead"));
  animator->ResetTrigger("Dead");
  EXPECT_FALSE(animator->GetBool("Dead"));
}

TEST_F(AnimatorTest, CurvesOffsetPartsFromTheirRestPose) {
  GameObject* body = GameObject::Create("Body", &model->GetTransform());
  GameObject* arm = GameObject::Create("ArmR", &body->GetTransform());
  arm->GetTransform().SetLocalPosition({0.3f, 1.f, 0.f});
  arm->GetTransform().SetLocalEulerAngles({0.f, 0.f, 10.f});
  body->GetTransform().SetLocalScale({2.f, 2.f, 2.f});
  // The parts exist and have their rest pose before SetController, which looks them up by path.
  animator->SetController(Controller(json::parse(R"({
    "clips": {"swing": {"length": 1, "curves": [
      {"path": "Body/ArmR", "property": "rotation", "keys": [[0, [0, 0, 0]], [1, [-90, 0, 0]]]},
      {"path": "Body/ArmR", "property": "position", "keys": [[0, [0, 0, 0]], [1, [0, 0, 1]]]},
      {"path": "Body", "property": "scale", "interpolation": "step", "keys": [[0, [1, 1, 1]], [0.5, [1, 0.5, 1]]]}]}},
    "states": [{"name": "Swing", "clip": "swing"}]})")));
  Transform& a = arm->GetTransform();
  for (int i = 0; i < 5; ++i) engine.Frame();  // 0.5 s
  EXPECT_NEAR(a.LocalPosition().z, 0.5f, 1e-4f);
  EXPECT_NEAR(a.LocalPosition().x, 0.3f, 1e-5f);
  // The key rotation is applied on the right of the rest rotation, so it turns about the part's
  // own axes; half of -90 is -45.
  Quat expected = Quat::Euler(0.f, 0.f, 10.f) * Quat::Euler(-45.f, 0.f, 0.f);
  EXPECT_LT(Quat::Angle(a.LocalRotation(), expected), 0.05f);
  EXPECT_NEAR(body->GetTransform().LocalScale().y, 1.f, 1e-5f);  // rest 2 × key 0.5
  EXPECT_NEAR(body->GetTransform().LocalScale().x, 2.f, 1e-5f);
  for (int i = 0; i < 10; ++i) engine.Frame();  // held at the end
  EXPECT_NEAR(a.LocalPosition().z, 1.f, 1e-4f);
}

TEST_F(AnimatorTest, ACrossFadeBlendsThePoseAndFiresOnlyTheNewStatesEvents) {
  GameObject::Create("Arm", &model->GetTransform());
  animator->SetController(Controller(json::parse(R"({
    "parameters": [{"name": "Go", "type": "trigger"}],
    "clips": {
      "a": {"length": 1, "loop": true, "events": [{"time": 0.5, "function": "A"}],
            "curves": [{"path": "Arm", "property": "position", "keys": [[0, [0, 0, 0]]]}]},
      "b": {"length": 1, "loop": true, "events": [{"time": 0.1, "function": "B"}],
            "curves": [{"path": "Arm", "property": "position", "keys": [[0, [0, 2, 0]]]}]}},
    "states": [{"name": "A", "clip": "a", "transitions": [
                 {"to": "B", "duration": 0.8, "conditions": [{"parameter": "Go", "mode": "if"}]}]},
               {"name": "B", "clip": "b"}]})")));
  engine.Frame();
  animator->SetTrigger("Go");
  for (int i = 0; i < 4; ++i) engine.Frame();  // 0.4 s into a 0.8 s fade
  EXPECT_TRUE(animator->IsInTransition());
  float y = GameObject::Find("Model/Arm")->GetTransform().LocalPosition().y;
  // An even ease has a weight of 0.5 at its middle, so y lies half way between 0 and 2.
  EXPECT_NEAR(y, 1.f, 0.05f);  // half way along an ease in and out
  // 0.9 s after the trigger the 0.8 s fade is over, and only the pose of B is left.
  for (int i = 0; i < 5; ++i) engine.Frame();
  EXPECT_FALSE(animator->IsInTransition());
  EXPECT_NEAR(GameObject::Find("Model/Arm")->GetTransform().LocalPosition().y, 2.f, 1e-5f);
  EXPECT_EQ(events->log, (std::vector<std::string>{"B@2"}));  // A's 0.5 would have come at frame 5
}

TEST_F(AnimatorTest, AReceiverThatSwitchesStateEndsTheOldClipsEvents) {
  animator->SetController(Controller(json::parse(R"({
    "clips": {"a": {"length": 1, "events": [{"time": 0.1, "function": "A"}, {"time": 0.2, "function": "B"}]},
              "b": {"length": 1, "events": [{"time": 0, "function": "C"}]}},
    "states": [{"name": "A", "clip": "a"}, {"name": "B", "clip": "b"}]})")));
  // Play is called while A is being delivered. The 0.5 s frame has also passed the B event at 0.2,
  // but that belongs to the state just left and is dropped. The new clip's event at 0 waits for
  // the next frame.
  events->onEvent = [&](const std::string& name) {
    if (name == "A") animator->Play("B");
  };
  engine.Frame(0.5f);
  engine.Frame(0.1f);
  EXPECT_EQ(events->log, (std::vector<std::string>{"A@1", "C@2"}));
  EXPECT_TRUE(animator->IsInState("B"));
}

TEST_F(AnimatorTest, BadNamesAreLoggedOnceAndChangeNothing) {
  std::vector<std::string> errors;
  Log::SetQuiet(true);
  Log::SetSink([&](char level, std::string_view m) {
    if (level == 'E') errors.emplace_back(m);
  });
  animator->SetController(Controller(json::parse(R"({
    "parameters": [{"name": "Attack", "type": "int"}],
    "clips": {"a": {"length": 0.2, "loop": true, "events": [{"time": 0.1, "function": "Nobody"}],
                    "curves": [{"path": "Missing/Part", "property": "scale", "keys": [[0, [1, 1, 1]]]}]}},
    "states": [{"name": "A", "clip": "a"}]})")));
  animator->SetInteger("Atack", 1);
  animator->SetInteger("Atack", 1);
  animator->SetBool("Attack", true);  // wrong type
  animator->Play("Nowhere");
  // 0.6 s of a 0.2 s loop reach the event three times, and its missing receiver is reported once.
  for (int i = 0; i < 6; ++i) engine.Frame();
  // The sink holds a reference to the local errors, so it is removed before the test ends.
  Log::SetSink(nullptr);
  Log::SetQuiet(false);
  EXPECT_EQ(animator->GetInteger("Attack"), 0);
  EXPECT_TRUE(animator->IsInState("A"));
  ASSERT_EQ(errors.size(), 5u);
  // The missing part comes first because SetController reports it, ahead of the calls that follow.
  EXPECT_NE(errors[0].find("\"Missing/Part\""), std::string::npos);
  EXPECT_NE(errors[1].find("no parameter \"Atack\""), std::string::npos);
  EXPECT_NE(errors[2].find("is a int, not a bool"), std::string::npos);
  EXPECT_NE(errors[3].find("no state \"Nowhere\""), std::string::npos);
  EXPECT_NE(errors[4].find("no receiver for the animation event \"Nobody\""), std::string::npos);
}

TEST_F(AnimatorTest, APartDestroyedWhileAnimatedIsLeftAloneAndTheRestPlaysOn) {
  GameObject* arm = GameObject::Create("Arm", &model->GetTransform());
  GameObject* leg = GameObject::Create("Leg", &model->GetTransform());
  animator->SetController(Controller(json::parse(R"({
    "clips": {"walk": {"length": 1, "loop": true, "curves": [
      {"path": "Arm", "property": "position", "keys": [[0, [0, 0, 0]], [1, [0, 1, 0]]]},
      {"path": "Leg", "property": "position", "keys": [[0, [0, 0, 0]], [1, [0, 0, 1]]]}]}},
    "states": [{"name": "Walk", "clip": "walk"}]})")));
  engine.Frame();
  Destroy(arm);  // the animator keeps posing its parts after this one is freed
  for (int i = 0; i < 4; ++i) engine.Frame();
  EXPECT_EQ(GameObject::Find("Model/Arm"), nullptr);
  // After five frames the leg should stand near 0.5, well above the bound, though the curve listed
  // ahead of its own has lost its part.
  EXPECT_GT(leg->GetTransform().LocalPosition().z, 0.2f);
}
