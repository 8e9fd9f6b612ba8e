#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ScreenTestSupport.h"
#include "engine/assets/ObjectLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "game/screens/DescPopup.h"
#include "game/screens/GamePausePanel.h"
#include "game/screens/GameSettingsPanel.h"

namespace tolvek {
namespace {

using nlohmann::json;

// The phone shapes the game is looked at on: a small old phone, a tall modern one, a tablet, and a landscape
// window (the desktop's full screen).
const engine::Vec2 kScreens[] = {{360, 640}, {1080, 2400}, {1536, 2048}, {1280, 720}};

// Buttons are thumb-sized on the reference screen (1080 wide): at least this much each way.
constexpr float kMinButton = 100.f;

class ScreenLayoutTest : public screentest::ScreenWorld {
 protected:
  void SetUp() override {
    ScreenWorld::SetUp();
    // The interface root as shipped: the screens open under it, so its canvas decides how they fit a screen.
    json main = json::parse(screentest::ReadSource("content/scenes/Main.json"));
    json doc = {{"objects", json::array()}};
    for (const json& o : main["objects"]) {
      if (o.value("name", "") == "Root")
        doc["objects"].push_back({{"name", "ShippedRoot"}, {"components", o["components"]}});
    }
    ASSERT_EQ(engine::ObjectLoader::BuildScene(doc, "content/scenes/Main.json", engine.Assets()).Message(), "");
    root = engine::GameObject::Find("ShippedRoot");
    ASSERT_NE(root, nullptr);
  }

  // Every shown button and text of `go`: inside the screen, and each button big enough for a thumb.
  void ExpectFits(engine::GameObject& go, engine::Vec2 screen, const std::string& what) {
    const float scale = root->GetComponent<engine::ui::Canvas>()->ScaleFactor();
    const float pad = 1.f;  // rounding, in pixels
    std::function<void(engine::GameObject&, const std::string&)> walk = [&](engine::GameObject& o,
                                                                            const std::string& path) {
      if (!o.ActiveSelf()) return;
      // A description box waits parked far to the side until an entry is tapped.
      if (o.GetTransform().LocalPosition().x == DescPopup::C_HIDDEN_X) return;
      const bool button = o.GetComponent<engine::ui::Button>() != nullptr;
      if (button || o.GetComponent<engine::ui::Text>()) {
        engine::ui::Rect r = engine::ui::RectTransform::Of(o).ScreenRect();
        EXPECT_TRUE(r.x >= -pad && r.y >= -pad && r.x + r.width <= screen.x + pad && r.y + r.height <= screen.y + pad)
            << what << ": " << path << " at (" << r.x << ", " << r.y << ") size " << r.width << " x " << r.height
            << " is not within the " << screen.x << " x " << screen.y << " screen";
        if (button && screen.x / screen.y <= 1080.f / 1920.f + 0.01f) {
          // Measured on portrait shapes, where the reference width maps to the screen's width.
          EXPECT_GE(r.width / scale + 0.5f, kMinButton) << what << ": " << path << " is too narrow for a thumb";
          EXPECT_GE(r.height / scale + 0.5f, kMinButton) << what << ": " << path << " is too low for a thumb";
        }
      }
      for (engine::Transform* c : o.GetTransform().Children())
        walk(c->GetGameObject(), path + "/" + c->GetGameObject().Name());
    };
    walk(go, go.Name());
  }
};

TEST_F(ScreenLayoutTest, EveryScreenKeepsItsButtonsAndTextsOnScreenOnEveryShape) {
  const char* keys[] = {"p_select_buff",    "p_upgrade_player_attr", "p_boost_innate_result", "p_mission_completed",
                        "p_mission_failed", "p_open_newlevel",       "p_pass_game",           "p_skill_list"};
  for (engine::Vec2 screen : kScreens) {
    engine::ui::Screen::SetSize(screen);
    for (const char* key : keys) {
      SCOPED_TRACE(std::string(key) + " on " + std::to_string(static_cast<int>(screen.x)) + " x " +
                   std::to_string(static_cast<int>(screen.y)));
      engine::GameObject* go = Open(key);
      ASSERT_NE(go, nullptr);
      Seconds(1.5f);  // opening animations done
      ExpectFits(*go, screen, key);
      engine::Destroy(go);
      Frames(1);
    }
  }
}

TEST_F(ScreenLayoutTest, ThePauseAndSettingsPanelsFitEveryShape) {
  for (engine::Vec2 screen : kScreens) {
    engine::ui::Screen::SetSize(screen);
    SCOPED_TRACE(std::to_string(static_cast<int>(screen.x)) + " x " + std::to_string(static_cast<int>(screen.y)));
    GamePausePanel* pause = GamePausePanel::Open(GamePausePanel::SaveState::Saved);
    ASSERT_NE(pause, nullptr);
    GameSettingsPanel* settings = GameSettingsPanel::Open();
    ASSERT_NE(settings, nullptr);
    Frames(2);
    // Each is a root canvas of its own: measured against its own scale.
    for (engine::GameObject* panelRoot : {&pause->GetGameObject(), &settings->GetGameObject()}) {
      engine::GameObject* saved = root;
      root = panelRoot;
      ExpectFits(*panelRoot, screen, panelRoot->Name());
      root = saved;
    }
    pause->Close();
    settings->Close();
    Frames(2);
  }
}

}  // namespace
}  // namespace tolvek
