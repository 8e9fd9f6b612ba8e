#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/actors/GamePlayerCtl.h"
#include "game/actors/GamePlayerSkillManager.h"
#include "game/app/GameApp.h"
#include "game/app/StartPlace.h"
#include "game/core/EventManager.h"
#include "game/core/SceneMaster.h"
#include "game/level/Context.h"
#include "game/level/GameplayCtl.h"
#include "game/monsters/GameMonsterCtl.h"
#include "tests/support/LogCapture.h"

namespace tolvek {
namespace {

namespace fs = std::filesystem;

// Every monster of every shipped map, the boss above all, can be struck: the assassin put down beside it on the
// mesh hits it within a few seconds. A monster stuck in a wall, on a layer the assassin's search misses or behind
// an obstacle from every side would make its map unwinnable however well it is played.
TEST(MonsterStrikeTest, EveryMonsterOfEveryShippedMapCanBeStruck) {
  const std::vector<const char*> places = {"1-1", "1-2", "1-3", "2-1", "2-2", "2-3", "2-4", "3-1",
                                           "3-2", "3-3", "3-4", "4-1", "4-2", "4-3", "4-4", "4-5"};
  const fs::path base = fs::temp_directory_path() / ("tolvek-strike-" + std::to_string(::getpid()));
  for (const char* place : places) {
    testsupport::LogCapture log;
    GameOptions o;
    o.headless = true;
    o.frames = 1;
    o.dataDir = (base / place).string();
    o.contentDir = std::string(TOLVEK_SOURCE_DIR) + "/content";
    std::string error;
    o.start = StartPlace::Parse(place, error);
    int struck = 0, monsters = 0;
    {
      GameApp game(o);
      ASSERT_TRUE(game.Init()) << place << log.All();
      engine::Engine& e = game.Engine();
      for (int i = 0; i < 900; ++i) {
        auto* ctl = e.FindObjectOfType<GameplayCtl>();
        if (ctl && !ctl->IsStopControl()) break;
        e.Frame();
      }
      std::vector<engine::Weak<GameMonsterCtl>> all;
      for (GameMonsterCtl* m : e.FindObjectsOfType<GameMonsterCtl>()) {
        if (!m->IsRemoved()) all.emplace_back(m);
      }
      monsters = static_cast<int>(all.size());
      ASSERT_GT(monsters, 0) << place << log.All();
      for (auto& handle : all) {
        GameMonsterCtl* m = handle.Get();
        ASSERT_TRUE(m) << place;
        const std::string name = m->GetGameObject().Name();
        const int64_t hpBefore = m->BaseAttr().HP;
        bool hit = false;
        // From behind first, then from the sides and the front: one clear side is enough for the map.
        for (int frame = 0; frame < 600 && !hit; ++frame) {
          GamePlayerCtl* player = e.FindObjectOfType<GamePlayerCtl>();
          ASSERT_TRUE(player) << place << ": the assassin is gone" << log.All();
          // Not a fight test: the assassin must live long enough to find out whether it can strike.
          player->BaseAttr().HP = player->BaseAttr().MaxHP;
          if (frame % 60 == 0) {
            const float turn = static_cast<float>(frame / 60) * 1.5707964f;
            engine::Vec3 back = m->GetTransform().Forward() * -1.f;
            engine::Vec3 dir{back.x * std::cos(turn) - back.z * std::sin(turn), 0.f,
                             back.x * std::sin(turn) + back.z * std::cos(turn)};
            engine::NavMeshHit spot;
            if (engine::NavMesh::SamplePosition(m->GetTransform().Position() + dir * 0.9f, 1.f, &spot) &&
                player->Agent()) {
              player->Agent()->Warp(spot.Position);
            }
          }
          e.Frame();
          m = handle.Get();
          hit = !m || m->IsDead() || m->BaseAttr().HP < hpBefore;
        }
        EXPECT_TRUE(hit) << place << ": monster " << name << " was never struck in 10 s beside it";
        struck += hit;
      }
    }
    EventManager::Clear();
    Context::Instance().Clear();
    SceneMaster::Instance().Forget();
    GamePlayerSkillManager::Instance().Reset();
    EXPECT_EQ(struck, monsters) << place;
  }
  fs::remove_all(base);
}

}  // namespace
}  // namespace tolvek
