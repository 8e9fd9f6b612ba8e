/*
 * Takes one small widget tree through the UI tweens in three stages, each going on from the state
 * the last one left: linear tweens read at half time and after their end, a real-time fade beside
 * a game-time fill while the clock stands still, and a fade whose widget is destroyed. Frames are
 * stepped by hand at 1/60 s, so frame counts stand for durations.
 */
#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"

using namespace uitest;

TEST(UiTweens, MoveTheirWidgetsValueAndEndWithTheWidget) {
  UiWorld w;
  Canvas* canvas = w.MakeCanvas("Root");
  Image* dial = UiWorld::MakeImage("Dial", canvas->GetTransform(), {0, 0}, {100, 100});
  RectTransform& panel = dial->Rect();
  auto* group = panel.GetGameObject().AddComponent<CanvasGroup>();
  auto* label = UiWorld::MakeRect("Label", panel.GetTransform(), {}, {50, 20}).GetGameObject().AddComponent<Text>();
  auto* shadow = label->GetGameObject().AddComponent<Shadow>();
  shadow->EffectColor = Color::Black();

  dial->FillAmount = 1.f;
  // Linear easing puts the value at half time on the midpoint, which the checks below rely on.
  UiTweens::FillAmount(*dial, 0.f, 1.f).SetEase(Ease::Linear);
  UiTweens::Fade(*label, 0.f, 1.f).SetEase(Ease::Linear);
  UiTweens::ColorTo(*dial, Color{1, 0, 0, 1}, 1.f).SetEase(Ease::Linear);
  UiTweens::ShadowColor(*shadow, Color::Clear(), 1.f).SetEase(Ease::Linear);
  UiTweens::AnchorPos(panel, {101, -51}, 1.f, true).SetEase(Ease::Linear);
  for (int i = 0; i < 30; ++i) w.engine.Frame();  // half a second of game time
  // The tolerance is just over one frame's progress, 1/60 or about 0.017.
  EXPECT_NEAR(dial->FillAmount, 0.5f, 0.02f);
  EXPECT_NEAR(label->Alpha(), 0.5f, 0.02f);
  EXPECT_NEAR(dial->GetColor().g, 0.5f, 0.02f);
  EXPECT_NEAR(shadow->EffectColor.a, 0.5f, 0.02f);
  Vec2 p = panel.AnchoredPosition();
  EXPECT_EQ(p.x, std::round(p.x));  // snapped to whole units on the way
  EXPECT_GT(p.x, 40.f);
  EXPECT_LT(p.x, 60.f);
  // 70 frames in all pass the 60 that one second takes, so the end values must be exact.
  for (int i = 0; i < 40; ++i) w.engine.Frame();
  EXPECT_FLOAT_EQ(dial->FillAmount, 0.f);
  EXPECT_EQ(panel.AnchoredPosition(), (Vec2{101, -51}));
  EXPECT_EQ(panel.ScreenRect().Center(), (Vec2{540 + 101, 960 - 51}));

  // A menu fade on real time runs while the game clock stands still; the fill on game time waits.
  dial->FillAmount = 1.f;
  Time::SetTimeScale(0.f);
  UiTweens::Fade(*group, 0.f, 0.5f).SetUpdate(true);
  UiTweens::FillAmount(*dial, 0.f, 0.5f);
  for (int i = 0; i < 40; ++i) w.engine.Frame();
  EXPECT_FLOAT_EQ(group->Alpha, 0.f);
  EXPECT_FLOAT_EQ(dial->FillAmount, 1.f);
  EXPECT_TRUE(Tween::IsTweening(dial));
  // Only the waiting fill still counts; killing it keeps it from resuming once the time scale is
  // back at 1.
  EXPECT_EQ(Tween::KillByTarget(dial), 1);
  Time::SetTimeScale(1.f);

  // Destroying the widget ends its tween quietly.
  bool completed = false;
  UiTweens::Fade(*label, 1.f, 0.5f).OnComplete([&] { completed = true; });
  Destroy(&label->GetGameObject());
  for (int i = 0; i < 40; ++i) w.engine.Frame();
  EXPECT_FALSE(completed);
}
