/*
 * Draws a striped floor with the radial blur closed and then open, and compares the two pictures
 * pixel by pixel. The player's place on the screen is the blur's centre, so the distance from it
 * decides which pixels must change and which must not.
 */
#include <gtest/gtest.h>

#include "game/presentation/GamePostProcessing.h"
#include "game/presentation/GamePostProcessingRadialBlur.h"
#include "tests/engine/gl/GlTestWorld.h"

namespace tolvek {
namespace {

using namespace gltest;

// The game camera's blur, with the values the main scene gives it, drawn through the engine's shader: a striped
// floor blurs away from the player and stays sharp where the player is.
TEST(RadialBlurDraw, TheMainCamerasBlurSmearsTheEdgesAndKeepsThePlayerSharp) {
  GlWorld w;
  REQUIRE_WINDOW(w);
  Camera* cam = MakeCamera({0, 12, -8}, {0, 0, 0});
  MakeTopLight();
  // Odd stripes are white on the negative side too: -3 % 2 is -1, which still counts as true.
  for (int i = -10; i <= 10; ++i) {
    MakeBox("Stripe", {i * 1.f, 0, 0}, {0.5f, 0.05f, 30}, i % 2 ? Color{1, 1, 1, 1} : Color{0, 0, 0, 1});
  }
  auto* post = cam->GetGameObject().AddComponent<GamePostProcessing>();
  auto* blur = cam->GetGameObject().AddComponent<GamePostProcessingRadialBlur>();
  blur->_shader = "radial_blur";
  blur->Close();
  GameObject* player = GameObject::Create("Player");
  player->GetTransform().SetPosition({-2, 0, 1});
  w.Draw();
  const auto sharp = w.Draw();
  EXPECT_EQ(w.Renderer().LastFrame().EffectPasses, 0) << "closed: no pass";

  post->Open<GamePostProcessingRadialBlur>()->SetLookAt(&player->GetTransform());
  const auto blurred = w.Draw();
  EXPECT_EQ(w.Renderer().LastFrame().EffectPasses, 1);
  // Screen position in pixels; dividing by the width makes it comparable with the centre, which is
  // a fraction of the screen.
  const Vec3 at = cam->WorldToScreenPoint({-2, 0, 1}, {float(w.Width()), float(w.Height())});
  EXPECT_NEAR(blur->CenterPos().x, at.x / w.Width(), 1e-3f);
  int changedFar = 0, changedNear = 0, far = 0, nearby = 0;
  for (int y = 0; y < sharp.Height; y += 2) {
    for (int x = 0; x < sharp.Width; x += 2) {
      // Both axes are divided by the width, so equal distances form a circle: in a picture 1000
      // pixels wide, 600 pixels away gives 0.6.
      const float d = std::hypot(x - at.x, y - at.y) / float(w.Width());
      const bool changed = Diff(At(sharp, x, y), At(blurred, x, y)) > 40;
      // Pixels between the two limits are left out, since the blur grows there and neither claim
      // would be sharp.
      if (d > 0.6f) far += 1, changedFar += changed;
      if (d < 0.08f) nearby += 1, changedNear += changed;
    }
  }
  // With no pixels in the near group its check would pass without testing anything.
  ASSERT_GT(far, 0);
  ASSERT_GT(nearby, 0);
  // Whole-number form of a tenth: of 500 far pixels, 50 changed are not enough and 51 are.
  EXPECT_GT(changedFar * 10, far) << "more than a tenth of the far picture is smeared";
  EXPECT_EQ(changedNear, 0) << "inside the radius nothing moves";
}

}  // namespace
}  // namespace tolvek
