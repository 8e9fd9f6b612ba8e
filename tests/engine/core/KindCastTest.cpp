#include "engine/core/KindCast.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct Root {
  virtual ~Root() = default;
  int root = 0;
};
struct Side {
  virtual ~Side() = default;
  int side = 7;
};
struct Plain : Root {};
// Side sits after Root in these, so a Side* is not the Root* it came from.
struct Both : Root, Side {
  double pad = 0.0;
};
struct MoreBoth : Both {
  int more = 0;
};
struct VirtualSide : virtual Side, Root {};
struct DeeperVirtual : VirtualSide {
  char c[24] = {};
};
template <int N>
struct Many : Root {};

// Asked twice, so the second answer comes from what the first remembered; each against dynamic_cast itself.
TEST(KindCastTest, AnswersAsDynamicCastDoesTheFirstTimeAndAfter) {
  std::vector<std::unique_ptr<Root>> objects;
  objects.push_back(std::make_unique<Plain>());
  objects.push_back(std::make_unique<Both>());
  objects.push_back(std::make_unique<MoreBoth>());
  objects.push_back(std::make_unique<VirtualSide>());
  objects.push_back(std::make_unique<DeeperVirtual>());
  objects.push_back(std::make_unique<Both>());
  for (int round = 0; round < 2; ++round) {
    for (const auto& o : objects) {
      Side* want = dynamic_cast<Side*>(o.get());
      EXPECT_EQ(KindCast<Side>(o.get()), want) << typeid(*o).name() << " round " << round;
      if (want) {
        EXPECT_EQ(KindCast<Side>(o.get())->side, 7);
      }
      EXPECT_EQ(KindCast<Both>(o.get()), dynamic_cast<Both*>(o.get())) << typeid(*o).name();
      EXPECT_EQ(KindCast<Root>(o.get()), o.get());
    }
  }
  EXPECT_EQ(KindCast<Side>(static_cast<Root*>(nullptr)), nullptr);
}

// More classes than the table first holds: it grows and keeps every answer.
TEST(KindCastTest, KeepsItsAnswersAsItGrows) {
  std::vector<std::unique_ptr<Root>> objects;
  [&]<int... I>(std::integer_sequence<int, I...>) { (objects.push_back(std::make_unique<Many<I>>()), ...); }
  (std::make_integer_sequence<int, 70>{});
  objects.push_back(std::make_unique<Both>());
  for (int round = 0; round < 2; ++round) {
    for (const auto& o : objects) {
      EXPECT_EQ(KindCast<Side>(o.get()), dynamic_cast<Side*>(o.get())) << typeid(*o).name();
      EXPECT_EQ(KindCast<Many<33>>(o.get()), dynamic_cast<Many<33>*>(o.get())) << typeid(*o).name();
    }
  }
}

}  // namespace
}  // namespace engine
