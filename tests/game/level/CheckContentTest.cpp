/*
 * Runs the content check over the shipped content and over small hand-made content folders, each
 * with particular faults planted in it. The hand-made folders pair the shipped configuration with
 * one or two scenes, so the check also reports the many maps they lack. For that reason these
 * tests look for single problem lines by file, object and reason instead of expecting an exact
 * list. Beside the faults stand correct objects that must not be named. The navigation tests also
 * depend on the check being able to bake a mesh from the map's box colliders.
 */
#include "game/app/CheckContent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "LevelTestSupport.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ContentLimits.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "game/data/ConfigCtl.h"

namespace tolvek {
namespace {

// Used as the failure message, so that a failed expectation prints every problem found.
std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

// Both texts must occur in the same line, in either order. A file name in one problem and a reason
// in another do not count as a match.
bool Has(const std::vector<std::string>& lines, const std::string& a, const std::string& b = "") {
  for (const auto& l : lines) {
    if (l.find(a) != std::string::npos && l.find(b) != std::string::npos) return true;
  }
  return false;
}

TEST(CheckContentTest, TheShippedMapsAgreeWithTheShippedConfiguration) {
  leveltest::QuietLog log;
  ContentCheckResult r = CheckContent(std::string(TOLVEK_SOURCE_DIR) + "/content");
  EXPECT_TRUE(r.Ok()) << Joined(r.Problems);
  int rows = 0;
  // Levels count from 1 up to and including the maximum. The lookup is dereferenced directly, so
  // every level in that range must have rows. The configuration read here is the one CheckContent
  // loaded, so the check has to run first.
  for (int32_t level = 1; level <= ConfigCtl::Instance().GetMaxLevelIndex(); ++level) {
    rows += static_cast<int>(ConfigCtl::Instance().FindLevelConfigs(level)->size());
  }
  // Without this, an empty configuration would pass the two equalities below as 0 == 0.
  EXPECT_GT(rows, 0);
  EXPECT_EQ(r.SubLevels, rows);
  EXPECT_EQ(r.ScenesLoaded, 2 * rows) << "a map and its style scene for every sub-level";
  EXPECT_TRUE(r.NavChecked) << "every map's mesh must be baked and queried: " << r.NavNote;
}

// The shipped configuration with one hand-made map for sub-level 101, broken in the ways the check exists for.
TEST(CheckContentTest, ABrokenMapIsReportedByFileObjectAndReason) {
  leveltest::QuietLog log;
  leveltest::TempContent content("broken");
  // The real configuration is needed because the expected problems rest on its ids: which monsters
  // and chest rewards belong to map 101.
  content.Write("config/c_base.json", leveltest::ReadSourceFile("content/config/c_base.json"));
  content.Write("config/manifest.json", R"([{"key": "c_base", "kind": "json", "path": "c_base.json"}])");
  content.Write("scenes/manifest.json", R"([{"key": "map_1_1", "kind": "scene", "path": "map_1_1.json"}])");
  // Monster 2 has a valid id but a patrol point that refers to a missing object, 7 is a number the
  // map does not know, and guard is no number at all. Chest 1 has a reward and chest 5 has none.
  // The map also lacks a GameplayCtl, a portal and a boss, and Sketch uses a type without code.
  content.Write("scenes/map_1_1.json", R"({"objects": [
    {"name": "Player", "tag": "Player", "components": [{"type": "GamePlayerCtl"}]},
    {"name": "Monsters", "children": [
      {"name": "2", "components": [{"type": "GameMonsterCtl", "fields": {"Partols": [
        {"PartolType": 0, "Point": {"Point": {"ref": "Waypoints/nowhere"}}}]}}]},
      {"name": "7", "components": [{"type": "GameMonsterCtl"}]},
      {"name": "guard", "components": [{"type": "GameMonsterCtl"}]}]},
    {"name": "Props", "children": [
      {"name": "1", "components": [{"type": "GameEnvChest"}]},
      {"name": "5", "components": [{"type": "GameEnvChest"}]},
      {"name": "Sketch", "components": [{"type": "GameNotYetBuilt"}]}]}]})");
  // Every type of the shipped game has its code now; a type registered only as data stands for the next one.
  engine::ComponentRegistry::Global().RegisterRaw("GameNotYetBuilt");

