#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestScene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/TouchService.h"

using namespace uitest;

namespace {

// Writes every pointer event it gets into a shared log as "Name:event".
struct Recorder : Component,
                  IPointerEnterHandler,
                  IPointerExitHandler,
                  IPointerDownHandler,
                  IPointerUpHandler,
                  IPointerClickHandler {
  std::vector<std::string>* log = nullptr;
  bool eligibleAtEnter = false;
  void Note(const char* what, const PointerEventData& e) {
    log->push_back(GetGameObject().Name() + ":" + what + "#" + std::to_string(e.PointerId));
  }
  void OnPointerEnter(PointerEventData& e) override {
    eligibleAtEnter = e.EligibleForClick;
    Note("enter", e);
  }
  void OnPointerExit(PointerEventData& e) override { Note("exit", e); }
  void OnPointerDown(PointerEventData& e) override { Note("down", e); }
  void OnPointerUp(PointerEventData& e) override { Note("up", e); }
  void OnPointerClick(PointerEventData& e) override { Note("click", e); }
};

// A drag handler that records the offsets it sees from the press point.
struct Dragger : Component, IBeginDragHandler, IDragHandler, IEndDragHandler {
  std::vector<std::string>* log = nullptr;
  std::vector<Vec2> offsets;
  void OnBeginDrag(PointerEventData& e) override {
    log->push_back(GetGameObject().Name() + ":begin#" + std::to_string(e.PointerId));
  }
  void OnDrag(PointerEventData& e) override { offsets.push_back(e.Position - e.PressPosition); }
  void OnEndDrag(PointerEventData& e) override {
    log->push_back(GetGameObject().Name() + ":end#" + std::to_string(e.PointerId));
  }
};

class EventRouting : public ::testing::Test {
 protected:
  EventRouting() : canvas(w.MakeCanvas("Root")) {}

  Image* Target(const std::string& name, Transform& parent, Vec2 pos, Vec2 size) {
    Image* img = UiWorld::MakeImage(name, parent, pos, size);
    img->GetGameObject().AddComponent<Recorder>()->log = &log;
    return img;
  }
  // Screen point at canvas offset `p` from the centre (the reference screen: one unit is one pixel).
  static Vec2 At(Vec2 p) { return Vec2{540, 960} + p; }

  UiWorld w;
  Canvas* canvas;
  std::vector<std::string> log;
};

}  // namespace

TEST_F(EventRouting, TheTopmostRaycastTargetUnderThePointerGetsIt) {
  Image* back = Target("Back", canvas->GetTransform(), {0, 0}, {600, 600});
  Target("Front", canvas->GetTransform(), {100, 0}, {200, 200});  // later sibling: over Back
  Image* ghost = Target("Ghost", canvas->GetTransform(), {-200, 0}, {100, 100});
  ghost->RaycastTarget = false;
  // A second canvas sorted higher draws over the first; a canvas nested in it that overrides sorting to -1
  // draws under both.
  Canvas* top = w.MakeCanvas("Top", 5);
  Target("Popup", top->GetTransform(), {0, 200}, {100, 100});
  RectTransform& holder = UiWorld::MakeRect("Holder", top->GetTransform(), {0, 0}, {10, 10});
  auto* under = holder.GetGameObject().AddComponent<Canvas>();
  under->OverrideSorting = true;
  under->SortOrder = -1;
  Target("Underlay", holder.GetTransform(), {0, -200}, {100, 100});
  // A text child of a button-like parent: the hit is the child, the handler search starts there.
  Target("Child", back->GetTransform(), {-250, 250}, {50, 50});

  struct Case {
    Vec2 at;
    const char* expected;
  };
  const Case cases[] = {
      {{100, 0}, "Front"}, {{-100, 0}, "Back"},    {{-200, 0}, "Back"}, {{0, 200}, "Popup"},
      {{0, -200}, "Back"}, {{-250, 250}, "Child"}, {{400, 0}, nullptr},
  };
  for (const Case& c : cases) {
    Graphic* hit = w.events.RaycastTop(At(c.at));
    SCOPED_TRACE(testing::Message() << "at " << c.at.x << "," << c.at.y);
    if (!c.expected) {
      EXPECT_EQ(hit, nullptr);
    } else {
      ASSERT_NE(hit, nullptr);
      EXPECT_EQ(hit->GetGameObject().Name(), c.expected);
    }
  }
  // The underlay is hit where nothing of the lower canvas covers it.
  back->GetGameObject().SetActive(false);
  ASSERT_NE(w.events.RaycastTop(At({0, -200})), nullptr);
  EXPECT_EQ(w.events.RaycastTop(At({0, -200}))->GetGameObject().Name(), "Underlay");

  // Events are queued and routed at the next frame's input stage.
  w.events.PointerDown(1, At({100, 0}));
  w.events.PointerUp(1, At({100, 0}));
  EXPECT_TRUE(log.empty());
  w.engine.Frame();
  EXPECT_EQ(log,
            (std::vector<std::string>{"Front:enter#1", "Front:down#1", "Front:up#1", "Front:click#1", "Front:exit#1"}));
}

