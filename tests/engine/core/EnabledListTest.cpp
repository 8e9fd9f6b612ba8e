/*
 * Checks that the engine's per-class list of enabled components agrees with a search by type, in
 * creation order, as components are switched, and objects are activated, moved, destroyed or built
 * as a tree. Components carry ids so that the expected contents can be written as strings; one
 * helper reads the list, the other does the search, and the tests compare the two.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

using namespace engine;

namespace {

// A listing class, as a drawer's renderers are; `turnOff` makes its OnEnable switch it straight back off.
struct Listed : Component {
  // Its address is the key, not its value: OtherListed has its own static and so a different key,
  // though both hold 0.
  static constexpr char kEnabledList = 0;
  const void* EnabledListKey() const override { return &kEnabledList; }
  std::string id;
  bool turnOff = false;
  void OnEnable() override {
    if (turnOff) SetEnabled(false);
  }
};
// Another listing class: its list is its own.
struct OtherListed : Component {
  static constexpr char kEnabledList = 0;
  const void* EnabledListKey() const override { return &kEnabledList; }
};

std::vector<std::string> Ids(Engine& e) {
  std::vector<std::string> out;
  for (Listed* l : e.Enabled<Listed>()) out.push_back(l->id);
  return out;
}

// What a walk over every component finds: the list must agree with it, in the same order.
std::vector<std::string> IdsByWalk(Engine& e) {
  std::vector<std::string> out;
  for (Listed* l : e.FindObjectsOfType<Listed>()) out.push_back(l->id);
  return out;
}

Listed* Add(GameObject* go, std::string id) {
  auto* l = go->AddComponent<Listed>();
  l->id = std::move(id);
  return l;
}

}  // namespace

TEST(EnabledListTest, ListsTheEnabledInCreationOrderThroughEveryChange) {
  Engine e;
  GameObject* root = GameObject::Create("root");
  // b and d sit on child while c is created between them, so creation order (a, b, c, d) differs
  // from hierarchy order (a, b, d, c).
  GameObject* child = GameObject::Create("child", &root->GetTransform());
  GameObject* other = GameObject::Create("other");
  Listed* a = Add(root, "a");
  Listed* b = Add(child, "b");
  Listed* c = Add(other, "c");
  Listed* d = Add(child, "d");
  other->AddComponent<OtherListed>();

  struct Step {
    const char* name;
    std::function<void()> change;
    std::vector<std::string> want;
  };
  // The steps run in turn on the same objects, so each expected list depends on the changes made
  // before it.
  const std::vector<Step> steps = {
      {"created", [] {}, {"a", "b", "c", "d"}},
      {"one disabled", [&] { b->SetEnabled(false); }, {"a", "c", "d"}},
      {"enabled again keeps its place", [&] { b->SetEnabled(true); }, {"a", "b", "c", "d"}},
      {"parent deactivated", [&] { root->SetActive(false); }, {"c"}},
      {"disabled while its object is inactive", [&] { d->SetEnabled(false); }, {"c"}},
      {"parent reactivated", [&] { root->SetActive(true); }, {"a", "b", "c"}},
      {"moved under an inactive parent",
       [&] {
         // child leaves the active root for an inactive parent and takes b along; c goes quiet
         // with other, and d is still switched off from before, which leaves a.
         other->SetActive(false);
         child->GetTransform().SetParent(&other->GetTransform());
       },
       {"a"}},
      {"that parent woken",
       [&] {
         // Switching d on lists nothing by itself while its object sleeps; waking other then
         // brings back b, c and d in their old places.
         d->SetEnabled(true);
         other->SetActive(true);
       },
       {"a", "b", "c", "d"}},
      {"component destroyed",
       [&] {
         Destroy(c);
         e.Frame();
       },
       {"a", "b", "d"}},
      {"object destroyed with its child",
       [&] {
         // child was moved under other earlier, so b and d go with it.
         Destroy(other);
         e.Frame();
       },
       {"a"}},
  };
  for (const Step& s : steps) {
    s.change();
    EXPECT_EQ(Ids(e), s.want) << s.name;
    EXPECT_EQ(Ids(e), IdsByWalk(e)) << s.name;
  }
  EXPECT_EQ(e.Enabled<OtherListed>().size(), 0u);  // went with `other`
  EXPECT_EQ(a->IsActiveAndEnabled(), true);
}

TEST(EnabledListTest, AHookThatTurnsItBackLeavesItUnlisted) {
  Engine e;
  GameObject* go = GameObject::Create("go");
  // Inactive while being set up, so that turnOff is in place before OnEnable first runs.
  go->SetActive(false);
  Listed* l = Add(go, "x");
  l->turnOff = true;
  go->SetActive(true);
  EXPECT_FALSE(l->Enabled());
  EXPECT_TRUE(e.Enabled<Listed>().empty());
  l->turnOff = false;
  l->SetEnabled(true);
  EXPECT_EQ(Ids(e), std::vector<std::string>{"x"});
}

TEST(EnabledListTest, ATreeBeingBuiltIsListedOnceItWakes) {
  Engine e;
  e.BeginBuild();
  GameObject* root = GameObject::Create("root");
  // The deeper component is created first, so a list filled in parent-first waking order would
  // read early, late.
  Add(GameObject::Create("child", &root->GetTransform()), "late");
  Add(root, "early");
  EXPECT_TRUE(e.Enabled<Listed>().empty());
  e.EndBuild(root);
  // Creation order, not the order the build woke them in.
  EXPECT_EQ(Ids(e), (std::vector<std::string>{"late", "early"}));
  EXPECT_EQ(Ids(e), IdsByWalk(e));
}
