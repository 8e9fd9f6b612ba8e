// The shipped model templates and animator controllers, loaded from the real content folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "engine/anim/AnimComponents.h"
#include "engine/anim/AnimEventReceiver.h"
#include "engine/anim/Animator.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/model/MeshRenderer.h"
#include "engine/render/model/RenderComponents.h"
#include "engine/render/model/SkinnedMeshRenderer.h"

using namespace engine;

namespace {

// Accepts whatever event the animator sends and keeps the order. Returning true counts it as
// received, so it adds no missing-receiver error to the ones the tests check at the end.
struct Events : Component, AnimEventReceiver {
  std::vector<std::string> names;
  bool OnAnimationEvent(std::string_view function, const AnimEventArg&) override {
    names.emplace_back(function);
    return true;
  }
};

class ModelTemplatesTest : public ::testing::Test {
 protected:
  // By the time this body runs, engine and errors are built, although they are declared further
  // down. Component types and asset kinds must be registered before a template that uses them is
  // instantiated.
  ModelTemplatesTest() {
    RegisterRenderComponents();
    RegisterAnimComponents();
    // Types whose code lives in other modules load as stand-ins here; only the models are under test.
    for (const char* t : {"BoxCollider", "GameActorDisplay", "GameMonsterDisplay", "GameActorAnimEvent", "FieldOfView",
                          "GameArrowEmitter", "GameFireballEmitter", "GameEnvChestDisplay", "GameCoin",
                          "SphereCollider", "GameArrow", "GameFireball"}) {
      ComponentRegistry::Global().RegisterRaw(t);
    }
    RegisterRenderAssetKinds(engine.Assets());
    RegisterAnimAssetKinds(engine.Assets());
    const char* layers[] = {"Ground", "Obstacle", "Player", "Monster", "Trigger", "Decoration"};
    // The six names fill layers 8 to 13, from "Ground" at 8 to "Decoration" at 13.
    for (int i = 0; i < 6; ++i) engine.LayerNames()[static_cast<size_t>(8 + i)] = layers[i];
    // The tests that compare errors with an empty text rely on this sink to see problems that were
    // only logged.
    Log::SetSink([this](char level, std::string_view m) {
      if (level == 'E') errors.emplace_back(m);
    });
  }
  // The sink captures this, so it must go before the fixture does.
  ~ModelTemplatesTest() override { Log::SetSink(nullptr); }

  // Reports a key that cannot be instantiated and still returns the null, so a caller can skip
  // that asset and go on.
  GameObject* Make(const std::string& key) {
    GameObject* go = engine.Assets().Instantiate(key);
    EXPECT_NE(go, nullptr) << key;
    return go;
  }

  // A plain Frame() lasts 0.05 s, so 20 of them make a second of animation.
  Engine engine{EngineConfig{1, TOLVEK_SOURCE_DIR "/content", "data", 0.05f}};
  std::vector<std::string> errors;
};

// Comparing the joined text with "" makes a failure print the messages themselves and not just
// their number.
std::string Joined(const std::vector<std::string>& v) {
  std::string out;
  for (auto& s : v) out += s + "\n";
  return out;
}

}  // namespace

TEST_F(ModelTemplatesTest, EveryControllerOffersWhatTheActorsSetAndCalls) {
  int controllers = 0;
  for (const Asset* a : engine.Assets().WithLabel("actor")) {
    ASSERT_EQ(a->kind, "animator");
    ++controllers;
    std::string error;
    auto c = LoadAnimatorController(a->key, error);
    ASSERT_NE(c, nullptr) << error;
    using Type = AnimatorController::ParameterType;
    // Gives the type as its enum number in text, so that a missing parameter compares unequal with
    // a readable word instead of being used as a negative index.
    auto type = [&](const char* name) {
      int i = c->FindParameter(name);
      return i < 0 ? std::string("missing")
                   : std::to_string(static_cast<int>(c->Parameters()[static_cast<size_t>(i)].Type));
    };
    EXPECT_EQ(type("Movement Speed"), std::to_string(static_cast<int>(Type::Int))) << a->key;
    EXPECT_EQ(type("Attack"), std::to_string(static_cast<int>(Type::Int))) << a->key;
    EXPECT_EQ(type("Dead"), std::to_string(static_cast<int>(Type::Trigger))) << a->key;
    bool player = a->key == "c_anim_assassin";
    if (player) {
      EXPECT_EQ(type("Skill"), std::to_string(static_cast<int>(Type::Bool)));
    }
    // The events each state's clip must call, in the order they come.
    std::map<std::string, std::vector<std::string>> wanted = {
        {"Attack", {"OnAttack1", "OnAttackCompleted"}}, {"Run", {"OnFootstep"}}, {"Dead", {"OnDead"}}};
    if (player) wanted["Skill"] = {"OnSkill"};
    for (auto& [state, events] : wanted) {
      int s = c->FindState(state);
      ASSERT_GE(s, 0) << a->key << " has no state " << state;
      const AnimationClip& clip = c->Clips()[static_cast<size_t>(c->States()[static_cast<size_t>(s)].Clip)];
      std::vector<std::string> names;
      for (auto& e : clip.Events) {
        // Keeps only the wanted events and only the first of each. A repeated OnFootstep in Run
        // counts once, and an extra event such as OnAttack2 is passed over, but the order of the
        // wanted ones is still compared.
        if (std::find(events.begin(), events.end(), e.Function) != events.end() &&
            std::find(names.begin(), names.end(), e.Function) == names.end()) {
          names.push_back(e.Function);
        }
      }
      EXPECT_EQ(names, events) << a->key << " state " << state;
    }
  }
  // Keeps the test from passing on an empty label, where the loop would check nothing.
  EXPECT_GE(controllers, 5);
  EXPECT_EQ(Joined(errors), "");
}

