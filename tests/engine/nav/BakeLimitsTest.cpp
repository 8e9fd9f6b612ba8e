#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/nav/detail/NavMeshData.h"

using namespace engine;
using engine::detail::NavBuildInput;
using engine::detail::NavBuildSettings;
using engine::detail::NavMeshData;

namespace {

// A 20 x 20 floor at the origin plus one more box, somewhere.
NavBuildInput FloorAnd(Vec3 center, Vec3 half) {
  NavBuildInput input;
  input.AddBox({0, -0.05f, 0}, Quat::Identity(), {10, 0.05f, 10});
  input.AddBox(center, Quat::Identity(), half);
  return input;
}

}  // namespace

TEST(NavBakeLimits, GeometryTooWideOrNotFiniteFailsSayingWhy) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    NavBuildInput input;
    const char* reason;
  };
  const Case cases[] = {
      // Wide enough that the cell count no longer fits an int.
      {"a box far along x", FloorAnd({1e9f, 0, 0}, {1, 1, 1}), "the area to bake is too large"},
      {"boxes far apart both ways", FloorAnd({-3e8f, 0, 3e8f}, {1, 1, 1}), "the area to bake is too large"},
      // Inside int range, but far more tiles than a map has.
      {"a box 2 km off", FloorAnd({2000, 0, 2000}, {1, 1, 1}), "the area to bake is too large"},
      {"a corner that is not a number", FloorAnd({kNaN, 0, 0}, {1, 1, 1}), "not a finite number"},
  };
  for (const Case& c : cases) {
    NavMeshData data;
    const std::string err = data.Build(c.input, NavBuildSettings{});
    EXPECT_NE(err.find(c.reason), std::string::npos) << c.name << ": " << err;
    EXPECT_EQ(data.Mesh(), nullptr) << c.name;
  }
  NavMeshData far;
  EXPECT_NE(far.Build(FloorAnd({1e9f, 0, 0}, {1, 1, 1}), NavBuildSettings{}).find("spans 1e+09"), std::string::npos);

  // A map-sized area still bakes.
  NavMeshData ok;
  EXPECT_EQ(ok.Build(FloorAnd({40, 0, 40}, {1, 1, 1}), NavBuildSettings{}), "");
  EXPECT_GT(ok.PolygonCount(), 0);
}
