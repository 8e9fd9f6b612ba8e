/*
 * Checks that the obstacle ray grid gives the same answers as the general physics raycast on the
 * shipped maps. Each map gets its own engine, its colliders are synchronised, and the grid is
 * built from that world with the layer mask the general query uses. Seeded rays then go through
 * both, and a differing hit or distance counts as a disagreement. The hit count is bounded at both
 * ends, so rays that nearly all hit or nearly all miss cannot pass as agreement.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/ObjectLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ObstacleRayGrid.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/app/GameApp.h"
#include "game/level/GameLayers.h"
#include "tests/support/LogCapture.h"

namespace tolvek {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> ShippedMaps() {
  std::vector<std::string> maps;
  for (const auto& e : fs::directory_iterator(std::string(TOLVEK_SOURCE_DIR) + "/content/scenes/maps")) {
    std::string name = e.path().filename().string();
    // Map scenes only ("map_1_1.json"); style scenes ("map_1_1_a.json") dress them and hold no walls.
    if (name.rfind("map_", 0) == 0 && std::count(name.begin(), name.end(), '_') == 2) maps.push_back(name);
  }
  // Directory iteration has no fixed order; sorting keeps runs comparable.
  std::sort(maps.begin(), maps.end());
  return maps;
}

// Every shipped map's obstacles, 100,000 seeded rays through the grid and through the general query: the same
// hits, the same distances.
TEST(ObstacleRayEquivalence, EveryShippedMapAnswersAsTheGeneralQuery) {
  std::vector<std::string> maps = ShippedMaps();
  // Keeps an empty or shortened list from passing unnoticed; the number has to change when a map
  // is added.
  ASSERT_EQ(maps.size(), 16u);
  for (const std::string& file : maps) {
    SCOPED_TRACE(file);
    engine::Engine engine(engine::EngineConfig{1, std::string(TOLVEK_SOURCE_DIR) + "/content", "unused", 1.f / 60.f});
    auto& world = engine.AddSystem<engine::PhysicsWorld>(engine);
    GameApp::RegisterAllComponents();
    GameApp::RegisterAssetKinds(engine.Assets());
    GameLayers::Apply(engine);
    engine.Scenes().SetActiveScene(engine.Scenes().CreateScene("Map"));
    std::ifstream in(std::string(TOLVEK_SOURCE_DIR) + "/content/scenes/maps/" + file);
    std::stringstream text;
    text << in.rdbuf();
    {
      testsupport::LogCapture quiet;  // monsters without a level to read their configuration from leave
      std::string err =
          engine::ObjectLoader::BuildScene(nlohmann::json::parse(text.str()), file, engine.Assets()).Message();
      ASSERT_EQ(err, "");
    }
    // Has to come before the grid is built and the bounds are read, so that both see the colliders
    // where the loaded transforms put them.
    world.SyncTransforms();
    const uint32_t mask = GameLayers::Mask(GameLayers::Obstacle);
    engine::ObstacleRayGrid grid(world, mask);

    // Rays over the map's walls and a little beyond, at cone height and above, most of them level.
    std::vector<engine::Collider*> walls;
    world.SolidColliders(mask, walls);
    ASSERT_FALSE(walls.empty());
    // Starting from a real wall keeps the origin out of the area unless the walls reach it.
    engine::Bounds area = walls[0]->WorldBounds();
    for (engine::Collider* c : walls) {
      engine::Bounds b = c->WorldBounds();
      area.Min = {std::min(area.Min.x, b.Min.x), std::min(area.Min.y, b.Min.y), std::min(area.Min.z, b.Min.z)};
      area.Max = {std::max(area.Max.x, b.Max.x), std::max(area.Max.y, b.Max.y), std::max(area.Max.z, b.Max.z)};
    }
    engine::Random rng(20261224);
    int hits = 0, disagreements = 0;
    for (int i = 0; i < 100000; ++i) {
      // The area is widened by 2 on each side: walls from -10 to 10 give starts from -12 to 12.
      // Every third ray starts at a height between -0.5 and 2.5, the others at 0.05.
      engine::Vec3 o{area.Min.x - 2.f + rng.NextValue() * (area.Max.x - area.Min.x + 4.f),
                     i % 3 == 0 ? rng.NextValue() * 3.f - 0.5f : 0.05f,
                     area.Min.z - 2.f + rng.NextValue() * (area.Max.z - area.Min.z + 4.f)};
      float h = rng.NextValue() * 6.2831853f;
      // Four rays in five are exactly level; the rest slope by up to 0.8 over a horizontal run of
      // 1, before normalising.
      float y = i % 5 == 0 ? rng.NextValue() * 1.6f - 0.8f : 0.f;
      engine::Vec3 d = engine::Vec3{std::sin(h), y, std::cos(h)}.Normalized();
      // Every 97th ray is far longer than the others, which end within 10.
      float length = i % 97 == 0 ? 1.0e5f : rng.NextValue() * 10.f;
      engine::RaycastHit a, b;
      bool ha = world.Raycast(o, d, length, mask, &a, engine::QueryTriggerInteraction::Ignore);
      bool hb = grid.Raycast(o, d, length, &b);
      if (ha) ++hits;
      // Distances are compared only when both hit, as a miss has none to compare.
      if (ha != hb || (ha && std::fabs(a.Distance - b.Distance) > 1e-4f)) {
        // Only the first three disagreements of a map are described, but all are counted for the
        // check after the loop.
        if (++disagreements <= 3) {
          ADD_FAILURE() << "ray " << i << " from (" << o.x << ", " << o.y << ", " << o.z << ") along (" << d.x << ", "
                        << d.y << ", " << d.z << ") length " << length << ": general " << ha << " " << a.Distance
                        << ", grid " << hb << " " << b.Distance;
        }
      }
    }
    EXPECT_EQ(disagreements, 0);
    // Both answers occur often, so agreement means something.
    EXPECT_GT(hits, 10000);
    EXPECT_LT(hits, 90000);
  }
}

}  // namespace
}  // namespace tolvek
