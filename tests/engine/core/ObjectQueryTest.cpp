/*
 * Checks which objects and components the lookups return: by name or path, by component type up
 * and down the tree, by tag, and the table of layer names. The fixture builds one small tree with
 * two marked branches, and the tests then hide, restore or destroy part of it to see what drops
 * out of the results.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"

using namespace engine;

namespace {

struct Marker : Component {
  std::string id;
};

// Root/Panel/TextGold with a second branch Root/Other; the marker sits on TextGold and on Other.
class ObjectQueryTest : public ::testing::Test {
 protected:
  ObjectQueryTest() {
    root = GameObject::Create("Root");
    panel = GameObject::Create("Panel", &root->GetTransform());
    gold = GameObject::Create("TextGold", &panel->GetTransform());
    other = GameObject::Create("Other", &root->GetTransform());
    gold->AddComponent<Marker>()->id = "gold";
    other->AddComponent<Marker>()->id = "other";
  }
  // Keeps the order of the query's result, so comparing the lists also checks the order of the
  // walk.
  static std::vector<std::string> Ids(const std::vector<Marker*>& markers) {
    std::vector<std::string> out;
    for (Marker* m : markers) out.push_back(m->id);
    return out;
  }
  // Members are built before the constructor body runs, so the engine is there when the objects
  // are created. The test framework makes a new fixture for each test, so changes to the tree do
  // not carry over.
  Engine engine;
  GameObject* root = nullptr;
  GameObject* panel = nullptr;
  GameObject* gold = nullptr;
  GameObject* other = nullptr;
};

}  // namespace

TEST_F(ObjectQueryTest, FindByNameOrPathSeesActiveObjectsOnly) {
  struct Case {
    const char* query;
    const char* found;  // name of the object found, "" for none
  };
  // A bare name matches at any depth, but a path must start at a root and name each level:
  // "Panel/TextGold" starts too low and "Root/TextGold" skips Panel.
  const Case cases[] = {
      {"TextGold", "TextGold"},
      {"Root/Panel/TextGold", "TextGold"},
      {"Root", "Root"},
      {"Root/Other", "Other"},
      {"Panel/TextGold", ""},
      {"Root/TextGold", ""},
      {"Root/Panel/TextGold/Deeper", ""},
      {"NoSuchObject", ""},
  };
  for (bool panelActive : {true, false}) {
    panel->SetActive(panelActive);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.query << (panelActive ? "" : " with the panel inactive"));
      std::string expected = c.found;
      // Only TextGold lies under the panel, so only rows that expect it change. Root and Other
      // must still be found.
      if (!panelActive && expected == "TextGold") expected.clear();
      GameObject* got = GameObject::Find(c.query);
      EXPECT_EQ(got ? got->Name() : std::string(), expected);
    }
  }
  // A transform's own path lookup reaches inactive children: templates wire references to hidden widgets.
  EXPECT_EQ(root->GetTransform().Find("Panel/TextGold"), &gold->GetTransform());
  EXPECT_EQ(root->GetTransform().Find("Panel/Nope"), nullptr);
}

TEST_F(ObjectQueryTest, ComponentsInChildrenSkipInactiveBranchesUnlessAsked) {
  EXPECT_EQ(root->GetComponentInChildren<Marker>()->id, "gold");  // depth first
  EXPECT_EQ(Ids(root->GetComponentsInChildren<Marker>()), (std::vector<std::string>{"gold", "other"}));
  // The upward search starts at the object itself, so gold finds its own marker. Panel finds none,
  // as neither it nor Root has one and the marker below it does not count.
  EXPECT_EQ(gold->GetComponentInParent<Marker>()->id, "gold");
  EXPECT_EQ(panel->GetComponentInParent<Marker>(), nullptr);

  panel->SetActive(false);
  // With the gold branch hidden the walk goes on to the next branch instead of giving up.
  EXPECT_EQ(root->GetComponentInChildren<Marker>()->id, "other");
  EXPECT_EQ(Ids(root->GetComponentsInChildren<Marker>()), (std::vector<std::string>{"other"}));
  EXPECT_EQ(panel->GetComponentInChildren<Marker>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Marker>(true)->id, "gold");
  EXPECT_EQ(Ids(root->GetComponentsInChildren<Marker>(true)), (std::vector<std::string>{"gold", "other"}));
  EXPECT_EQ(panel->GetComponentInChildren<Marker>(true)->id, "gold");

  panel->SetActive(true);
  // Removes the component only. Gold itself stays active, so the search passes it over for lack of
  // a marker.
  Destroy(gold->GetComponent<Marker>());
  engine.Frame();
  EXPECT_EQ(root->GetComponentInChildren<Marker>()->id, "other");
}

TEST_F(ObjectQueryTest, TagsAndNamedLayers) {
  gold->SetTag("Player");
  EXPECT_TRUE(gold->CompareTag("Player"));
  EXPECT_TRUE(root->CompareTag("Untagged"));
  EXPECT_EQ(GameObject::FindWithTag("Player"), gold);
  panel->SetActive(false);
  EXPECT_EQ(GameObject::FindWithTag("Player"), nullptr);
  // The panel is shown again first, so the null after Destroy can only come from the mark on gold.
  // No frame runs in between: a marked object is hidden from the tag search at once.
  panel->SetActive(true);
  Destroy(gold);
  EXPECT_EQ(GameObject::FindWithTag("Player"), nullptr);

  LayerMask::SetLayerName(8, "Monster");
  LayerMask::SetLayerName(31, "Last");
  EXPECT_EQ(LayerMask::NameToLayer("Monster"), 8);
  EXPECT_EQ(LayerMask::NameToLayer("Last"), 31);
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  EXPECT_EQ(LayerMask::NameToLayer(""), -1);  // unnamed layers are not found by the empty name
  EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
  EXPECT_EQ(LayerMask::LayerToName(8), "Monster");
  // Layers run from 0 to 31, one for each bit of the mask, so 32 is out of range and gives an
  // empty name.
  EXPECT_EQ(LayerMask::LayerToName(32), "");
  // The unknown name adds no bit, so its -1 must not reach the shift.
  EXPECT_EQ(LayerMask::GetMask({"Monster", "Last", "Nope"}), (1u << 8) | (1u << 31));
  other->SetLayer(31);
  EXPECT_EQ(other->Layer(), 31);
}
