#include "game/monsters/GameMonsterMark.h"

#include <gtest/gtest.h>

#include "MonsterTestSupport.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"

namespace tolvek {
namespace {

using monstertest::MonsterWorld;

class MonsterMarkTest : public MonsterWorld {
 protected:
  void SetUp() override {
    MonsterWorld::SetUp();
    AddPlayer({0, 0, -3});  // behind a monster facing +z, out of its hearing
    AddMonster("1", {0, 0, 0}, 0);
    Build();
    player->SetSneaking(true);
    // Struck for as long as a test needs it in sight.
    player->BaseAttr().MaxHP = player->BaseAttr().HP = int64_t{1} << 40;
    monster = Monster("1");
    ASSERT_NE(monster, nullptr);
    mark = monster->Mark();
    ASSERT_NE(mark, nullptr);
    display = mark->_display.Get();
    ASSERT_NE(display, nullptr);
  }
  float Scale() const { return display->GetTransform().LocalScale().x; }
  void ComeIntoSight() {
    Place(player->GetGameObject(), {0, 0, 3});
    for (int i = 0; i < 30 && mark->Shown() != mark->_sprBang; ++i) Frames(1);
    ASSERT_EQ(mark->Shown(), mark->_sprBang) << "the monster saw the player";
  }

  GameMonsterCtl* monster = nullptr;
  GameMonsterMark* mark = nullptr;
  engine::ui::Image* display = nullptr;
};

TEST_F(MonsterMarkTest, TheExclamationStaysUpWhileTheMonsterKeepsThePlayerInSight) {
  ComeIntoSight();
  Seconds(0.4f);
  EXPECT_FLOAT_EQ(Scale(), 1.f) << "seen every frame, the pop still completes";
  Seconds(4.f);
  EXPECT_EQ(mark->Shown(), mark->_sprBang);
  EXPECT_FLOAT_EQ(Scale(), 1.f);
}

// Seconds after the question mark showed: mid-pop, while it waits to shrink, mid-shrink.
class MonsterMarkCancelTest : public MonsterMarkTest, public ::testing::WithParamInterface<float> {};

TEST_P(MonsterMarkCancelTest, TurningToAttackCancelsTheQuestionMarksPopAndShrink) {
  mark->ShowQuestion();  // as a monster that starts hearing the player does
  Seconds(GetParam());
  if (GetParam() > 3.3f) {
    EXPECT_GT(Scale(), 0.05f);
    EXPECT_LT(Scale(), 0.95f) << "shrinking";
  }
  ComeIntoSight();
  Seconds(4.f);  // past every moment the question's tweens would have touched the mark
  EXPECT_EQ(mark->Shown(), mark->_sprBang);
  EXPECT_FLOAT_EQ(Scale(), 1.f) << "no stale shrink";
  EXPECT_FALSE(engine::Tween::IsTweening(&display->GetTransform()));
}

INSTANTIATE_TEST_SUITE_P(Moments, MonsterMarkCancelTest, ::testing::Values(0.1f, 1.5f, 3.45f));

TEST_F(MonsterMarkTest, AQuestionMarkLeftAloneShrinksAwayThreeSecondsAfterItsPop) {
  mark->ShowQuestion();
  Seconds(0.35f);
  EXPECT_FLOAT_EQ(Scale(), 1.f);
  Seconds(2.9f);
  EXPECT_FLOAT_EQ(Scale(), 1.f) << "still waiting";
  Seconds(0.4f);
  EXPECT_FLOAT_EQ(Scale(), 0.f);
  EXPECT_FALSE(engine::Tween::IsTweening(&display->GetTransform()));
}

}  // namespace
}  // namespace tolvek
