/*
 * Gives the tween tests a fresh engine per test that moves only when Frames steps it, one whole
 * frame at a time. A one-shot component lets a test act from inside a frame's update, and
 * ExpectVec compares vectors within a tolerance.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

// Runs a given action in its Update, on the first frame it is alive for.
class RunInUpdate : public engine::Component {
 public:
  std::function<void()> action;
  void Update() override {
    // Moved out before the call, so it fires once and may install a successor.
    if (action) std::exchange(action, nullptr)();
  }
};

class TweenTest : public ::testing::Test {
 protected:
  engine::Engine engine;

  engine::Transform& NewTransform(const std::string& name, engine::Vec3 position = {}) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->GetTransform().SetPosition(position);
    return go->GetTransform();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame();
  }
  static int64_t FrameNow() { return engine::Time::FrameCount(); }
};

inline void ExpectVec(engine::Vec3 actual, engine::Vec3 expected, float eps = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.z, expected.z, eps);
}
