/*
 * Moves colliders about a small world, runs frames and checks which trigger contacts are reported,
 * to whom and in what order. Listeners attached to the colliders' objects append a line per
 * contact to one log per world, so a single vector comparison covers both the set of contacts and
 * their order. The tests place objects, run a frame and then read the log. The last one builds its
 * own engine instead of using the fixture and compares two runs from the same seed.
 */
#include <string>
#include <vector>

#include "PhysicsTestWorld.h"

using namespace engine;

namespace {

// Records "<own object> <- <other collider's object>" for every trigger contact it hears of.
struct ContactLog : Component {
  // Borrowed from the test and used without a null check, so it must be set before the first
  // contact can arrive.
  std::vector<std::string>* log = nullptr;
  bool disableOwnCollider = false;
  void OnTriggerEnter(Collider& other) override {
    log->push_back(Name() + " <- " + other.Name());
    // Turns the collider off while contacts of this frame may still be waiting to be delivered.
    if (disableOwnCollider) GetComponent<Collider>()->SetEnabled(false);
  }
};

}  // namespace

class TriggerTest : public PhysicsTest {
 protected:
  ContactLog* Listen(Collider* c) {
    // The listener sits on the object, not on the collider, so an object with several colliders
    // needs just one.
    auto* l = c->GetGameObject().AddComponent<ContactLog>();
    l->log = &log;
    return l;
  }
  void MoveTo(Collider* c, Vec3 p) { c->GetTransform().SetPosition(p); }
  std::vector<std::string> log;
};

TEST_F(TriggerTest, EnteringATriggerNotifiesBothObjectsOncePerVisit) {
  auto* portal = Box("portal", {0, 0, 0}, {2, 2, 2});
  portal->IsTrigger = true;
  auto* player = Object("player", {5, 0, 0})->AddComponent<CapsuleCollider>();
  Listen(portal);
  Listen(player);
  auto* floor = Box("floor", {0, -2.f, 0}, {10, 1, 10});  // below the portal, apart from it
  Listen(floor);

  engine.Frame();
  EXPECT_TRUE(log.empty());

  MoveTo(player, {1.2f, 0, 0});
  engine.Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"portal <- player", "player <- portal"}));

  // Walks through x = 0.8, 0.5 and 0.2, all within the portal, which ends at x = 1.
  for (int i = 0; i < 3; ++i) {
    MoveTo(player, {0.8f - 0.3f * static_cast<float>(i), 0, 0});  // walking on inside
    engine.Frame();
  }
  EXPECT_EQ(log.size(), 2u) << "staying inside is not a new contact";

  MoveTo(player, {5, 0, 0});
  engine.Frame();
  MoveTo(player, {0, 0, 0});
  engine.Frame();
  // Two lines from the first visit plus two from the second.
  EXPECT_EQ(log.size(), 4u) << "leaving and coming back is";
}

TEST_F(TriggerTest, DisabledOrInactiveCollidersNeitherTouchNorRetouchUntilBack) {
  auto* coin = Sphere("coin", {0, 0, 0}, 0.5f);
  coin->IsTrigger = true;
  coin->SetEnabled(false);  // a coin starts collectable only once it flies
  // The centres are 0.5 apart and the radii add up to 1, so the spheres overlap from the start and
  // only the disabled collider keeps the log empty.
  auto* player = Sphere("player", {0.5f, 0, 0}, 0.5f);
  Listen(coin);
  Listen(player);
  engine.Frame();
  EXPECT_TRUE(log.empty());

  coin->SetEnabled(true);
  engine.Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"coin <- player", "player <- coin"}));

  log.clear();
  player->GetGameObject().SetActive(false);
  // The frame between the two switches matters: it lets the world run once without the player, so
  // the return is a new entry.
  engine.Frame();
  player->GetGameObject().SetActive(true);
  engine.Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"coin <- player", "player <- coin"}))
      << "an object that left the world and came back enters again";
}

TEST_F(TriggerTest, ContactsOfAFrameArriveInCreationOrderAndStopWhenTheTriggerTurnsOff) {
  // Two monsters reach a chest in the same frame; the chest opens for the first only.
  auto* chest = Box("chest", {0, 0, 0}, {1, 1, 1});
  chest->IsTrigger = true;
  auto* a = Sphere("monster_a", {5, 0, 0}, 0.4f);
  auto* b = Sphere("monster_b", {-5, 0, 0}, 0.4f);
  // It reaches down to z = 0.6 and the chest ends at 0.5.
  auto* pickup = Sphere("pickup", {0, 0, 1}, 0.4f);  // a trigger touching nobody else's trigger
  pickup->IsTrigger = true;
  Listen(chest)->disableOwnCollider = true;
  Listen(a);
  Listen(b);
  Listen(pickup);
  engine.Frame();
  EXPECT_TRUE(log.empty());

  // The second monster is moved first on purpose: the expected winner then shows that creation
  // order decides, not the order of the moves.
  MoveTo(b, {-0.6f, 0, 0});
  MoveTo(a, {0.6f, 0, 0});
  engine.Frame();
  // The missing "monster_a <- chest" is part of the check: once the chest is off, even the other
  // half of the same contact is dropped.
  EXPECT_EQ(log, (std::vector<std::string>{"chest <- monster_a"}));
}