TEST_F(ModelTemplatesTest, ScreenAnimationsCallTheirPanelsAndRunWhileTheGameIsPaused) {
  GameObject* panel = GameObject::Create("Panel");
  auto* events = panel->AddComponent<Events>();
  auto* animator = panel->AddComponent<Animator>();
  // Needed for timeScale 0 below: on scaled time the animator would stand still.
  animator->UnscaledTime = true;
  std::string error;
  animator->SetController(LoadAnimatorController("c_anim_screen_offer", error));
  ASSERT_TRUE(animator->Controller()) << error;
  engine.GetTime().timeScale = 0.f;
  animator->SetTrigger("Enter");
  engine.Frame();
  EXPECT_TRUE(animator->IsInState("Enter"));
  EXPECT_LT(panel->GetTransform().LocalScale().x, 1.f);
  // 10 × 0.05 s is enough for Enter to play out and hand over to Rest at full size.
  for (int i = 0; i < 10; ++i) engine.Frame();
  EXPECT_TRUE(animator->IsInState("Rest"));
  EXPECT_FLOAT_EQ(panel->GetTransform().LocalScale().x, 1.f);
  animator->SetTrigger("Reroll");
  for (int i = 0; i < 12; ++i) engine.Frame();
  // The list covers Enter and Rest too, so neither of them called the panel.
  EXPECT_EQ(events->names, (std::vector<std::string>{"OnRerollCompleted"}));

  GameObject* popup = GameObject::Create("Popup");
  auto* popupEvents = popup->AddComponent<Events>();
  auto* popupAnimator = popup->AddComponent<Animator>();
  popupAnimator->UnscaledTime = true;
  popupAnimator->SetController(LoadAnimatorController("c_anim_screen_popup", error));
  // No trigger is set: the popup's animation starts by itself once the controller is in place. The
  // time scale is still 0.
  for (int i = 0; i < 10; ++i) engine.Frame();
  EXPECT_EQ(popupEvents->names, (std::vector<std::string>{"OnAnimFinished"}));
  EXPECT_EQ(Joined(errors), "");
}

TEST_F(ModelTemplatesTest, EveryTemplateBuildsAndEveryConfiguredDisplayHasOne) {
  for (const Asset* a : engine.Assets().All()) {
    if (a->kind != "template" || a->path.rfind("prefabs/", 0) != 0) continue;
    GameObject* go = Make(a->key);
    if (!go) continue;
    // Every model shows something.
    size_t drawn = go->GetComponentsInChildren<SkinnedMeshRenderer>(true).size();
    // A skinned renderer counts by being there, a plain one only if it has a mesh to draw.
    for (auto* r : go->GetComponentsInChildren<MeshRenderer>(true)) drawn += r->GetMeshToDraw() ? 1 : 0;
    EXPECT_GT(drawn, 0u) << a->key;
    // Removed at once, so the built models do not pile up while the loop goes through the store.
    DestroyImmediate(go);
  }
  EXPECT_EQ(Joined(errors), "");  // no missing part, material, controller or bone

  auto config = nlohmann::json::parse(*engine.Assets().ReadContentFile("config/c_base.json"));
  // Sets, because several rows may name the same model.
  std::set<int> displays, chests;
  for (auto& row : config["guaiwu"]) displays.insert(row["monsterId"].get<int>());
  for (auto& row : config["prop"]) chests.insert(row["image"].get<int>());
  for (int id : displays) {
    // Id 3 gives "p_monster_3_display", whose third field is the id again; the instance must keep
    // the key as its name with nothing added.
    std::string key = "p_monster_" + std::to_string(id) + "_display";
    const Asset* a = engine.Assets().Find(key);
    ASSERT_NE(a, nullptr) << key;
    EXPECT_TRUE(a->HasLabel("monster")) << key;
    GameObject* go = Make(key);
    // The monster controller checks the model by the third "_" field of its name.
    EXPECT_EQ(go->Name(), key);
    EXPECT_NE(go->GetComponent<Animator>(), nullptr);
    EXPECT_NE(go->GetComponent<SkinnedMeshRenderer>(), nullptr);
    EXPECT_NE(go->GetTransform().Find("Fow"), nullptr);
    EXPECT_NE(go->GetTransform().Find("HearingFow"), nullptr);
    EXPECT_NE(go->GetTransform().Find("p_blood"), nullptr);
  }
  for (int id : chests) {
    const Asset* a = engine.Assets().Find("p_prop_chest_" + std::to_string(id));
    ASSERT_NE(a, nullptr) << id;
    EXPECT_TRUE(a->HasLabel("level prop"));
  }
}

