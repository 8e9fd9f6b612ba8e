/*
 * Runs the asset loader end to end: JSON files go into a temporary content folder, an Engine is
 * started on that folder, Frame completes the requested loads, and the test then inspects live
 * objects or error text. The components declared first exist so that the JSON has something to
 * fill; registering them by name ties the two together. The manifest is put in place before the
 * Engine is built, while a scene file can be written as late as just before its load. Covered are
 * scenes, nested templates, label loads, copies of live objects, and refusal of malformed input.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/AssetStore.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Offers a field of each kind the scenes set: numbers, a flag, text, a vector, a colour, a list,
// and references to an object or to its Transform.
struct Mover : Component {
  float Speed = 1.f;
  int Count = 0;
  bool Flag = false;
  std::string Label;
  Vec3 Offset;
  Color Tint;
  std::vector<Vec3> Points;
  Weak<GameObject> Target;
  Weak<Transform> Anchor;
  Weak<GameObject> Other;
  // These two are not registered, so JSON cannot set them. Awake stores what it sees here, which
  // lets a test tell fields filled before Awake from fields filled after it; -1 means Awake never
  // ran.
  float speedSeenInAwake = -1.f;
  GameObject* targetSeenInAwake = nullptr;
  void Awake() override {
    speedSeenInAwake = Speed;
    targetSeenInAwake = Target.Get();
  }
};

// Refers to another registered component. The JSON path names only an object, so the loader has to
// look for a Mover on it and refuses the scene when there is none.
struct Marker : Component {
  Weak<Mover> Link;
};

// A record inside a list, not a component: it is absent from the registry and describes its own
// keys through Fields.
struct PatrolStep {
  Weak<Transform> Target;
  float Wait = 0.f;
  static void Fields(RecordFields<PatrolStep>& f) {
    f.Field("target", &PatrolStep::Target).Field("wait", &PatrolStep::Wait);
  }
};

// Keeps references inside vectors, both directly and within records. Vector elements move when a
// list grows, so a loader that resolves references late must not hold on to element addresses from
// before a resize.
struct Patrol : Component {
  std::vector<Weak<GameObject>> Refs;
  std::vector<PatrolStep> Steps;
};

// Runs before each test of the fixture, so registering the same names again must be accepted. The
// strings are what JSON uses under "type" and "fields"; renaming a member leaves the JSON valid as
// long as its string stays.
void RegisterTestComponents() {
  auto& r = ComponentRegistry::Global();
  r.Register<Mover>("Mover")
      .Field("Speed", &Mover::Speed)
      .Field("Count", &Mover::Count)
      .Field("Flag", &Mover::Flag)
      .Field("Label", &Mover::Label)
      .Field("Offset", &Mover::Offset)
      .Field("Tint", &Mover::Tint)
      .Field("Points", &Mover::Points)
      .Field("Target", &Mover::Target)
      .Field("Anchor", &Mover::Anchor)
      .Field("Other", &Mover::Other);
  r.Register<Marker>("Marker").Field("Link", &Marker::Link);
  r.Register<Patrol>("Patrol").Field("Refs", &Patrol::Refs).Field("Steps", &Patrol::Steps);
}

// A content folder written for one test.
class ContentDir {
 public:
  // The process id keeps test processes that run side by side apart. Within one process the path
  // is the same for each instance, so two must not be alive at once. Leftovers under the same id
  // are cleared first.
  ContentDir() : _dir(fs::temp_directory_path() / ("tolvek_assets_" + std::to_string(::getpid()))) {
    fs::remove_all(_dir);
    fs::create_directories(_dir);
  }
  // The Engine is a local of the test body and is gone before the fixture is destroyed, so the
  // folder is not removed under a running engine.
  ~ContentDir() { fs::remove_all(_dir); }
  // Creates the parent folders because ofstream does not. An existing file is overwritten, which
  // is how tests swap the manifest. The temporary stream closes at the end of the statement, so
  // the text is on disk before an engine reads it.
  void Write(const std::string& rel, const std::string& text) {
    fs::create_directories((_dir / rel).parent_path());
    std::ofstream(_dir / rel) << text;
  }
  std::string Path() const { return _dir.string(); }

 private:
  fs::path _dir;
};

}  // namespace

// GoogleTest builds a new fixture object for each test, so files one test overwrites are back to
// this content for the next.
class ObjectLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestComponents();
    content.Write("manifest.json", R"([
      {"key": "level", "kind": "scene", "path": "level.json"},
      {"key": "p_enemy", "kind": "template", "path": "enemy.json", "labels": ["monster"]},
      {"key": "p_boss", "kind": "template", "path": "boss.json", "labels": ["monster"]},
      {"key": "c_text", "kind": "json", "path": "cfg.json"}
    ])");
    // The path "Eye" is looked up from the template's own root, so it means Enemy's child and not
    // an object of the scene.
    content.Write("enemy.json", R"({"root": {"name": "Enemy", "components": [
        {"type": "Mover", "fields": {"Speed": 2, "Target": {"ref": "Eye"}}}],
      "children": [{"name": "Eye", "position": [0, 1, 0]}]}})");
    // Boss states only what differs from p_enemy: the name and Count. Speed, Target and the Eye
    // child come from the base.
    content.Write("boss.json", R"({"root": {"name": "Boss", "template": "p_enemy",
      "components": [{"type": "Mover", "fields": {"Count": 7}}]}})");
    content.Write("cfg.json", R"({"a": 1})");
    // Player refers to Map/Portal, which is listed later, and Portal refers back to Player. The
    // forward reference can be resolved only once the later objects exist.
    content.Write("level.json", R"({"objects": [
      {"name": "Player", "tag": "Player", "position": [1, 2, 3], "components": [
        {"type": "Mover", "fields": {"Speed": 4.5, "Count": 3, "Flag": true, "Label": "hero", "Offset": [1, 0, 0],
          "Tint": "#ff000080", "Points": [[0,0,0],[1,0,1]], "Target": {"ref": "Map/Portal"},
          "Anchor": {"ref": "Map"}, "Other": {"ref": "Map/Portal"}}}]},
      {"name": "Map", "children": [{"name": "Portal", "active": false, "components": [
        {"type": "Marker", "fields": {"Link": {"ref": "Player"}}}]}]},
      {"name": "Boss1", "template": "p_boss", "position": [5, 0, 5]}
    ]})");
  }
  ContentDir content;
};

TEST_F(ObjectLoaderTest, SceneFieldsAndReferencesAreSetBeforeAwake) {
  Engine engine(EngineConfig{1, content.Path(), "data", 1.f / 60});
  auto op = engine.Scenes().LoadSceneAsync("level", LoadSceneMode::Single);
  // The load is only requested above; this one frame completes it.
  engine.Frame();
  ASSERT_TRUE(op->IsDone());
  ASSERT_FALSE(op->Failed()) << op->Error();
  GameObject* player = GameObject::Find("Player");
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->Tag(), "Player");
  EXPECT_EQ(player->GetTransform().Position(), (Vec3{1, 2, 3}));
  auto* m = player->GetComponent<Mover>();
  ASSERT_NE(m, nullptr);
  // Gives 4.5 only if Speed was filled before Awake ran; filled afterwards, it would read the
  // default 1.
  EXPECT_FLOAT_EQ(m->speedSeenInAwake, 4.5f);
  EXPECT_EQ(m->Count, 3);
  EXPECT_TRUE(m->Flag);
  EXPECT_EQ(m->Label, "hero");
  // The last two digits of "#ff000080" are the alpha: 0x80 is 128, so 128/255.
  EXPECT_NEAR(m->Tint.a, 128.f / 255.f, 1e-6f);
  ASSERT_EQ(m->Points.size(), 2u);
  EXPECT_EQ(m->Points[1], (Vec3{1, 0, 1}));
  ASSERT_NE(m->Target, nullptr);
  EXPECT_EQ(m->targetSeenInAwake, m->Target);  // a reference further down the file is resolved before Awake
  EXPECT_EQ(m->Target->Name(), "Portal");
  EXPECT_FALSE(m->Target->ActiveSelf());
  EXPECT_EQ(m->Anchor->GetGameObject().Name(), "Map");
  EXPECT_EQ(m->Other.Get(), m->Target);
  // Portal is inactive, yet its component's reference has been resolved too.
  EXPECT_EQ(m->Target->GetComponent<Marker>()->Link, m);

  // A scene object made from a template that derives from another template.
  GameObject* boss = GameObject::Find("Boss1");
  ASSERT_NE(boss, nullptr);
  auto* bm = boss->GetComponent<Mover>();
  // Speed 2 comes from p_enemy and Count 7 from p_boss; the scene entry sets neither.
  EXPECT_FLOAT_EQ(bm->Speed, 2.f);
  EXPECT_EQ(bm->Count, 7);
  ASSERT_NE(bm->Target, nullptr);
  EXPECT_EQ(bm->Target->Name(), "Eye");
  // A world position: Boss1 at (5, 0, 5) plus Eye's local (0, 1, 0). It shows that Target is the
  // Eye inside this instance.
  EXPECT_EQ(bm->Target->GetTransform().Position(), (Vec3{5, 1, 5}));
}

TEST_F(ObjectLoaderTest, TemplatesInstantiateUnderAParentAndLabelsLoadTogether) {
  Engine engine(EngineConfig{1, content.Path(), "data", 1.f / 60});
  GameObject* holder = GameObject::Create("Holder");
  // Unlike Load, Instantiate gives its result at once, without a frame in between and without
  // loading the template beforehand.
  GameObject* e1 = engine.Assets().Instantiate("p_enemy", &holder->GetTransform());
  GameObject* e2 = engine.Assets().Instantiate("p_enemy", &holder->GetTransform());
  ASSERT_TRUE(e1 && e2);
  EXPECT_NE(e1->GetComponent<Mover>()->Target, e2->GetComponent<Mover>()->Target);  // each copy points at its own
  EXPECT_EQ(holder->GetTransform().ChildCount(), 2);

  std::vector<std::string> seen;
  // The callback gets each matching asset in manifest order. It captures seen by reference, so
  // seen has to outlive the frame that completes the load.
  auto op = engine.Assets().LoadByLabel("monster", [&](const Asset& a) { seen.push_back(a.key); });
  EXPECT_FALSE(op->IsDone());
  engine.Frame();
  EXPECT_TRUE(op->IsDone());
  EXPECT_EQ(seen, (std::vector<std::string>{"p_enemy", "p_boss"}));

  auto text = engine.Assets().Load("c_text");
  // An unknown key still gives an operation to ask, not null; the failure is read from it after
  // the frame.
  auto missing = engine.Assets().Load("nope");
  engine.Frame();
  ASSERT_NE(text->Result(), nullptr);
  EXPECT_EQ(text->Result()->Json()["a"], 1);
  EXPECT_TRUE(missing->Failed());
}

TEST_F(ObjectLoaderTest, EveryMalformedEntryNamesItsPlaceAndLeavesNothingBehind) {
  // Pairs a faulty scene with a fragment its error must contain, so wording around the fragment
  // can change freely.
  struct Case {
    const char* doc;
    const char* expected;
  };
  // Misspellings such as "Sped" and "positon" are deliberate: an unknown key is an error and is
  // not skipped. Nested objects are named by path, so child B of A is "A/B". 1e999 is too large
  // for a double, which makes the whole document invalid JSON.
  const Case cases[] = {
      {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})", "object \"A\": unknown component type"},
      {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [
          {"type": "Mover", "fields": {"Speed": "fast"}}]}]}]})",
       "object \"A/B\": component Mover: field \"Speed\": expected a number"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Mover", "fields": {"Sped": 1}}]}]})",
       "component Mover: field \"Sped\": no such field"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Mover", "fields": {"Target": {"ref": "Z"}}}]}]})",
       "component Mover: field \"Target\": no object at \"Z\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "Marker", "fields": {"Link": {"ref": "A"}}}]}]})",
       "field \"Link\": the object at \"A\" has no component"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Mover", "fields": {"Offset": [1, 2]}}]}]})",
       "field \"Offset\": expected an array of 3 numbers"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Mover", "fields": {"Count": 1.5}}]}]})",
       "field \"Count\": expected a whole number"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Mover", "fields": {"Tint": "red"}}]}]})",
       "field \"Tint\": expected a colour"},
      {R"({"objects": [{"name": "A", "layer": "NoSuchLayer"}]})", "object \"A\": \"layer\""},
      {R"({"objects": [{"name": "A", "positon": [0, 0, 0]}]})", "object \"A\": unknown key \"positon\""},
      {R"({"objects": [{"name": "A", "template": "p_missing"}]})", "unknown template \"p_missing\""},
      {R"({"objects": {"name": "A"}})", "a scene needs an \"objects\" array"},
      {R"({"objects": [{"name": "A", "position": [1e999, 0, 0]}]})", "not valid JSON"},
  };
  for (const Case& c : cases) {
    content.Write("broken.json", c.doc);
    content.Write("manifest.json", R"([{"key": "broken", "kind": "scene", "path": "broken.json"}])");
    // Silences the expected errors. The switch is global, so it is turned back before the ASSERT
    // below, which could leave the test early.
    Log::SetQuiet(true);
    // Each case gets its own engine, so objects from one document cannot be mistaken for those of
    // another.
    Engine engine(EngineConfig{1, content.Path(), "data", 1.f / 60});
    auto op = engine.Scenes().LoadSceneAsync("broken", LoadSceneMode::Single);
    engine.Frame();
    Log::SetQuiet(false);
    ASSERT_TRUE(op->Failed()) << c.doc;
    EXPECT_NE(op->Error().find("broken.json"), std::string::npos) << op->Error();
    EXPECT_NE(op->Error().find(c.expected), std::string::npos) << "got: " << op->Error();
    EXPECT_EQ(GameObject::Find("A"), nullptr) << c.doc;
    // Find passes over inactive objects, so this also catches leftovers the check above would
    // miss.
    EXPECT_TRUE(engine.Objects().empty()) << c.doc;
  }
}

TEST_F(ObjectLoaderTest, ManifestProblemsAreReported) {
  // A manifest in a subfolder is read as well, and keys must be unique across folders: "level"
  // clashes with the root manifest. The second entry climbs out of its folder and the third has no
  // key.
  content.Write("more/manifest.json", R"([{"key": "level", "kind": "scene", "path": "x.json"},
                                         {"key": "esc", "kind": "json", "path": "../../etc/passwd"},
                                         {"kind": "json"}])");
  Log::SetQuiet(true);
  Engine engine(EngineConfig{1, content.Path(), "data", 1.f / 60});
  const auto& errors = engine.Assets().ManifestErrors();
  Log::SetQuiet(false);
  // One error for each nested entry, in entry order; the root manifest adds none.
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_NE(errors[0].find("key \"level\" is already listed"), std::string::npos);
  EXPECT_NE(errors[1].find("must stay inside its folder"), std::string::npos);
  EXPECT_NE(errors[2].find("needs \"key\""), std::string::npos);
}

TEST_F(ObjectLoaderTest, CopiesOfLoadedObjectsPointInsideThemselvesAndTakeTheOriginalsCurrentPose) {
  Engine engine(EngineConfig{1, content.Path(), "data", 1.f / 60});
  engine.Scenes().LoadSceneAsync("level", LoadSceneMode::Single);
  engine.Frame();
  AssetStore& store = engine.Assets();

  // A template instance: its Target is its own child, so the copy's must be the copy's child.
  GameObject* enemy = store.Instantiate("p_enemy");
  ASSERT_NE(enemy, nullptr);
  Transform* eye = enemy->GetTransform().Find("Eye");
  // The copy takes current local positions, so its Eye sits at (0, 3, 0) and not at the template's
  // (0, 1, 0). Component fields go back to their loaded values, so Speed is 2 and not 99.
  eye->SetLocalPosition({0, 3, 0});
  enemy->GetTransform().SetLocalPosition({9, 0, 9});
  enemy->GetComponent<Mover>()->Speed = 99.f;  // run-time state: not part of the copy
  GameObject* copy = store.Instantiate(*enemy);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Name(), "Enemy");
  EXPECT_EQ(copy->GetTransform().LocalPosition(), (Vec3{9, 0, 9}));
  Transform* copyEye = copy->GetTransform().Find("Eye");
  ASSERT_NE(copyEye, nullptr);
  EXPECT_EQ(copyEye->LocalPosition(), (Vec3{0, 3, 0}));
  EXPECT_EQ(copy->GetComponent<Mover>()->Target, &copyEye->GetGameObject());
  EXPECT_FLOAT_EQ(copy->GetComponent<Mover>()->Speed, 2.f);

  // A scene object made from nested templates, copied under a parent: the outer entry's overrides hold.
  GameObject* boss = GameObject::Find("Boss1");
  GameObject* map = GameObject::Find("Map");
  ASSERT_NE(boss, nullptr);
  GameObject* bossCopy = store.Instantiate(*boss, &map->GetTransform());
  ASSERT_NE(bossCopy, nullptr);
  EXPECT_EQ(bossCopy->GetTransform().Parent(), &map->GetTransform());
  // Count 7 is set by p_boss over p_enemy, so the copy must apply the whole chain of templates and
  // not just the innermost one.
  EXPECT_EQ(bossCopy->GetComponent<Mover>()->Count, 7);
  EXPECT_EQ(bossCopy->GetComponent<Mover>()->Target, &bossCopy->GetTransform().Find("Eye")->GetGameObject());

  // References that leave the copied subtree keep their target; an inactive original gives an inactive copy.
  GameObject* portal = GameObject::Find("Map/Portal");
  ASSERT_EQ(portal, nullptr) << "inactive objects are not found";
  // Looking up a child through its parent's Transform does reach inactive objects, unlike
  // GameObject::Find.
  Transform* portalT = map->GetTransform().Find("Portal");
  GameObject* portalCopy = store.Instantiate(portalT->GetGameObject(), &map->GetTransform());
  ASSERT_NE(portalCopy, nullptr);
  EXPECT_FALSE(portalCopy->ActiveSelf());
  EXPECT_EQ(portalCopy->GetComponent<Marker>()->Link, GameObject::Find("Player")->GetComponent<Mover>());

  Log::SetQuiet(true);
  // This object was not made from an asset, so Instantiate refuses to copy it and returns null.
  GameObject* made = GameObject::Create("made in code");
  EXPECT_EQ(store.Instantiate(*made), nullptr);
  Log::SetQuiet(false);
}

TEST_F(ObjectLoaderTest, AnInstanceOverridingATemplatesReferencesKeepsItsOwnAndRecordsResolveInside) {
  // Replaces the fixture's manifest. "broken" is listed already although its file is written much
  // later; the missing file does not hinder the other loads.
  content.Write("manifest.json", R"([
    {"key": "guards", "kind": "scene", "path": "guards.json"},
    {"key": "broken", "kind": "scene", "path": "broken.json"},
    {"key": "p_guard", "kind": "template", "path": "guard.json"}
  ])");
  // The template points at its own child; the instance replaces the list with a longer one into the scene.
  content.Write("guard.json", R"({"root": {"name": "Guard", "components": [
      {"type": "Patrol", "fields": {"Refs": [{"ref": "Eye"}],
        "Steps": [{"target": {"ref": "Eye"}, "wait": 1}]}}],
    "children": [{"name": "Eye"}]}})");
  // Paths in an instance's overrides start at the scene, so "Post/A" is found there, while the
  // template's own "Eye" starts at the guard.
  content.Write("guards.json", R"({"objects": [
    {"name": "Post", "children": [{"name": "A"}, {"name": "B"}]},
    {"name": "Guard1", "template": "p_guard", "components": [{"type": "Patrol", "fields": {
      "Refs": [{"ref": "Post"}, {"ref": "Post/A"}, {"ref": "Post/B"}],
      "Steps": [{"target": {"ref": "Post/B"}, "wait": 2.5}, {"target": {"ref": "Post/A"}}]}}]},
    {"name": "Guard2", "template": "p_guard"}
  ]})");
  Engine engine(EngineConfig{1, content.Path(), "data", 1.f / 60});
  auto op = engine.Scenes().LoadSceneAsync("guards", LoadSceneMode::Single);
  engine.Frame();
  ASSERT_FALSE(op->Failed()) << op->Error();
  auto* p1 = GameObject::Find("Guard1")->GetComponent<Patrol>();
  // Three and not four: an override replaces the template's list instead of adding to it.
  ASSERT_EQ(p1->Refs.size(), 3u);
  EXPECT_EQ(p1->Refs[0].Get(), GameObject::Find("Post"));
  EXPECT_EQ(p1->Refs[1].Get(), GameObject::Find("Post/A"));
  EXPECT_EQ(p1->Refs[2].Get(), GameObject::Find("Post/B"));
  ASSERT_EQ(p1->Steps.size(), 2u);
  // Target is a Transform reference, so a path to an object yields that object's Transform.
  EXPECT_EQ(p1->Steps[0].Target.Get(), &GameObject::Find("Post/B")->GetTransform());
  EXPECT_FLOAT_EQ(p1->Steps[0].Wait, 2.5f);
  EXPECT_EQ(p1->Steps[1].Target.Get(), &GameObject::Find("Post/A")->GetTransform());
  // The instance without overrides keeps the template's own references.
  auto* p2 = GameObject::Find("Guard2")->GetComponent<Patrol>();
  ASSERT_EQ(p2->Refs.size(), 1u);
  // Each instance resolves "Eye" within itself, and Guard1's overrides have not leaked into the
  // template.
  EXPECT_EQ(p2->Refs[0].Get(), GameObject::Find("Guard2/Eye"));
  EXPECT_EQ(p2->Steps[0].Target.Get(), &GameObject::Find("Guard2/Eye")->GetTransform());

  // A record with a key it does not know names the key.
  content.Write("broken.json", R"({"objects": [{"name": "G", "components": [{"type": "Patrol", "fields": {
      "Steps": [{"target": null, "wiat": 1}]}}]}]})");
  auto bad = engine.Scenes().LoadSceneAsync("broken", LoadSceneMode::Single);
  engine.Frame();
  ASSERT_TRUE(bad->Failed());
  EXPECT_NE(bad->Error().find("broken.json"), std::string::npos) << bad->Error();
  // The message leads from the field to the record's index, counted from zero, and then to the
  // key.
  EXPECT_NE(bad->Error().find("field \"Steps\": [0]: unknown key \"wiat\""), std::string::npos) << bad->Error();
}
