/*
 * Gives the screen tests an engine over the shipped content, a save database in a temporary folder
 * and a canvas to open screens under. The constructor registers components and clears what earlier
 * tests left in the singletons, SetUp loads the configuration before the state that depends on it,
 * and the destructor closes the database before deleting its folder. Tests then open screens,
 * advance frames and raise clicks or advert results through the helpers, while EventCount records
 * what the event bus sends.
 */
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ads/SimulatedAdService.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/SpriteAssets.h"
#include "engine/ui/Text.h"
#include "game/actors/GamePlayerAttr.h"
#include "game/actors/GamePlayerSkillManager.h"
#include "game/app/GameApp.h"
#include "game/core/EventManager.h"
#include "game/data/ConfigCtl.h"
#include "game/data/DataCtl.h"
#include "game/level/Context.h"
#include "game/screens/AdManager.h"
#include "game/screens/AdResult.h"
#include "tests/support/LogCapture.h"

namespace tolvek::screentest {

// A file that cannot be opened gives an empty text without an error here; the failure shows up in
// whatever parses it.
inline std::string ReadSource(const std::string& relative) {
  std::ifstream in(std::string(TOLVEK_SOURCE_DIR) + "/" + relative);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// An engine over the shipped content with the shipped configuration, a save database of its own (player row made)
// and an interface root to open screens under, as the HUD's parent is.
class ScreenWorld : public ::testing::Test {
 protected:
  // The process id in the folder name keeps test processes running side by side from sharing a
  // database.
  ScreenWorld()
      : dir(std::filesystem::temp_directory_path() / ("tolvek_screens_db_" + std::to_string(::getpid()))),
        engine(engine::EngineConfig{3, std::string(TOLVEK_SOURCE_DIR) + "/content", "unused", 1.f / 60.f}),
        events(engine.AddSystem<engine::ui::EventSystem>(engine)),
        ads(engine.AddSystem<engine::SimulatedAdService>(engine::SimulatedAdService::Settings{1, 2})) {
    GameApp::RegisterAllComponents();
    GameApp::RegisterAssetKinds(engine.Assets());
    EventManager::Clear();
    Context::Instance().Clear();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  // The engine is a member, so it is destroyed after this body: objects still in the scene are
  // torn down once the singletons are already cleared.
  ~ScreenWorld() override {
    Context::Instance().Clear();
    DataCtl::Instance().Innates.clear();
    DataCtl::Instance().FightSkillDatas.clear();
    EventManager::Clear();
    DataCtl::CloseDatabase();
    std::filesystem::remove_all(dir);
  }

  void SetUp() override {
    ConfigLoadResult r = ConfigCtl::Instance().LoadFromText(ReadSource("content/config/c_base.json"), "c_base.json");
    ASSERT_TRUE(r.Ok());
    ASSERT_EQ(DataCtl::OpenDatabase(dir.string()), "");
    DataCtl::Instance().Init();
    // Emptied after Init, so a test starts without innates whatever the load brought in.
    DataCtl::Instance().Innates.clear();
    GamePlayerAttr::Instance().LoadFromConfig();
    GamePlayerSkillManager::Instance().Reset();
    AdManager::Instance().SetDebugAds(false);
    AdManager::Instance().Init();
    engine.Scenes().SetActiveScene(engine.Scenes().CreateScene("Main"));
    root = engine::GameObject::Create("Root");
    root->AddComponent<engine::ui::Canvas>();
    Context& ctx = Context::Instance();
    for (const engine::Asset* a : engine.Assets().WithLabel("ui")) {
      ctx.UIAtlas.AddSprite(engine::ui::FindUiSprite(engine.Assets(), a->key));
    }
  }
  void TearDown() override {
    testsupport::LogCapture quiet;
    GamePlayerSkillManager::Instance().Reset();
    // The time scale is global, and a screen left open at the end of a test may have set it to 0,
    // which would stop game time for the next test.
    engine::Time::SetTimeScale(1.f);
  }

  // A failed instantiation is reported here, but null still reaches the caller, which has to check
  // before using it.
  engine::GameObject* Open(const std::string& key) {
    engine::GameObject* go = engine.Assets().Instantiate(key, &root->GetTransform());
    EXPECT_NE(go, nullptr) << key;
    return go;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame();
  }
  // Seconds of frames at the engine's 1/60 s real step.
  void Seconds(float s) { Frames(static_cast<int>(s * 60.f + 0.5f)); }

  static engine::GameObject* Child(engine::GameObject& go, const std::string& path) {
    engine::Transform* t = go.GetTransform().Find(path);
    return t ? &t->GetGameObject() : nullptr;
  }
  static std::string TextOf(engine::GameObject& go, const std::string& path) {
    engine::GameObject* c = Child(go, path);
    auto* t = c ? c->GetComponent<engine::ui::Text>() : nullptr;
    return t ? t->GetText() : "<none>";
  }
  // Looks at the object's own flag only, so an object under an inactive parent still counts as
  // shown. A missing object does not.
  static bool Shown(engine::GameObject& go, const std::string& path) {
    engine::GameObject* c = Child(go, path);
    return c && c->ActiveSelf();
  }
  // Invokes the handler directly, ignoring Interactable and whatever may cover the button, so a
  // test that cares about either has to check it separately. An empty path clicks the object
  // itself.
  static void Click(engine::GameObject& go, const std::string& path) {
    engine::GameObject* c = path.empty() ? &go : Child(go, path);
    ASSERT_NE(c, nullptr) << path;
    auto* b = c->GetComponent<engine::ui::Button>();
    ASSERT_NE(b, nullptr) << path;
    b->OnClick.Invoke();
  }
  // The result goes straight onto the event bus without the simulated service, so the test picks
  // the outcome: code 0 is a completed advert, and the tests pass 1 for a failed one.
  static void Advert(GameEvent e, const char* placement, int code = 0) {
    AdResult r;
    r.plancement = AdPlacement(placement);
    r.resultCode = code;
    EventManager::Notify(e, EventParams(r));
  }

  std::filesystem::path dir;
  // Must stay declared before events and ads: members are initialised in declaration order, and
  // both are references obtained from this engine.
  engine::Engine engine;
  engine::ui::EventSystem& events;
  engine::SimulatedAdService& ads;
  engine::GameObject* root = nullptr;
};

// Counts notifications of one bus event.
struct EventCount {
  explicit EventCount(GameEvent e) : event(e) {
    EventManager::AddListener(e, &token, [this](const EventParams& p) {
      ++count;
      last = p;
    });
  }
  ~EventCount() { EventManager::RemoveListener(event, &token); }
  // The registered callback holds this object's address and the address of token is the key for
  // removing it, so a copy would not be registered and would remove the original's listener.
  EventCount(const EventCount&) = delete;
  EventCount& operator=(const EventCount&) = delete;
  GameEvent event;
  int count = 0;
  EventParams last;
  int token = 0;
};

}  // namespace tolvek::screentest
