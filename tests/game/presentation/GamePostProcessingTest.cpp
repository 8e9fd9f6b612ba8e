/*
 * Checks the switch for camera image effects and the radial blur that it controls. The fixture
 * puts both components on one camera, with the blur disabled. Tests open and close the blur
 * through the switch, or call its render hook directly and read the values it put in its material.
 * The blur's centre comes from projecting a followed transform to the screen, and the last good
 * centre must remain when there is nothing usable to follow.
 */
#include "game/presentation/GamePostProcessing.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/model/Camera.h"
#include "engine/render/model/ImageEffect.h"
#include "game/presentation/GamePostProcessingRadialBlur.h"

namespace tolvek {
namespace {

// The game camera with both components, as the main scene has it; the blur starts switched off.
class GamePostProcessingTest : public ::testing::Test {
 protected:
  engine::Engine engine;
  engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
  engine::Camera* camera = nullptr;
  GamePostProcessing* post = nullptr;
  GamePostProcessingRadialBlur* blur = nullptr;
  // A fixed portrait size handed to each render and projection, so the results do not depend on a
  // window.
  const engine::Vec2 screen{1080, 1920};

  void SetUp() override {
    cameraObject->SetTag(engine::Camera::MAIN_CAMERA_TAG);
    cameraObject->GetTransform().SetPosition({0, 12, -8});
    cameraObject->GetTransform().LookAt({0, 0, 0});
    camera = cameraObject->AddComponent<engine::Camera>();
    post = cameraObject->AddComponent<GamePostProcessing>();
    blur = cameraObject->AddComponent<GamePostProcessingRadialBlur>();
    blur->_shader = "radial_blur";
    blur->SetEnabled(false);
  }
  // Calls the blur's hook directly, so it works even while the component is disabled. It needs a
  // shader name, as the hook returns null without one; that case is tested by calling the hook
  // itself.
  const engine::Material& Render() {
    const engine::Material* m = blur->OnRenderImage(*camera, screen);
    EXPECT_NE(m, nullptr);
    return *m;
  }
};

TEST_F(GamePostProcessingTest, OpenAndCloseSwitchTheEffectTheCameraRuns) {
  EXPECT_EQ(post->OpeRadialBlur(), blur);
  EXPECT_FALSE(blur->Enabled()) << "looking it up does not switch it on";
  // Collect lists only enabled effects, so it stands for what the camera would run.
  EXPECT_TRUE(engine::ImageEffect::Collect(*cameraObject).empty());
  EXPECT_EQ(post->Open<GamePostProcessingRadialBlur>(), blur);
  EXPECT_EQ(engine::ImageEffect::Collect(*cameraObject), std::vector<engine::ImageEffect*>{blur});
  EXPECT_EQ(post->Close<GamePostProcessingRadialBlur>(), blur);
  EXPECT_TRUE(engine::ImageEffect::Collect(*cameraObject).empty());
}

TEST_F(GamePostProcessingTest, EveryImageSendsTheSixValuesAsTheyAreNow) {
  const engine::Material& m = Render();
  EXPECT_EQ(m.Shader, "radial_blur");
  EXPECT_EQ(m.GetInt("_Samples"), 8);
  EXPECT_FLOAT_EQ(m.GetFloat("_EffectAmount"), 0.01f);
  EXPECT_FLOAT_EQ(m.GetFloat("_CenterX"), 0.5f);
  EXPECT_FLOAT_EQ(m.GetFloat("_CenterY"), 0.5f);
  EXPECT_FLOAT_EQ(m.GetFloat("_Radius"), 0.1f);
  EXPECT_FLOAT_EQ(m.GetFloat("_FallOff"), 0.1f);
  // Changed between two renders, so the second must read the fields again instead of keeping what
  // it sent first.
  blur->_samples = 12;
  blur->_effectAmount = 0.2f;
  blur->_radius = 0.3f;
  blur->_falloff = 0.05f;
  const engine::Material& again = Render();
  // The reference taken from the first render therefore shows the new values as well.
  EXPECT_EQ(&again, &m) << "one material for the component's life";
  EXPECT_EQ(again.GetInt("_Samples"), 12);
  EXPECT_FLOAT_EQ(again.GetFloat("_EffectAmount"), 0.2f);
  EXPECT_FLOAT_EQ(again.GetFloat("_Radius"), 0.3f);
  EXPECT_FLOAT_EQ(again.GetFloat("_FallOff"), 0.05f);

  blur->_shader.clear();
  EXPECT_EQ(blur->OnRenderImage(*camera, screen), nullptr) << "no shader: the image passes unchanged";
}

TEST_F(GamePostProcessingTest, TheCentreFollowsLookAtAndKeepsItsLastValueWhenItIsGone) {
  engine::GameObject* player = engine::GameObject::Create("Player");
  blur->SetLookAt(&player->GetTransform());
  const engine::Material& m = Render();
  EXPECT_NEAR(m.GetFloat("_CenterX"), 0.5f, 1e-4f) << "the point the camera looks at is the screen's centre";
  EXPECT_NEAR(m.GetFloat("_CenterY"), 0.5f, 1e-4f);

  player->GetTransform().SetPosition({2, 0, 1});
  Render();
  const engine::Vec3 p = camera->WorldToScreenPoint({2, 0, 1}, screen);
  // The expected centre is the projected pixel divided by the screen size, so pixel 540 of 1080
  // gives 0.5.
  EXPECT_NEAR(blur->CenterPos().x, p.x / screen.x, 1e-4f);
  EXPECT_NEAR(blur->CenterPos().y, p.y / screen.y, 1e-4f);
  // Makes sure the centre has left its default of 0.5; otherwise the checks that it stays could
  // pass without the blur having followed anything.
  EXPECT_GT(blur->CenterPos().x, 0.5f);
  const engine::Vec2 last = blur->CenterPos();

  // The dash chain ends, the blur closes, the player dies: the handle reads empty, the centre stays.
  post->Close<GamePostProcessingRadialBlur>();
  engine::Destroy(player);
  engine.Frame();
  EXPECT_FALSE(blur->LookAt);
  // Rendered again with an empty handle: the centre must be neither reset nor computed from the
  // dead player.
  Render();
  EXPECT_EQ(blur->CenterPos(), last);

  // Behind the camera the projection means nothing: the centre stays too.
  engine::GameObject* behind = engine::GameObject::Create("Behind");
  // The camera at (0, 12, -8) looks along (0, -12, 8). This point is offset from it by (0, 8,
  // -12), and the dot product of -192 is negative, so it lies behind.
  behind->GetTransform().SetPosition({0, 20, -20});
  blur->SetLookAt(&behind->GetTransform());
  Render();
  EXPECT_EQ(blur->CenterPos(), last);
}

}  // namespace
}  // namespace tolvek
