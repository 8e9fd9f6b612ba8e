/*
 * Drives the on-screen stick through raw touches and keys in the main scene's interface and checks
 * what it reports and where it draws itself. Input set on the event system or keyboard takes
 * effect in the next engine frame, so a test sets input, runs a frame, then reads both the stick's
 * state and the watcher's record of its signals. Finger, stray touch and keyboard are expected to
 * give the same start, move and up signals.
 */
#include <gtest/gtest.h>

#include <vector>

#include "MainRootSupport.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace tolvek {
namespace {

using actortest::MainRootWorld;

// Counts the stick's outputs through a subscriber of its own.
struct StickWatcher : engine::Component {
  int starts = 0, ups = 0;
  std::vector<engine::Vec2> moves;
  // The lambdas write into this component, so it has to be alive whenever the stick fires.
  void Watch(GameplayJoystick& j) {
    j.OnTouchStart.Connect(this, [this] { ++starts; });
    j.OnTouchUp.Connect(this, [this] { ++ups; });
    j.OnMove.Connect(this, [this](engine::Vec2 a) { moves.push_back(a); });
  }
};

class JoystickTest : public MainRootWorld {
 protected:
  void SetUp() override {
    // The base set-up comes first because it puts the joystick into the context that the next line
    // reads.
    MainRootWorld::SetUp();
    stick = Context::Instance().UIJoystick.Get();
    ASSERT_NE(stick, nullptr);
    watcher = engine::GameObject::Create("Watcher")->AddComponent<StickWatcher>();
    watcher->Watch(*stick);
    engine.Frame();  // Start: the radius is taken from the base
  }
  engine::Vec3 BasePosition() { return engine::GameObject::Find("Root/Joystick/ThumbBg")->GetTransform().Position(); }
  // Measured from the base, so the value stays a pure drag offset after the base has jumped to a
  // finger.
  engine::Vec3 KnobLocal() {
    return engine::GameObject::Find("Root/Joystick/ThumbBg/Thumb")->GetTransform().LocalPosition();
  }