  std::ostringstream out;
  std::ostringstream err;
  // The command form returns 1 when there are problems, writes them to err and lists the raw types
  // on out. The call after it repeats the check to get the problems as separate lines.
  EXPECT_EQ(RunCheckContent(content.Path(), out, err), 1);
  ContentCheckResult r = CheckContent(content.Path());
  const auto& p = r.Problems;
  const std::string file = "scenes/map_1_1.json";
  EXPECT_TRUE(Has(p, file + ": object \"Monsters/7\"", "7 is not a monster id of map 101")) << Joined(p);
  EXPECT_TRUE(Has(p, file + ": object \"Monsters/guard\"", "not a number")) << Joined(p);
  EXPECT_TRUE(Has(p, file + ": object \"Monsters/2\"", "\"Waypoints/nowhere\", which is not an object")) << Joined(p);
  EXPECT_TRUE(Has(p, file + ": object \"Props/5\"", "chest 5 has no prop reward for map 101")) << Joined(p);
  EXPECT_FALSE(Has(p, "\"Props/1\"")) << "chest 1 of map 101 has a reward";
  // Object 2 does have a problem, its patrol point, so the second text is needed to rule out just
  // a complaint about its id.
  EXPECT_FALSE(Has(p, "\"Monsters/2\"", "monster id")) << "monster 2 belongs to map 101";
  EXPECT_TRUE(Has(p, file, "exactly one GameplayCtl")) << Joined(p);
  EXPECT_TRUE(Has(p, file, "neither a portal nor a boss")) << Joined(p);
  // The scene manifest holds map_1_1 alone. Sub-level 101 therefore finds its map but not the
  // style scene, whose key adds _a, while sub-level 102 already fails at its map.
  EXPECT_TRUE(Has(p, "guanqia: id 101", "no style scene \"map_1_1_a\"")) << Joined(p);
  EXPECT_TRUE(Has(p, "guanqia: id 102", "no scene with the map key \"map_1_2\"")) << Joined(p);
  EXPECT_NE(err.str().find("problems in"), std::string::npos);
  EXPECT_NE(out.str().find("still raw"), std::string::npos) << "the check lists the types that are still raw";
  EXPECT_NE(out.str().find("GameNotYetBuilt"), std::string::npos);
}

// An object tree `levels` deep, each object named "n".
std::string Nested(int levels) {
  std::string text;
  // All openings come first and then as many closings, so the text is built without recursion at
  // any depth. Nested(2) gives an object n whose only child is an n with an empty child list.
  for (int i = 0; i < levels; ++i) text += R"({"name": "n", "children": [)";
  for (int i = 0; i < levels; ++i) text += "]}";
  return text;
}