TEST_F(ModelTemplatesTest, MonsterKindsDifferInShapeAndColour) {
  std::map<std::string, std::pair<std::set<std::string>, Vec3>> looks;
  for (const Asset* a : engine.Assets().WithLabel("monster")) {
    GameObject* go = Make(a->key);
    // No frame has run, so the mesh is baked in the pose the template was built in.
    Mesh baked;
    go->GetComponent<SkinnedMeshRenderer>()->BakeMesh(baked);
    std::set<std::string> colours;
    for (const Color& c : baked.Colors()) {
      // Channels are cut to whole numbers, 0.5 giving 127, so the comparison is in steps of 1/255
      // and not in raw floats.
      colours.insert(std::to_string(static_cast<int>(c.r * 255)) + "," + std::to_string(static_cast<int>(c.g * 255)) +
                     "," + std::to_string(static_cast<int>(c.b * 255)));
    }
    looks[a->key] = {colours, baked.GetBounds().Size()};
  }
  ASSERT_GE(looks.size(), 8u);
  for (auto i = looks.begin(); i != looks.end(); ++i) {
    // Starting after i compares each pair once: 8 kinds make 28 pairs.
    for (auto j = std::next(i); j != looks.end(); ++j) {
      EXPECT_NE(i->second.first, j->second.first) << i->first << " and " << j->first << " share their colours";
      EXPECT_NE(i->second.second, j->second.second) << i->first << " and " << j->first << " share their size";
    }
  }
}

TEST_F(ModelTemplatesTest, TheAssassinRunsStrikesAndFalls) {
  GameObject* model = Make("p_model_assassin");
  auto* events = model->AddComponent<Events>();
  auto* animator = model->GetComponent<Animator>();
  ASSERT_NE(animator, nullptr);
  Transform* leg = model->GetTransform().Find("Rig/LegL");
  // Taken before the first frame, while the leg has its built rotation.
  Quat rest = leg->LocalRotation();
  animator->SetInteger("Movement Speed", 2);
  for (int i = 0; i < 12; ++i) engine.Frame();  // 0.6 s: one stride
  EXPECT_TRUE(animator->IsInState("Run"));
  EXPECT_GT(Quat::Angle(leg->LocalRotation(), rest), 5.f);
  EXPECT_EQ(std::count(events->names.begin(), events->names.end(), "OnFootstep"), 2);

  events->names.clear();
  animator->SetInteger("Attack", 1);
  for (int i = 0; i < 8; ++i) engine.Frame();
  animator->SetInteger("Attack", 0);  // what the actor's completion handler does
  for (int i = 0; i < 8; ++i) engine.Frame();
  std::vector<std::string> swing;
  for (auto& n : events->names) {
    // The movement speed is still 2, so running may add footsteps around the swing; they are left
    // out.
    if (n != "OnFootstep") swing.push_back(n);
  }
  EXPECT_EQ(swing, (std::vector<std::string>{"OnAttack1", "OnAttack2", "OnAttackCompleted"}));

  auto* renderer = model->GetComponent<SkinnedMeshRenderer>();
  Mesh standing;
  renderer->BakeMesh(standing);
  animator->SetTrigger("Dead");
  // 30 frames make 1.5 s, time for the fall to end; the body's height then drops from above 1.6 to
  // below 0.9.
  for (int i = 0; i < 30; ++i) engine.Frame();
  Mesh fallen;
  renderer->BakeMesh(fallen);
  EXPECT_EQ(events->names.back(), "OnDead");
  EXPECT_GT(standing.GetBounds().Size().y, 1.6f);
  EXPECT_LT(fallen.GetBounds().Size().y, 0.9f);
  EXPECT_EQ(Joined(errors), "");
}