TEST_F(TriggerTest, TwoTriggersTouchButVolumesOfOneObjectDoNot) {
  auto* zone = Box("zone", {0, 0, 0}, {2, 2, 2});
  zone->IsTrigger = true;
  auto* sensor = Sphere("sensor", {3, 0, 0}, 0.5f);
  sensor->IsTrigger = true;
  auto* body = sensor->GetGameObject().AddComponent<BoxCollider>();  // overlaps its own sensor
  body->Size = {0.5f, 0.5f, 0.5f};
  Listen(zone);
  Listen(sensor);
  engine.Frame();
  EXPECT_TRUE(log.empty());

  // The zone ends at x = 1. The sensor reaches 1.3 - 0.5 = 0.8, the body 1.3 - 0.25 = 1.05.
  MoveTo(sensor, {1.3f, 0, 0});  // the sensor reaches the zone, the body does not
  engine.Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"zone <- sensor", "sensor <- zone"}));
}

TEST_F(TriggerTest, StandingPairsStayQuietAndNearPairsAreMeasuredAgainWhenOneMoves) {
  auto* aura = Sphere("aura", {0, 0, 0}, 1.f);
  aura->IsTrigger = true;
  Sphere("near", {1.2f, 0, 0}, 0.6f);
  // Inside the aura's bounding box but not touching it (corner to corner: 1.70 apart, radii 1.5).
  auto* corner = Sphere("corner", {1.2f, 1.2f, 0}, 0.5f);
  Listen(aura);
  engine.Frame();
  // Radii 1 + 0.6 against a distance of 1.2: touching. Nothing listens on "near", so there is one
  // line, not two.
  EXPECT_EQ(log, (std::vector<std::string>{"aura <- near"}));
  for (int i = 0; i < 10; ++i) engine.Frame();
  EXPECT_EQ(log.size(), 1u);

  MoveTo(corner, {1.f, 1.f, 0});  // 1.41 apart: touching, with the bounding boxes overlapping all along
  engine.Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"aura <- near", "aura <- corner"}));
}

TEST(TriggerReplay, SameSeedGivesTheSameContactsInTheSameOrder) {
  // Coins and monsters wandering over pickups: every contact of 300 frames, twice over.
  auto run = [] {
    // Declared before the engine so that it is destroyed after it; the listeners hold a pointer to
    // it.
    std::vector<std::string> log;
    Engine e(EngineConfig{42});
    e.AddSystem<PhysicsWorld>(e);
    e.Scenes().SetActiveScene(e.Scenes().CreateScene("Replay"));
    // Start positions and steps both draw from the engine's seeded generator, so an extra draw
    // anywhere shifts all that follow.
    Random& r = e.GetRandom();
    std::vector<Transform*> movers;
    for (int i = 0; i < 40; ++i) {
      auto* go = GameObject::Create("o" + std::to_string(i));
      go->GetTransform().SetPosition({r.NextFloat(0, 10), 0, r.NextFloat(0, 10)});
      Collider* c = i % 2 ? static_cast<Collider*>(go->AddComponent<SphereCollider>())
                          : static_cast<Collider*>(go->AddComponent<BoxCollider>());
      // The steps of 2, 3 and 4 mix the roles: object 0 is a moving trigger box, object 3 a still
      // trigger sphere, object 4 a moving solid box.
      c->IsTrigger = i % 3 == 0;
      go->AddComponent<ContactLog>()->log = &log;
      if (i % 4 == 0) movers.push_back(&go->GetTransform());
    }
    for (int f = 0; f < 300; ++f) {
      for (auto* m : movers) {
        Vec2 step = r.NextInsideUnitCircle() * 0.3f;
        m->SetPosition(m->Position() + Vec3{step.x, 0, step.y});
      }
      e.Frame();
    }
    return log;
  };
  std::vector<std::string> first = run();
  // Two empty logs would also be equal, so the run must first prove that it produced contacts.
  EXPECT_GT(first.size(), 50u);
  EXPECT_EQ(first, run());
}