// Far deeper than any stack takes by recursion, in a map and in a template that no map uses; the game's loader stops
// at the same depth as the check.
TEST(CheckContentTest, TreesNestedPastTheLoadersLimitAreProblemsNotCrashes) {
  leveltest::QuietLog log;
  leveltest::TempContent content("deep");
  content.Write("config/c_base.json", leveltest::ReadSourceFile("content/config/c_base.json"));
  content.Write("config/manifest.json", R"([{"key": "c_base", "kind": "json", "path": "c_base.json"}])");
  content.Write("scenes/manifest.json", R"([{"key": "map_1_1", "kind": "scene", "path": "map_1_1.json"},
    {"key": "p_deep", "kind": "template", "path": "deep.json"},
    {"key": "p_limit", "kind": "template", "path": "limit.json"}])");
  // The same depth is tried in a scene, where the tree sits in the object list, and in a template,
  // where it is the single root.
  content.Write("scenes/map_1_1.json", R"({"objects": [)" + Nested(30000) + "]}");
  content.Write("scenes/deep.json", R"({"root": )" + Nested(30000) + "}");
  // Roots are depth 0, so the limit allows one more level than its number.
  content.Write("scenes/limit.json", R"({"root": )" + Nested(engine::C_MAX_OBJECT_DEPTH + 1) + "}");

  ContentCheckResult r = CheckContent(content.Path());
  // The first n is the root at depth 0 and each further one goes a level down, so the path ends at
  // the deepest object still allowed. The problem names this object, whose children are too deep,
  // and not the first child beyond the limit.
  std::string limitPath = "n";
  for (int i = 0; i < engine::C_MAX_OBJECT_DEPTH; ++i) limitPath += "/n";
  // The number is written out here while the path above follows the constant, so the two have to
  // agree.
  const std::string tooDeep = "\": objects nested deeper than 64 levels";
  // Compares the whole line and wants it exactly once: the thousands of objects below the limit
  // must not each add a problem.
  EXPECT_EQ(
      std::count_if(r.Problems.begin(), r.Problems.end(),
                    [&](const std::string& p) { return p == "scenes/map_1_1.json: object \"" + limitPath + tooDeep; }),
      1)
      << Joined(r.Problems);
  EXPECT_TRUE(Has(r.Problems, "scenes/deep.json: object \"" + limitPath + tooDeep)) << Joined(r.Problems);
  // This tree reaches exactly the depth of the limit path and no further, so it must pass.
  EXPECT_FALSE(Has(r.Problems, "scenes/limit.json")) << Joined(r.Problems);

  // The game refuses the same map, naming the same object.
  engine::Engine engine(engine::EngineConfig{1, content.Path(), content.Path() + "/data", 1.f / 60});
  // The load is only requested here. The frame that follows carries it out, so the result can be
  // read only after that.
  auto op = engine.Scenes().LoadSceneAsync("map_1_1", engine::LoadSceneMode::Single);
  engine.Frame();
  ASSERT_TRUE(op->Failed());
  // The loader's error equals the check's problem line word for word, so a change to the text on
  // one side has to be made on the other.
  EXPECT_EQ(op->Error(), "scenes/map_1_1.json: object \"" + limitPath + tooDeep);
  // The game accepts the tree at the limit too, so loader and check agree on both sides of the
  // boundary.
  EXPECT_NE(engine.Assets().Instantiate("p_limit"), nullptr);
}

// A 10 x 10 room cut in two by a wall: the portal lies beyond it, monster 1 stands inside a pillar.
TEST(CheckContentTest, NavigationNamesThePointOffTheMeshAndTheExitThatCannotBeReached) {
  leveltest::QuietLog log;
  leveltest::TempContent content("nav");
  content.Write("config/c_base.json", leveltest::ReadSourceFile("content/config/c_base.json"));
  content.Write("config/manifest.json", R"([{"key": "c_base", "kind": "json", "path": "c_base.json"}])");
  content.Write("scenes/manifest.json", R"([{"key": "map_1_1", "kind": "scene", "path": "map_1_1.json"}])");
  // The floor's top is at y 0 (-0.1 + 0.05 + half of 0.1), and the room spans -5 to 5 in x and z.
  // The wall fills the full width from z -0.25 to 0.25, with the player at z -3 and the portal at
  // z 3. The pillar covers x 2 to 4 and z -4 to -2 and is 2 high, so monster 1 at (3, 0, -3) is
  // enclosed by it, while monster 2 stands on open floor.
  content.Write("scenes/map_1_1.json", R"({"objects": [
    {"name": "NavMeshSurface", "components": [{"type": "NavMeshSurface", "fields": {"agentRadius": 0.4}}],
     "children": [
      {"name": "Floor", "position": [0, -0.1, 0],
       "components": [{"type": "BoxCollider", "fields": {"center": [0, 0.05, 0], "size": [10, 0.1, 10]}}]},
      {"name": "Wall", "components": [{"type": "BoxCollider", "fields": {"center": [0, 1, 0], "size": [10, 2, 0.5]}}]},
      {"name": "Pillar", "position": [3, 0, -3],
       "components": [{"type": "BoxCollider", "fields": {"center": [0, 1, 0], "size": [2, 2, 2]}}]}]},
    {"name": "GameplayCtl", "components": [{"type": "GameplayCtl"}]},
    {"name": "Player", "tag": "Player", "position": [-3, 0, -3], "components": [{"type": "GamePlayerCtl"}]},
    {"name": "Monsters", "children": [
      {"name": "1", "position": [3, 0, -3], "components": [{"type": "GameMonsterCtl"}]},
      {"name": "2", "position": [-2, 0, -2], "components": [{"type": "GameMonsterCtl"}]}]},
    {"name": "Portal", "position": [0, 0, 3], "components": [{"type": "GamePortal"}]}]})");
  ContentCheckResult r = CheckContent(content.Path());
  // When a type the bake needs is still raw there is no mesh to judge, and the test is skipped.
  // Any other reason for a missing mesh falls through and fails the expectations below.
  if (!r.NavChecked && r.NavNote.find("raw") != std::string::npos) GTEST_SKIP() << r.NavNote;
  const auto& p = r.Problems;
  EXPECT_TRUE(Has(p, "scenes/map_1_1.json: object \"Monsters/1\"", "is not on the navigation mesh")) << Joined(p);
  EXPECT_FALSE(Has(p, "\"Monsters/2\"")) << Joined(p);
  EXPECT_FALSE(Has(p, "\"Player\"")) << Joined(p);
  // The portal itself stands on the mesh; what is wrong is that no path leads there. Points are
  // printed with two decimals.
  EXPECT_TRUE(
      Has(p, "scenes/map_1_1.json: the portal at (0.00, 0.00, 3.00)", "cannot be reached from the player's start"))
      << Joined(p);
}

