#include <gtest/gtest.h>

#include <cmath>

#include "ScreenTestSupport.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/screens/GameReplayPanel.h"

namespace tolvek {
namespace {

constexpr float kPi = 3.14159265358979f;

// A still monster at the origin and an assassin that walks 4 units east over 2 s, sprinting the second half.
ReplayClip WalkPastAMonster(float heading, float angle) {
  ReplayClip clip;
  clip.Focus = 0;
  for (int i = 0; i <= 120; ++i) {
    ReplaySnapshot s;
    s.Frame = i;
    s.Time = 10.0 + i / 60.0;
    s.Player.X = -2.f + 4.f * static_cast<float>(i) / 120.f;
    s.Player.Z = -3.f;
    s.Player.Heading = 90.f;
    s.Player.Sprinting = i >= 60;
    s.Player.NoiseRadius = i >= 60 ? 2.5f : 0.f;
    s.MonsterCount = 1;
    s.Monsters[0].X = 0.f;
    s.Monsters[0].Z = 0.f;
    s.Monsters[0].Heading = heading;
    s.Monsters[0].ViewAngle = angle;
    s.Monsters[0].ViewRange = 5.f;
    s.Monsters[0].HearingRange = 2.f;
    s.Monsters[0].ViewTone = i == 120 ? ConeTone::VisionSeeing : ConeTone::VisionIdle;
    clip.Frames.push_back(s);
  }
  return clip;
}

class ReplayPanelTest : public screentest::ScreenWorld {
 protected:
  void TearDown() override {
    if (GameReplayPanel* p = GameReplayPanel::Find()) p->Close();
    Frames(1);
    ScreenWorld::TearDown();
  }
  static engine::ui::Image* Part(const char* name) {
    // Through the map's own transform: hidden parts are found too.
    engine::GameObject* map = engine::GameObject::Find("GameReplayPanel/Map");
    engine::Transform* t = map ? map->GetTransform().Find(name) : nullptr;
    return t ? t->GetGameObject().GetComponent<engine::ui::Image>() : nullptr;
  }
  // Screen direction (degrees, counter-clockwise from +x) from the cone's apex to the middle of its drawn fan: the
  // bisector of the fan's first and last edges.
  static float DrawnDirection(const engine::ui::Image& cone) {
    const std::vector<engine::ui::UiVertex> mesh = cone.BuildMesh();
    if (mesh.size() < 3) return NAN;
    auto unit = [](engine::Vec2 v) { return v * (1.f / std::hypot(v.x, v.y)); };
    const engine::Vec2 first = unit(mesh[1].Position - mesh[0].Position);
    const engine::Vec2 last = unit(mesh[mesh.size() - 1].Position - mesh[mesh.size() - 3].Position);
    const engine::Vec2 mid = first + last;
    return std::atan2(mid.y, mid.x) * 180.f / kPi;
  }
  // Screen pixels per reference pixel of the panel.
  static float ScreenScale() {
    auto& map = engine::ui::RectTransform::Of(*engine::GameObject::Find("GameReplayPanel/Map"));
    return map.ScreenRect().width / GameReplayPanel::C_MAP_SIZE;
  }
};

TEST_F(ReplayPanelTest, EachConeIsDrawnAroundItsHeadingSeenFromAbove) {
  struct Case {
    float heading, angle;
    float screen;  // expected direction on the screen: +z is up, +x right
  };
  for (Case c : {Case{0, 90, 90}, Case{90, 90, 0}, Case{-135, 60, -135}, Case{180, 120, -90}, Case{45, 30, 45}}) {
    GameReplayPanel* panel = GameReplayPanel::Open(WalkPastAMonster(c.heading, c.angle), false);
    ASSERT_NE(panel, nullptr);
    engine::ui::Image* cone = Part("Cone");
    ASSERT_NE(cone, nullptr);
    ASSERT_TRUE(cone->GetGameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(cone->FillAmount, c.angle / 360.f);
    float off = std::remainder(DrawnDirection(*cone) - c.screen, 360.f);
    EXPECT_NEAR(off, 0.f, 1.f) << "heading " << c.heading;
    // The fan's edges are as long as the cone's range: on the sprite's circle, which fills the image.
    const std::vector<engine::ui::UiVertex> mesh = cone->BuildMesh();
    ASSERT_FALSE(mesh.empty());
    const float side = engine::ui::RectTransform::Of(cone->GetGameObject()).Size().x;
    EXPECT_NEAR(side, 2.f * 5.f * (panel->ToMap(1.f, 0.f).x - panel->ToMap(0.f, 0.f).x), 1e-2);
    const float edge = std::hypot(mesh[1].Position.x - mesh[0].Position.x, mesh[1].Position.y - mesh[0].Position.y);
    EXPECT_GE(edge, 0.5f * side * ScreenScale() * 0.999f) << "heading " << c.heading;
    panel->Close();
    Frames(1);
  }
}

TEST_F(ReplayPanelTest, PlaysInSlowMotionOnRealTimeThenHoldsTheEndAndLoops) {
  engine::Time::SetTimeScale(0.f);  // the game held behind it changes nothing
  GameReplayPanel* panel = GameReplayPanel::Open(WalkPastAMonster(0, 90), false);
  EXPECT_EQ(panel->FrameIndex(), 0u);
  Frames(120);  // 2 real seconds: half a clip second
  EXPECT_NEAR(panel->Playhead(), 0.5, 1e-4);
  EXPECT_EQ(panel->FrameIndex(), 30u);
  engine::ui::Image* player = Part("Player");
  ASSERT_NE(player, nullptr);
  const engine::Vec2 at = engine::ui::RectTransform::Of(player->GetGameObject()).AnchoredPosition();
  EXPECT_NEAR(at.x, panel->ToMap(-1.f, -3.f).x, 1e-3) << "the assassin where it was half a second in";
  EXPECT_NEAR(at.y, panel->ToMap(-1.f, -3.f).y, 1e-3);
  ASSERT_NE(Part("Noise"), nullptr);
  EXPECT_FALSE(Part("Noise")->GetGameObject().ActiveSelf()) << "silent while it walked";

  Frames(240);  // a clip second later: sprinting
  EXPECT_TRUE(Part("Noise")->GetGameObject().ActiveSelf()) << "its steps ring while it sprints";
  Frames(125);  // past the end of the 2 s clip
  EXPECT_EQ(panel->FrameIndex(), 120u);
  EXPECT_NEAR(panel->Playhead(), 2.0, 1e-9);
  Frames(60);  // within the 1.5 s hold
  EXPECT_EQ(panel->FrameIndex(), 120u) << "the last moment stays a while";
  Frames(40);
  EXPECT_LT(panel->Playhead(), 0.1) << "then it starts again";
  EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.f);
}

TEST_F(ReplayPanelTest, ThePathBrightensWhereThePlayheadHasPassed) {
  GameReplayPanel* panel = GameReplayPanel::Open(WalkPastAMonster(0, 90), false);
  std::vector<engine::ui::Image*> pieces;
  for (engine::Transform* t : engine::GameObject::Find("GameReplayPanel/Map")->GetTransform().Children()) {
    if (t->GetGameObject().Name() == "Path") pieces.push_back(t->GetGameObject().GetComponent<engine::ui::Image>());
  }
  ASSERT_GT(pieces.size(), 10u) << "the 4 units walked, in short pieces";
  auto bright = [&] {
    size_t n = 0;
    for (engine::ui::Image* p : pieces) n += p->GetColor().a == 1.f;
    return n;
  };
  EXPECT_EQ(bright(), 0u);
  panel->Seek(1.0);
  const size_t half = bright();
  EXPECT_GT(half, 0u);
  EXPECT_LT(half, pieces.size());
  panel->Seek(99.0);
  EXPECT_EQ(bright(), pieces.size());
  EXPECT_NEAR(panel->Playhead(), 2.0, 1e-9);
}

TEST_F(ReplayPanelTest, AnEmptyClipSaysSoAndStillCloses) {
  GameReplayPanel* panel = GameReplayPanel::Open(ReplayClip{}, false);
  Frames(2);
  EXPECT_EQ(TextOf(panel->GetGameObject(), "TextTime"), "没有可回看的记录");
  Click(panel->GetGameObject(), "ButtonClose");
  Frames(1);
  EXPECT_EQ(GameReplayPanel::Find(), nullptr);
}

}  // namespace
}  // namespace tolvek