TEST_F(EventRouting, CanvasGroupsLetPressesThroughOrStopButtons) {
  Target("Floor", canvas->GetTransform(), {0, 0}, {800, 800});
  RectTransform& panel = UiWorld::MakeRect("Panel", canvas->GetTransform(), {0, 0}, {400, 400});
  auto* group = panel.GetGameObject().AddComponent<CanvasGroup>();
  RectTransform& inner = UiWorld::MakeRect("Inner", panel.GetTransform(), {0, 0}, {400, 400});
  auto* innerGroup = inner.GetGameObject().AddComponent<CanvasGroup>();
  Image* btnImage = UiWorld::MakeImage("Button", inner.GetTransform(), {0, 0}, {200, 100});
  auto* button = btnImage->GetGameObject().AddComponent<Button>();
  int clicks = 0;
  button->OnClick.AddListener(button, [&] { ++clicks; });

  auto tap = [&] {
    w.events.PointerDown(3, At({0, 0}));
    w.events.PointerUp(3, At({0, 0}));
    w.engine.Frame();
  };
  tap();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(log.empty());

  // A group that does not block raycasts, two levels up: the press goes to what lies below.
  group->BlocksRaycasts = false;
  tap();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(log,
            (std::vector<std::string>{"Floor:enter#3", "Floor:down#3", "Floor:up#3", "Floor:click#3", "Floor:exit#3"}));
  // ... unless a group below ignores its parents and blocks again.
  innerGroup->IgnoreParentGroups = true;
  tap();
  EXPECT_EQ(clicks, 2);

  // A group that is not interactable still takes the press but the button does not click, and shows disabled.
  log.clear();
  innerGroup->IgnoreParentGroups = false;
  group->BlocksRaycasts = true;
  group->Interactable = false;
  tap();
  EXPECT_EQ(clicks, 2);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(button->CurrentState(), Button::State::Disabled);
  for (int i = 0; i < 10; ++i) w.engine.Frame();
  EXPECT_EQ(btnImage->Tint, button->Colors.Disabled);

  group->Interactable = true;
  button->Interactable = false;  // the grey-out of a spent button
  tap();
  EXPECT_EQ(clicks, 2);
  // Alpha 0 hides the group but it still blocks.
  button->Interactable = true;
  group->Alpha = 0.f;
  tap();
  EXPECT_EQ(clicks, 3);
  EXPECT_EQ(btnImage->DrawColor().a, 0.f);
}

TEST_F(EventRouting, ClickNeedsReleaseOverThePressedObjectWithoutDraggingSomethingElse) {
  // A list that drags, holding two buttons; a slider that drags itself.
  RectTransform& list = UiWorld::MakeRect("List", canvas->GetTransform(), {0, 0}, {600, 300});
  auto* listDrag = list.GetGameObject().AddComponent<Dragger>();
  listDrag->log = &log;
  Target("A", list.GetTransform(), {-100, 0}, {100, 100});
  Target("B", list.GetTransform(), {100, 0}, {100, 100});
  Image* slider = Target("Slider", canvas->GetTransform(), {0, 500}, {300, 100});
  auto* sliderDrag = slider->GetGameObject().AddComponent<Dragger>();
  sliderDrag->log = &log;

  // Press on A, release on B: A gets its up, nobody clicks.
  w.events.PointerDown(1, At({-100, 0}));
  w.events.PointerMove(1, At({-95, 0}));  // below the drag threshold
  w.engine.Frame();
  log.clear();
  w.events.PointerUp(1, At({100, 0}));
  w.engine.Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"A:up#1", "A:exit#1"}));

  // Dragging the list from A takes the gesture: A is released at once and no click follows, the list drags.
  log.clear();
  w.events.PointerDown(2, At({-100, 0}));
  w.events.PointerMove(2, At({-100 + 4, 0}));
  w.events.PointerMove(2, At({-100 + 12, 0}));
  w.events.PointerMove(2, At({-100 + 20, 5}));
  w.events.PointerUp(2, At({-100 + 20, 5}));
  w.engine.Frame();
  EXPECT_EQ(log,
            (std::vector<std::string>{"A:enter#2", "A:down#2", "List:begin#2", "A:up#2", "List:end#2", "A:exit#2"}));
  EXPECT_EQ(listDrag->offsets, (std::vector<Vec2>{{12, 0}, {20, 5}}));

  // What drags itself keeps its click.
  log.clear();
  w.events.PointerDown(4, At({0, 500}));
  w.events.PointerMove(4, At({30, 500}));
  w.events.PointerUp(4, At({30, 500}));
  w.engine.Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"Slider:enter#4", "Slider:down#4", "Slider:begin#4", "Slider:up#4",
                                           "Slider:click#4", "Slider:end#4", "Slider:exit#4"}));
}