// Sub-level 102 is a Skill sub-level: its map must hold a shrine, and the shrine must stand where the player can
// touch it.
TEST(CheckContentTest, ASkillSubLevelNeedsAShrineOnTheMesh) {
  // A null expected text means that no problem of this map may mention a shrine.
  struct Case {
    const char* shrine;  // the shrine object, or empty
    const char* expected;
  };
  // Three cases: no shrine, one on the floor, and one at the same spot but 3 units up. The floor's
  // top is at y 0, so the last has no mesh near its height.
  const Case cases[] = {
      {"", "a Skill sub-level needs a skill shrine"},
      {R"(,{"name": "Shrine", "position": [3, 0, 3], "components": [{"type": "GameSkillPoint"}]})", nullptr},
      {R"(,{"name": "Shrine", "position": [3, 3, 3], "components": [{"type": "GameSkillPoint"}]})",
       "object \"Shrine\": the skill shrine at (3.00, 3.00, 3.00) is not on the navigation mesh"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shrine);
    leveltest::QuietLog log;
    // Made anew for each case, so no file of the case before can affect the result.
    leveltest::TempContent content("shrine");
    content.Write("config/c_base.json", leveltest::ReadSourceFile("content/config/c_base.json"));
    content.Write("config/manifest.json", R"([{"key": "c_base", "kind": "json", "path": "c_base.json"}])");
    content.Write("scenes/manifest.json", R"([{"key": "map_1_2", "kind": "scene", "path": "map_1_2.json"}])");
    // The shrine text is added right after the last object of the list, which is why each one
    // begins with a comma.
    content.Write("scenes/map_1_2.json", std::string(R"({"objects": [
      {"name": "NavMeshSurface", "components": [{"type": "NavMeshSurface"}], "children": [
        {"name": "Floor", "components": [{"type": "BoxCollider", "fields": {"center": [0, -0.05, 0],
                                                                              "size": [10, 0.1, 10]}}]}]},
      {"name": "GameplayCtl", "components": [{"type": "GameplayCtl"}]},
      {"name": "Player", "tag": "Player", "position": [-3, 0, -3], "components": [{"type": "GamePlayerCtl"}]},
      {"name": "Portal", "position": [0, 0, 3], "components": [{"type": "GamePortal"}]})") +
                                             c.shrine + "]}");
    ContentCheckResult r = CheckContent(content.Path());
    const std::string file = "scenes/map_1_2.json";
    if (c.expected) {
      EXPECT_TRUE(Has(r.Problems, file + ": ", c.expected)) << Joined(r.Problems);
    } else {
      EXPECT_FALSE(Has(r.Problems, file, "shrine")) << Joined(r.Problems);
    }
    // Holds in all three cases: the room is open, so the portal can be reached, and a bad shrine
    // must not cause a complaint about it.
    EXPECT_FALSE(Has(r.Problems, file, "the portal")) << Joined(r.Problems);
  }
}

