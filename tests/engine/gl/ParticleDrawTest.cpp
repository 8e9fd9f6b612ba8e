/*
 * Draws particle bursts in a real window and reads pixels back to check colour, blending, draw
 * calls and depth against scene geometry. The fixture makes the camera and draws once; each test
 * then adds emitters and draws twice, because the first frame starts them.
 */
#include <gtest/gtest.h>

#include "engine/render/gl/ParticleRenderer.h"
#include "engine/render/model/ParticleSystem.h"
#include "tests/engine/gl/GlTestWorld.h"

namespace gltest {
namespace {

// Particles in front of a camera over a black background and a grey wall.
class ParticleDraw : public ::testing::Test {
 protected:
  GlWorld w;
  Camera* cam = nullptr;
  void SetUp() override {
    // Without a display this skips in SetUp, so the test body never runs with a null camera.
    REQUIRE_WINDOW(w);
    cam = MakeCamera({0, 0, -6}, {0, 0, 0});
    w.Draw();
  }
  Vec3 Screen(Vec3 world) const { return cam->WorldToScreenPoint(world, {float(w.Width()), float(w.Height())}); }
  ParticleSystem* Emitter(Vec3 at, Color color, ParticleSystem::BlendMode blend, int count) {
    GameObject* go = GameObject::Create("Emitter");
    go->GetTransform().SetPosition(at);
    auto* p = go->AddComponent<ParticleSystem>();
    // No speed and a five second life keep the particles stacked on the emitter over the few
    // frames drawn, so its centre is a sound place to probe.
    p->Speed = {0.f, 0.f};
    p->Lifetime = {5.f, 5.f};
    p->StartSize = {1.2f, 1.2f};
    p->Colors = {color};
    p->Blend = blend;
    p->Sprite = ParticleSystem::SpriteKind::Square;
    p->Bursts = {{0.f, float(count)}};
    return p;
  }
  int SceneCalls() { return w.Renderer().LastFrame().SceneDrawCalls; }
};

TEST_F(ParticleDraw, ABurstShowsItsColourWhereItIsInOneCallPerEmitter) {
  w.Draw();
  // Taken before any emitter exists, so the later difference counts emitter calls alone.
  const int sceneOnly = SceneCalls();
  Emitter({-1.5f, 0, 0}, {1, 0, 0, 1}, ParticleSystem::BlendMode::Alpha, 40);
  Emitter({1.5f, 0, 0}, {0, 0, 1, 0.5f}, ParticleSystem::BlendMode::Additive, 300);
  w.Draw();  // the emitters start and burst
  auto img = w.Draw();
  EXPECT_EQ(w.Renderer().Particles()->LastFrame().Draws().size(), 2u);
  EXPECT_EQ(SceneCalls(), sceneOnly + 2) << "one instanced call per emitter, whatever its particle count";
  EXPECT_LE(Diff(At(img, Screen({-1.5f, 0, 0})), Rgb{255, 0, 0}), 6) << "opaque alpha particles cover";
  const Rgb additive = At(img, Screen({1.5f, 0, 0}));
  EXPECT_GE(additive.b, 250) << "300 half-bright particles add up";
  EXPECT_LE(additive.r + additive.g, 6);
  EXPECT_LE(Diff(At(img, Screen({0, 1.8f, 0})), Rgb{0, 0, 0}), 3) << "nothing between them";
}

TEST_F(ParticleDraw, SceneGeometryInFrontHidesParticlesBehindIt) {
  // The box stands on its position, so y = -2 with height 4 centres it on the line from the camera
  // to the emitter.
  MakeBox("Wall", {0, -2, -2}, {6, 4, 0.2f}, {0.5f, 0.5f, 0.5f});
  Emitter({0, 0, 0}, {0, 1, 0, 1}, ParticleSystem::BlendMode::Alpha, 5);
  w.Draw();
  auto img = w.Draw();
  // The grey wall's green reaches about 128 at full light, while an uncovered particle would show
  // 255.
  EXPECT_LT(At(img, Screen({0, 0, 0})).g, 140) << "the wall stands between the camera and the particles";
}

}  // namespace
}  // namespace gltest