TEST_F(EventRouting, TwoFingersKeepTheirOwnGestures) {
  Image* stick = Target("Stick", canvas->GetTransform(), {-300, -600}, {400, 400});
  auto* drag = stick->GetGameObject().AddComponent<Dragger>();
  drag->log = &log;
  Target("Skill", canvas->GetTransform(), {300, -600}, {200, 200});

  w.events.PointerDown(0, At({-300, -600}));
  w.events.PointerMove(0, At({-250, -600}));
  w.engine.Frame();
  // The second finger taps a button while the first keeps dragging; lifting it does not release the stick.
  w.events.PointerDown(1, At({300, -600}));
  w.events.PointerMove(0, At({-200, -560}));
  w.events.PointerUp(1, At({300, -600}));
  w.events.PointerMove(0, At({-180, -560}));
  w.engine.Frame();
  ASSERT_NE(w.events.Pointer(0), nullptr);
  EXPECT_TRUE(w.events.Pointer(0)->Dragging);
  EXPECT_EQ(w.events.Pointer(1), nullptr);
  w.events.PointerUp(0, At({-180, -560}));
  w.engine.Frame();

  EXPECT_EQ(log, (std::vector<std::string>{"Stick:enter#0", "Stick:down#0", "Stick:begin#0", "Skill:enter#1",
                                           "Skill:down#1", "Skill:up#1", "Skill:click#1", "Skill:exit#1", "Stick:up#0",
                                           "Stick:click#0", "Stick:end#0", "Stick:exit#0"}));
  // Offsets stay measured from finger 0's own press point.
  EXPECT_EQ(drag->offsets, (std::vector<Vec2>{{50, 0}, {100, 40}, {120, 40}}));
}

TEST_F(EventRouting, AHoveringPointerEntersWithoutBeingEligibleForAClick) {
  Image* stick = Target("Stick", canvas->GetTransform(), {0, 0}, {400, 400});
  auto* rec = stick->GetGameObject().GetComponent<Recorder>();

  w.events.PointerMove(-1, At({0, 0}));  // the mouse moved over it without a button down
  w.engine.Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"Stick:enter#-1"}));
  EXPECT_FALSE(rec->eligibleAtEnter);
  EXPECT_TRUE(w.events.IsPointerOverUi(-1));
  EXPECT_FALSE(TouchService::Current()->TouchBegan());

  log.clear();
  w.events.PointerDown(7, At({10, 10}));  // a finger: it enters pressed
  w.engine.Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"Stick:enter#7", "Stick:down#7"}));
  EXPECT_TRUE(rec->eligibleAtEnter);
}

TEST_F(EventRouting, TheTouchServiceSeesTouchesBeginAnywhereForOneFrame) {
  Target("Button", canvas->GetTransform(), {0, 0}, {100, 100});
  TouchService* touches = TouchService::Current();
  ASSERT_NE(touches, nullptr);

  w.engine.Frame();
  EXPECT_FALSE(touches->TouchBegan());

  // Off any UI.
  w.events.PointerDown(1, {100, 1800});
  w.engine.Frame();
  auto began = touches->BeganThisFrame();
  ASSERT_TRUE(began.has_value());
  EXPECT_EQ(began->Id, 1);
  EXPECT_EQ(began->Position, (Vec2{100, 1800}));

  // Held and moved: no longer beginning; a second finger on a button begins in its frame.
  w.events.PointerMove(1, {120, 1800});
  w.events.PointerDown(2, At({0, 0}));
  w.engine.Frame();
  began = touches->BeganThisFrame();
  ASSERT_TRUE(began.has_value());
  EXPECT_EQ(began->Id, 2);
  ASSERT_NE(touches->Find(1), nullptr);
  EXPECT_EQ(touches->Find(1)->TouchPhase, TouchService::Phase::Moved);
  EXPECT_EQ(touches->Find(1)->StartPosition, (Vec2{100, 1800}));

  w.events.PointerUp(1, {120, 1800});
  w.events.PointerUp(2, At({0, 0}));
  w.engine.Frame();
  EXPECT_FALSE(touches->TouchBegan());
  EXPECT_EQ(touches->Find(1)->TouchPhase, TouchService::Phase::Ended);
  w.engine.Frame();
  EXPECT_TRUE(touches->Touches().empty());

  // A tap that starts and ends between two frames still began in that frame.
  w.events.PointerDown(3, {500, 500});
  w.events.PointerUp(3, {500, 500});
  w.engine.Frame();
  ASSERT_TRUE(touches->TouchBegan());
  EXPECT_TRUE(touches->BeganThisFrame()->Lifted);
  w.engine.Frame();
  EXPECT_FALSE(touches->TouchBegan());
  EXPECT_TRUE(touches->Touches().empty());
}