// A 10 x 10 room cut in two by a wall: the player starts in the south half, the portal, a chest and a pickup lie in
// the north half, and a closed pen in the south holds a second chest. A jump pad into the north half opens it up;
// the pen stays shut either way; a pad in the north half, out of reach itself, opens nothing.
TEST(CheckContentTest, EverythingThePlayerWalksIntoMustBeReachableOnFootOrByAPad) {
  struct Case {
    const char* what;
    const char* pads;
    bool northReached;
  };
  // Both pads refer to a separate landing object. PadN throws from the north half to the south, so
  // it would help only a player who is already north. PadS stands on the player's own start and
  // lands at z 3, beyond the wall.
  const Case cases[] = {
      {"no pad", "", false},
      {"a pad in the north half, thrown from only once there",
       R"(,{"name": "PadN", "position": [-3, 0, 3], "components": [{"type": "GameJumpPoint",
           "fields": {"_jumpPoint": {"ref": "LandS"}}}]}, {"name": "LandS", "position": [-1, 0, -3]})",
       false},
      {"a pad in the south half throws north",
       R"(,{"name": "PadS", "position": [-3, 0, -3], "components": [{"type": "GameJumpPoint",
           "fields": {"_jumpPoint": {"ref": "LandN"}}}]}, {"name": "LandN", "position": [-3, 0, 3]})",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    leveltest::QuietLog log;
    leveltest::TempContent content("reach");
    content.Write("config/c_base.json", leveltest::ReadSourceFile("content/config/c_base.json"));
    content.Write("config/manifest.json", R"([{"key": "c_base", "kind": "json", "path": "c_base.json"}])");
    content.Write("scenes/manifest.json", R"([{"key": "map_1_1", "kind": "scene", "path": "map_1_1.json"}])");
    // PenW covers x 1.75 to 2.25 and z -5.25 to -1.75; PenN covers x 1.75 to 5.25 and z -2.15 to
    // -1.65. They overlap at the corner and run past the floor's edge at 5, so the pen has no gap.
    // Its inside is still wide enough, after the agent radius of 0.4 is taken off each side, to
    // have mesh under chest 2. Moving or shrinking either wall can open a way in.
    content.Write("scenes/map_1_1.json", std::string(R"({"objects": [
      {"name": "NavMeshSurface", "components": [{"type": "NavMeshSurface", "fields": {"agentRadius": 0.4}}],
       "children": [
        {"name": "Floor", "position": [0, -0.1, 0],
         "components": [{"type": "BoxCollider", "fields": {"center": [0, 0.05, 0], "size": [10, 0.1, 10]}}]},
        {"name": "Wall", "components": [{"type": "BoxCollider", "fields": {"center": [0, 1, 0], "size": [10, 2, 0.5]}}]},
        {"name": "PenW", "position": [2, 0, -3.5],
         "components": [{"type": "BoxCollider", "fields": {"center": [0, 1, 0], "size": [0.5, 2, 3.5]}}]},
        {"name": "PenN", "position": [3.5, 0, -1.9],
         "components": [{"type": "BoxCollider", "fields": {"center": [0, 1, 0], "size": [3.5, 2, 0.5]}}]}]},
      {"name": "GameplayCtl", "components": [{"type": "GameplayCtl"}]},
      {"name": "Player", "tag": "Player", "position": [-3, 0, -3], "components": [{"type": "GamePlayerCtl"}]},
      {"name": "Props", "children": [
        {"name": "Portal", "position": [3, 0, 3], "components": [{"type": "GamePortal"}]},
        {"name": "1", "position": [0, 0, 3], "components": [{"type": "GameEnvChest"}]},
        {"name": "2", "position": [3.5, 0, -3.5], "components": [{"type": "GameEnvChest"}]},
        {"name": "Pickup", "position": [-1, 0, 3], "components": [{"type": "GameEnvBuff"}]}]})") +
                                             c.pads + "]}");
    ContentCheckResult r = CheckContent(content.Path());
    // The skip leaves the whole test, not just this round of the loop.
    if (!r.NavChecked && r.NavNote.find("raw") != std::string::npos) GTEST_SKIP() << r.NavNote;
    const std::string file = "scenes/map_1_1.json: ";
    const auto& p = r.Problems;
    // The portal, chest 1 and the pickup share the north half, so they are reported together when
    // no usable pad leads there and must all be absent from the problems when one does.
    EXPECT_EQ(Has(p, file + "the portal at (3.00, 0.00, 3.00) cannot be reached"), !c.northReached) << Joined(p);
    EXPECT_EQ(Has(p, file + "object \"Props/1\": chest 1 at (0.00, 0.00, 3.00) cannot be reached"), !c.northReached)
        << Joined(p);
    EXPECT_EQ(Has(p, file + "object \"Props/Pickup\": the pickup", "cannot be reached"), !c.northReached) << Joined(p);
    // Expected in every case, since no pad lands inside the pen.
    EXPECT_TRUE(Has(p, file + "object \"Props/2\": chest 2 at (3.50, 0.00, -3.50) cannot be reached")) << Joined(p);
    // True in the second case alone: the first has no pad, and the third has PadS instead of PadN.
    EXPECT_EQ(Has(p, file + "object \"PadN\": the jump pad", "cannot be reached"), c.pads[0] != '\0' && !c.northReached)
        << Joined(p);
    EXPECT_FALSE(Has(p, "object \"PadS\"")) << Joined(p);
    // Each object stands on some piece of the mesh. Being cut off must be reported as out of reach
    // and not be confused with standing off the mesh.
    EXPECT_FALSE(Has(p, "not on the navigation mesh")) << Joined(p);
  }
}

