/*
 * Drives emitters through whole engine frames or direct Simulate calls and compares live counts
 * and the instances prepared for drawing. Emission, ageing and movement advance with scaled game
 * time, and BuildInstances turns the surviving particles into positions, sizes and byte colours.
 * ParticleFrame gathers those of the engine's emitters into draws. Where a test counts emissions,
 * the lifetimes are far longer than the run, so the live count equals the number emitted.
 */
#include "engine/render/model/ParticleSystem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets/ObjectLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/model/ParticleFrame.h"
#include "engine/render/model/RenderComponents.h"

using namespace engine;

namespace {

// Frames of a quarter second keep the emission arithmetic exact.
class ParticleSystemTest : public ::testing::Test {
 protected:
  Engine engine{EngineConfig{.seed = 5, .frameDt = 0.25f}};

  // Fixed speed and a lifetime of exactly 1 s remove the random spread, so a test has to set only
  // what it examines. Nothing is emitted until a frame or an explicit Emit.
  ParticleSystem* Make(Vec3 at = {0, 0, 0}) {
    GameObject* go = GameObject::Create("Emitter");
    go->GetTransform().SetPosition(at);
    auto* p = go->AddComponent<ParticleSystem>();
    p->Speed = {1.f, 1.f};
    p->Lifetime = {1.f, 1.f};
    return p;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame();
  }
  std::vector<ParticleInstance> Instances(const ParticleSystem& p) {
    std::vector<ParticleInstance> out;
    p.BuildInstances(out);
    return out;
  }
};

TEST_F(ParticleSystemTest, BurstIsListedAsOneDrawOfItsParticlesAndDiesAtItsLifetime) {
  ParticleSystem* p = Make({2, 0, 0});
  // A burst pairs a time within the cycle with a count: 12 particles at second 0.
  p->Bursts = {{0.f, 12.f}};
  p->Lifetime = {0.5f, 1.f};
  ParticleSystem* idle = Make();  // emits nothing: no draw of its own
  idle->Rate = 0.f;
  engine.Frame();
  ASSERT_EQ(p->ParticleCount(), 12u);

  ParticleFrame frame;
  frame.Build(engine, {0, 0, -10});
  ASSERT_EQ(frame.Draws().size(), 1u);
  EXPECT_EQ(frame.Draws()[0].emitter, p);
  EXPECT_EQ(frame.Draws()[0].count, 12u);
  EXPECT_EQ(frame.Instances().size(), 12u);
  for (const ParticleInstance& i : frame.Instances()) {
    EXPECT_GT(i.size, 0.f);
    EXPECT_GT(i.a, 0);
  }

  Frames(3);  // 1 s in: every particle lived at most 1 s
  EXPECT_EQ(p->ParticleCount(), 0u);
  EXPECT_FALSE(p->IsAlive());
  // Building again replaces the earlier list, so an emitter without particles leaves no stale draw
  // behind.
  frame.Build(engine, {0, 0, -10});
  EXPECT_TRUE(frame.Draws().empty());
}

TEST_F(ParticleSystemTest, ParticlesRunOnGameTimeFrozenAtScaleZeroSlowedInSlowMotion) {
  ParticleSystem* p = Make();
  p->Bursts = {{0.f, 4.f}};
  engine.Frame();
  const auto before = Instances(*p);
  Time::SetTimeScale(0.f);
  Frames(20);
  const auto frozen = Instances(*p);
  ASSERT_EQ(frozen.size(), before.size());
  // The byte comparison catches even the smallest drift in position, size or colour. The sizes are
  // asserted equal first, or memcmp could read past the shorter buffer.
  EXPECT_EQ(std::memcmp(frozen.data(), before.data(), frozen.size() * sizeof(ParticleInstance)), 0);

  // At half speed the 0.75 s of life left take 1.5 s of real time: alive after 1.25 s, gone after 1.5 s.
  Time::SetTimeScale(0.5f);
  Frames(5);
  // Particles already aged a full 0.25 s in the frame that emitted them. Five frames at half speed
  // add 0.625 s, which makes 0.875 s, and the sixth reaches 1 s.
  EXPECT_EQ(p->ParticleCount(), 4u);
  Frames(1);
  EXPECT_EQ(p->ParticleCount(), 0u);
  // The scale is set through a static call and not on the fixture, so it is put back here.
  Time::SetTimeScale(1.f);
}

TEST_F(ParticleSystemTest, RateBurstsAndLoopsEmitWhatTheyPromise) {
  struct Case {
    const char* what;
    float rate;
    std::vector<Vec2> bursts;
    bool loop;
    float duration;
    int frames;
    size_t expected;
    bool emitting;
  };
  // Six frames are 1.5 s. Rate 10 gives 2.5 particles a frame, so the fraction must carry over to
  // reach 15, while a single 1 s cycle stops at 10. The 0.5 s loop fires at 0, 0.5 and 1.0, the
  // last one exactly on the final frame, hence 9. The late burst lies at 2 s, and the run lasts 3
  // s to show that the cycle's end at 1 s rules it out.
  const std::vector<Case> cases = {
      {"rate over one cycle", 10.f, {}, false, 1.f, 6, 10, false},
      {"rate keeps going in a loop", 10.f, {}, true, 1.f, 6, 15, true},
      {"bursts at 0 and 0.5", 0.f, {{0.f, 3.f}, {0.5f, 2.f}}, false, 1.f, 6, 5, false},
      {"a burst each cycle of 0.5 s", 0.f, {{0.f, 3.f}}, true, 0.5f, 4, 9, true},
      {"a burst past the end never fires", 0.f, {{2.f, 3.f}}, false, 1.f, 12, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ParticleSystem* p = Make();
    p->Rate = c.rate;
    p->Bursts = c.bursts;
    p->Loop = c.loop;
    p->Duration = c.duration;
    p->Lifetime = {100.f, 100.f};
    p->Play();
    Frames(c.frames);
    EXPECT_EQ(p->ParticleCount(), c.expected);
    EXPECT_EQ(p->IsEmitting(), c.emitting);
    Destroy(&p->GetGameObject());
    engine.Frame();
  }
}

// Content may ask for absurd amounts; the emitter stays under its cap, quickly, and never wraps a count around.
TEST_F(ParticleSystemTest, AbsurdAmountsStayUnderTheCap) {
  struct Case {
    const char* what;
    float rate;
    std::vector<Vec2> bursts;
    bool loop;
    float duration;
    int cap;
    size_t expected;
  };
  // A count of 1e12 does not fit 32 bits, and converting an out-of-range float to an integer is
  // undefined in C++, so amounts have to be limited before the conversion. Negative amounts and a
  // negative cap count as zero. With a 1e-6 s cycle one 0.25 s frame spans about 250,000 cycles,
  // and the emitter must stop at its cap of 500.
  const std::vector<Case> cases = {
      {"a rate of a trillion", 1e12f, {}, true, 1.f, 50, 50},
      {"a burst of a trillion", 0.f, {{0.f, 1e12f}}, false, 1.f, 50, 50},
      {"a negative burst", 0.f, {{0.f, -1e12f}}, false, 1.f, 50, 0},
      {"a negative rate", -100.f, {}, true, 1.f, 50, 0},
      {"a negative cap", 100.f, {{0.f, 10.f}}, true, 1.f, -5, 0},
      {"a cycle far shorter than a frame", 0.f, {{0.f, 1.f}}, true, 1e-6f, 500, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ParticleSystem* p = Make();
    p->Rate = c.rate;
    p->Bursts = c.bursts;
    p->Loop = c.loop;
    p->Duration = c.duration;
    p->MaxParticles = c.cap;
    p->Lifetime = {100.f, 100.f};
    p->Play();
    Frames(3);
    EXPECT_EQ(p->ParticleCount(), c.expected);
    Destroy(&p->GetGameObject());
    engine.Frame();
  }
}

TEST_F(ParticleSystemTest, ReactivatingTheObjectRestartsTheEmitter) {
  ParticleSystem* p = Make();
  p->Bursts = {{0.f, 5.f}};
  p->Lifetime = {100.f, 100.f};
  Frames(8);
  EXPECT_EQ(p->ParticleCount(), 5u);
  EXPECT_FALSE(p->IsEmitting());
  p->GetGameObject().SetActive(false);
  p->GetGameObject().SetActive(true);
  // The old particles are gone as soon as the object is active again, without a frame in between.
  EXPECT_EQ(p->ParticleCount(), 0u);
  engine.Frame();
  EXPECT_EQ(p->ParticleCount(), 5u) << "the burst fired again";
}

TEST_F(ParticleSystemTest, SizeAndColourFollowTheirKeysOverLifeAndTheCapHolds) {
  ParticleSystem* p = Make();
  p->Speed = {0.f, 0.f};
  p->Lifetime = {1.f, 1.f};
  p->StartSize = {2.f, 2.f};
  p->Sizes = {0.f, 1.f, 0.5f};
  p->Colors = {Color{1, 0, 0, 1}, Color{0, 0, 1, 0}};
  p->MaxParticles = 3;
  p->Play();
  p->Emit(10);
  // Emit obeys the cap as well: 10 are asked for and 3 live.
  EXPECT_EQ(p->ParticleCount(), 3u);
  p->Simulate(0.5f);
  auto mid = Instances(*p);
  ASSERT_EQ(mid.size(), 3u);
  // Keys are spread evenly over the lifetime, so three sizes sit at 0, 0.5 and 1. They multiply
  // the start size: 2 × 1 here.
  EXPECT_NEAR(mid[0].size, 2.f, 1e-4f);  // the middle key
  // Halfway between two colour keys a channel is 0.5, and 127.5 rounds up to 128.
  EXPECT_EQ(mid[0].r, 128);
  EXPECT_EQ(mid[0].b, 128);
  EXPECT_EQ(mid[0].a, 128);
  p->Simulate(0.25f);
  // At 0.75 of its life the particle is midway between the keys 1 and 0.5, so the factor is 0.75
  // and the size 1.5.
  EXPECT_NEAR(Instances(*p)[0].size, 2.f * 0.75f, 1e-4f);
}

TEST_F(ParticleSystemTest, GravityPullsDownAndLocalParticlesRideWithTheEmitterWorldOnesDoNot) {
  ParticleSystem* world = Make({0, 5, 0});
  ParticleSystem* local = Make({0, 5, 0});
  for (ParticleSystem* p : {world, local}) {
    p->Speed = {0.f, 0.f};
    p->Gravity = 4.f;
    p->Lifetime = {10.f, 10.f};
    p->Play();
    p->Emit(1);
  }
  local->WorldSpace = false;
  world->Simulate(0.5f);
  EXPECT_LT(Instances(*world)[0].y, 5.f);
  world->GetTransform().SetPosition({10, 5, 0});
  local->GetTransform().SetPosition({10, 5, 0});
  // The emitters moved after emitting and no step ran since. Instances of local particles are
  // placed by the emitter's present transform, while world particles keep the place where they
  // were born.
  EXPECT_NEAR(Instances(*world)[0].x, 0.f, 1e-4f);
  EXPECT_NEAR(Instances(*local)[0].x, 10.f, 1e-4f);
}

// Its own engines, one at a time: no fixture engine may exist beside them.
TEST(ParticleSeed, TheSameSeedRepeatsTheSameParticlesAndAnotherSeedDoesNot) {
  auto run = [](uint64_t seed) {
    // The engine ends with the lambda, taking the emitter with it, so the result is handed back as
    // a copy of the bytes. Each run is over before the next one creates its engine.
    Engine e{EngineConfig{.seed = seed, .frameDt = 0.25f}};
    auto* p = GameObject::Create("Emitter")->AddComponent<ParticleSystem>();
    p->Shape = ParticleSystem::ShapeKind::Sphere;
    p->Radius = 1.f;
    p->Speed = {1.f, 3.f};
    p->Lifetime = {5.f, 5.f};
    p->Rate = 40.f;
    for (int i = 0; i < 4; ++i) e.Frame();
    std::vector<ParticleInstance> out;
    p->BuildInstances(out);
    return std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(out.data()),
                                reinterpret_cast<const uint8_t*>(out.data() + out.size()));
  };
  const auto a = run(11), b = run(11), c = run(12);
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

// Effects come and go with the look of the game; the game's own dice must not notice them.
TEST_F(ParticleSystemTest, EmittersNeverDrawFromTheGamesGenerator) {
  // This is a copy of the generator's state, taken before any emitter exists. The two next values
  // agree only if nobody drew from the engine's generator meanwhile.
  Random before = engine.GetRandom();
  for (int i = 0; i < 5; ++i) Make({float(i), 0, 0})->Rate = 50.f;
  Frames(3);
  // Without particles the comparison below would prove nothing.
  EXPECT_GT(engine.FindObjectOfType<ParticleSystem>()->ParticleCount(), 0u);
  EXPECT_EQ(engine.GetRandom().NextRaw(), before.NextRaw());
}

TEST_F(ParticleSystemTest, ContentNamesItsModesByWordAndAWrongWordIsAnErrorNamingTheField) {
  Log::SetQuiet(true);
  RegisterRenderComponents();
  const auto good = nlohmann::json::parse(R"({"root": {"name": "fx", "components": [{"type": "ParticleSystem",
      "fields": {"Blend": "alpha", "Sprite": "ring", "Align": "horizontal", "Shape": "circle", "Radius": 0.5,
                 "Bursts": [[0, 8]], "Colors": ["#ff000080", "#00ff0000"], "Sizes": [1, 2]}}]}})");
  GameObject* go = ObjectLoader::BuildTemplate(good, "fx.json", nullptr, engine.Assets()).value;
  ASSERT_NE(go, nullptr);
  auto* p = go->GetComponent<ParticleSystem>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Blend, ParticleSystem::BlendMode::Alpha);
  EXPECT_EQ(p->Sprite, ParticleSystem::SpriteKind::Ring);
  EXPECT_EQ(p->Align, ParticleSystem::AlignMode::Horizontal);
  EXPECT_EQ(p->Shape, ParticleSystem::ShapeKind::Circle);
  ASSERT_EQ(p->Colors.size(), 2u);
  // Colour text is read as red, green, blue, alpha, so the second key is full green with zero
  // alpha.
  EXPECT_FLOAT_EQ(p->Colors[1].g, 1.f);

  auto bad = good;
  // All else stays as in the accepted template, so the refusal can only come from this word. The
  // message has to name the field and offer the permitted words.
  bad["root"]["components"][0]["fields"]["Blend"] = "glow";
  Result<GameObject*> refused = ObjectLoader::BuildTemplate(bad, "fx.json", nullptr, engine.Assets());
  EXPECT_EQ(refused.value, nullptr);
  const std::string& error = refused.Message();
  EXPECT_NE(error.find("Blend"), std::string::npos) << error;
  EXPECT_NE(error.find("\"additive\""), std::string::npos) << error;
  Log::SetQuiet(false);
}

}  // namespace