  GameplayJoystick* stick = nullptr;
  StickWatcher* watcher = nullptr;
};

TEST_F(JoystickTest, TheBaseJumpsToTheFingerAndTheKnobIsHeldToTheRadius) {
  ASSERT_FLOAT_EQ(stick->Radius(), 160.f) << "half the base's 320 width";
  events.PointerDown(0, {400, 500});
  engine.Frame();
  EXPECT_TRUE(stick->IsHold());
  EXPECT_EQ(watcher->starts, 1);
  EXPECT_EQ(BasePosition(), (engine::Vec3{400, 500, 0}));
  struct Case {
    engine::Vec2 to;
    engine::Vec2 knob;
    bool inside;
  };
  const std::vector<Case> cases = {
      {{450, 500}, {50, 0}, true},           // within the 90 inner zone: walk
      {{400, 600}, {0, 100}, false},         // beyond it: sprint
      {{400 - 320, 500}, {-160, 0}, false},  // twice the radius: held at the rim, axis of length 1
  };
  // All cases belong to one touch, so the base stays at (400, 500) and offsets count from there.
  // Moving to (400, 600) gives a knob of (0, 100) and an axis of 100 / 160 = 0.625.
  for (const Case& c : cases) {
    events.PointerMove(0, c.to);
    engine.Frame();
    EXPECT_NEAR(KnobLocal().x, c.knob.x, 1e-3f);
    EXPECT_NEAR(KnobLocal().y, c.knob.y, 1e-3f);
    EXPECT_EQ(stick->IsInside, c.inside);
    EXPECT_NEAR(stick->Axis().x, c.knob.x / 160.f, 1e-5f);
    EXPECT_NEAR(stick->Axis().y, c.knob.y / 160.f, 1e-5f);
  }
  // Holds because the last case ends at the rim. The IsInside check after the release also needs
  // that case to lie outside the inner zone.
  EXPECT_NEAR(stick->Axis().Length(), 1.f, 1e-5f);
  // The finger rests: the axis goes out every frame all the same.
  size_t before = watcher->moves.size();
  Frames(5);
  EXPECT_EQ(watcher->moves.size(), before + 5);
  events.PointerUp(0, {80, 500});
  engine.Frame();
  EXPECT_FALSE(stick->IsHold());
  EXPECT_EQ(watcher->ups, 1);
  EXPECT_EQ(stick->Axis(), (engine::Vec2{}));
  EXPECT_EQ(KnobLocal(), (engine::Vec3{}));
  EXPECT_FALSE(stick->IsInside) << "keeps its last value until the next drag";
  before = watcher->moves.size();
  Frames(3);
  EXPECT_EQ(watcher->moves.size(), before) << "a stick at rest reports nothing";
}

TEST_F(JoystickTest, OnlyTheFingerThatHoldsTheStickReleasesIt) {
  events.PointerDown(0, {400, 500});
  events.PointerMove(0, {400, 560});
  engine.Frame();
  events.PointerDown(1, {900, 300});
  engine.Frame();
  events.PointerUp(1, {900, 300});
  engine.Frame();
  EXPECT_TRUE(stick->IsHold()) << "a second finger that never held the stick changes nothing";
  EXPECT_EQ(watcher->ups, 0);
  // The first finger's drag of 60 still counts: 60 / 160 = 0.375.
  EXPECT_GT(stick->Axis().y, 0.f);
  events.PointerUp(0, {400, 560});
  engine.Frame();
  EXPECT_EQ(watcher->ups, 1);
}

TEST_F(JoystickTest, ATouchAnywhereTakesTheStick) {
  // High on the screen, outside the stick's own area: the touch service still sees it begin.
  events.PointerDown(3, {700, 1700});
  engine.Frame();
  EXPECT_TRUE(stick->IsHold());
  EXPECT_EQ(watcher->starts, 1);
  EXPECT_EQ(BasePosition(), (engine::Vec3{700, 1700, 0}));
  events.PointerUp(3, {700, 1700});
  engine.Frame();
  engine.Frame();
  EXPECT_FALSE(stick->IsHold()) << "its lift lets the stick go even though the stick never got the press";
  EXPECT_EQ(watcher->ups, 1);
}

TEST_F(JoystickTest, TheKeyboardDrivesTheSamePath) {
  keys.SetKey(engine::KeyboardStick::Key::Up, true);
  engine.Frame();
  EXPECT_EQ(watcher->starts, 1);
  ASSERT_FALSE(watcher->moves.empty());
  EXPECT_GT(watcher->moves.back().y, 0.f);
  EXPECT_TRUE(stick->IsInside) << "a key alone walks";
  keys.SetKey(engine::KeyboardStick::Key::Sprint, true);
  engine.Frame();
  EXPECT_FALSE(stick->IsInside) << "Shift sprints";
  EXPECT_NEAR(watcher->moves.back().Length(), 1.f, 1e-5f);
  // Lets go of Up and Sprint together, which has to end the hold with a single up signal, as
  // lifting a finger does.
  keys.ReleaseAll();
  engine.Frame();
  EXPECT_EQ(watcher->ups, 1);
  EXPECT_FALSE(stick->IsHold());
}

TEST_F(JoystickTest, HiddenStillTakesTouches) {
  stick->Hide();
  // Hiding shows as an alpha of 0 on the canvas group, while a press still starts a hold.
  EXPECT_FLOAT_EQ(stick->GetComponent<engine::ui::CanvasGroup>()->Alpha, 0.f);
  events.PointerDown(0, {400, 500});
  engine.Frame();
  EXPECT_TRUE(stick->IsHold());
  stick->Show();
  EXPECT_FLOAT_EQ(stick->GetComponent<engine::ui::CanvasGroup>()->Alpha, 1.f);
}

}  // namespace
}  // namespace tolvek