TEST(CheckContentTest, AStyleSceneThatCarriesGameplayIsRejected) {
  leveltest::QuietLog log;
  leveltest::TempContent content("style");
  content.Write("config/c_base.json", leveltest::ReadSourceFile("content/config/c_base.json"));
  content.Write("config/manifest.json", R"([{"key": "c_base", "kind": "json", "path": "c_base.json"}])");
  // The key is the one sub-level 101 wants for its style scene. Its map is absent here, yet the
  // style scene must still be checked. Problems name the file by its path, style.json, and not by
  // the key.
  content.Write("scenes/manifest.json", R"([{"key": "map_1_1_a", "kind": "scene", "path": "style.json"}])");
  // Rock and Glow have the same collider except that Glow is a trigger. A solid box would change
  // where the player can walk, which is for the map to decide.
  content.Write("scenes/style.json", R"({"objects": [
    {"name": "Rock", "components": [{"type": "BoxCollider", "fields": {"size": [1, 1, 1]}}]},
    {"name": "Glow", "components": [{"type": "BoxCollider", "fields": {"size": [1, 1, 1], "isTrigger": true}}]},
    {"name": "Door", "components": [{"type": "GamePortal"}]}]})");
  ContentCheckResult r = CheckContent(content.Path());
  EXPECT_TRUE(Has(r.Problems, "scenes/style.json: object \"Rock\"", "BoxCollider belongs in the map"))
      << Joined(r.Problems);
  EXPECT_TRUE(Has(r.Problems, "scenes/style.json: object \"Door\"", "GamePortal belongs in the map"));
  // The trigger box is accepted, so the rule is about solid colliders and not about the component
  // type as such.
  EXPECT_FALSE(Has(r.Problems, "\"Glow\""));
}

}  // namespace
}  // namespace tolvek
