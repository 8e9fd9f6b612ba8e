/*
 * Checks the floating damage numbers: their look by damage type, their place and drift, their fade
 * on game time and the pool that reuses them. The fixture builds a canvas from JSON with an
 * inactive text template, plus a camera and a monster to show numbers over. Tests call the
 * manager, run whole frames and then look at the texts that stand beside the template. Distances
 * are measured in canvas units from the spot above the monster.
 */
#include "game/presentation/GameDamageDisplayManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets/ObjectLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/model/Camera.h"
#include "engine/render/model/RenderComponents.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"
#include "game/core/StringEx.h"
#include "game/presentation/PresentationComponents.h"
#include "tests/support/LogCapture.h"

namespace tolvek {
namespace {

// The damage canvas of the main scene in small: a full-screen canvas, the inactive text template with its shadow,
// and the manager pointing at it. Frames of a tenth of a second.
class GameDamageDisplayTest : public ::testing::Test {
 protected:
  testsupport::LogCapture log;
  engine::Engine engine{engine::EngineConfig{.seed = 9, .frameDt = 0.1f}};
  engine::Camera* camera = nullptr;
  GameDamageDisplayManager* manager = nullptr;
  engine::ui::Text* tmpl = nullptr;
  engine::GameObject* monster = nullptr;

  // The component types are registered before the JSON is built, because the document names them
  // by string.
  void SetUp() override {
    engine::RegisterRenderComponents();
    engine::ui::RegisterUiComponents();
    RegisterPresentationComponents();
    const auto doc = nlohmann::json::parse(R"({"root": {"name": "Root", "components": [{"type": "Canvas"}],
      "children": [{"name": "Damage Canvas", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
          {"type": "GameDamageDisplayManager", "fields": {"_textDamageTemplate": {"ref": "Damage Canvas/TextDamage"}}}],
        "children": [{"name": "TextDamage", "active": false, "components": [
          {"type": "RectTransform", "fields": {"sizeDelta": [300, 90]}},
          {"type": "Text", "fields": {"text": "0", "fontSize": 60, "alignment": "MiddleCenter"}},
          {"type": "Shadow", "fields": {"effectColor": "#00000080", "effectDistance": [3, -3]}}]}]}]}})");
    auto built = engine::ObjectLoader::BuildTemplate(doc, "damage.json", nullptr, engine.Assets());
    engine::GameObject* root = built.value;
    ASSERT_NE(root, nullptr) << built.Message();
    manager = root->GetComponentInChildren<GameDamageDisplayManager>();
    ASSERT_NE(manager, nullptr);
    // The document links the template by its path; resolving it here fails the setup early if that
    // link is broken.
    tmpl = manager->_textDamageTemplate.Get();
    ASSERT_NE(tmpl, nullptr);

    engine::GameObject* cam = engine::GameObject::Create("Camera");
    cam->SetTag(engine::Camera::MAIN_CAMERA_TAG);
    // The camera looks at the origin, so the spots tested lie in front of it and project to a
    // usable screen point.
    cam->GetTransform().SetPosition({0, 10, -10});
    cam->GetTransform().LookAt({0, 0, 0});
    camera = cam->AddComponent<engine::Camera>();
    monster = engine::GameObject::Create("Monster");
    engine.Frame();
  }
  void Seconds(float s) {
    // The small slack keeps rounding in the sum of tenths from adding a frame: 0.2 s is two
    // frames, never three.
    for (float t = 0; t < s - 1e-4f; t += 0.1f) engine.Frame();
  }
  // Texts made beside the template (the template itself not counted).
  std::vector<engine::ui::Text*> Numbers() const {
    std::vector<engine::ui::Text*> out;
    // Texts resting in the pool are siblings of the template too and are counted; only those
    // waiting to be destroyed are left out.
    for (engine::Transform* c : tmpl->GetTransform().Parent()->Children()) {
      auto* t = c->GetGameObject().GetComponent<engine::ui::Text>();
      if (t && t != tmpl && !c->GetGameObject().IsDestroyPending()) out.push_back(t);
    }
    return out;
  }
  // The point numbers are scattered around: the monster's position projected to the screen,
  // converted to canvas units and raised by 50.
  engine::Vec2 Spot() const {
    const engine::Vec3 s = camera->WorldToScreenPoint(monster->GetTransform().Position());
    const auto* canvas = engine::ui::RectTransform::Of(tmpl->GetGameObject()).RootCanvas();
    return canvas->ScreenToCanvas({s.x, s.y}) + engine::Vec2{0, 50};
  }
};

TEST_F(GameDamageDisplayTest, EachTypeHasItsColourAndScaleAndCriticalShowsNothing) {
  struct Case {
    GameDamageType type;
    bool shown;
    engine::Color color;
    // The scale is picked within a range, so the test checks bounds and not one value.
    float minScale, maxScale;
  };
  const std::vector<Case> cases = {
      {GameDamageType::Skill, true, StringEx::ToColor("#eef421"), 1.f, 1.2f},
      {GameDamageType::Normal, true, engine::Color::White(), 0.8f, 0.9f},
      {GameDamageType::Critical, false, {}, 0, 0},
      {static_cast<GameDamageType>(7), false, {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    // Ten rounds per type, since one lucky scale could fall inside the range by chance.
    for (int i = 0; i < 10; ++i) {
      const size_t before = Numbers().size();
      manager->ShowDamageText(c.type, &monster->GetTransform(), 1234567);
      const auto numbers = Numbers();
      ASSERT_EQ(numbers.size(), before + (c.shown ? 1 : 0));
      if (!c.shown) continue;
      // No frame runs in this test, so nothing returns to the pool and the newest text is the last
      // child.
      engine::ui::Text* t = numbers.back();
      EXPECT_TRUE(t->GetGameObject().ActiveSelf());
      EXPECT_EQ(t->GetText(), "1234567");
      EXPECT_EQ(t->GetColor(), c.color);
      const float scale = t->GetTransform().LocalScale().x;
      EXPECT_GE(scale, c.minScale);
      EXPECT_LE(scale, c.maxScale);
      // The template's shadow is half transparent, so a plain black one shows that the manager
      // sets the colour itself.
      EXPECT_EQ(t->GetComponent<engine::ui::Shadow>()->EffectColor, engine::Color::Black());
    }
  }
}

TEST_F(GameDamageDisplayTest, ANumberAppearsAroundTheSpotDriftsOutwardAndFadesOnGameTime) {
  // Start offset and drift length vary from call to call, so twenty numbers are tried. Each round
  // lasts until its text is back in the pool, which is why the next one can reuse it.
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    engine::ui::Text* t = manager->ShowDamage(&monster->GetTransform(), 5, engine::Color::White(), 1.f);
    ASSERT_NE(t, nullptr);
    auto& rect = engine::ui::RectTransform::Of(t->GetGameObject());
    const engine::Vec2 start = rect.AnchoredPosition();
    // The offset from the spot, at most 100 units long; it also decides the direction of the drift
    // checked below.
    const engine::Vec2 r = start - Spot();
    EXPECT_LE(r.Length(), 100.f + 1e-3f);

    // Paused game: nothing moves or fades however long the frames run.
    engine::Time::SetTimeScale(0.f);
    Seconds(3.f);
    EXPECT_EQ(rect.AnchoredPosition(), start);
    EXPECT_FLOAT_EQ(t->Alpha(), 1.f);
    // The time scale is static state and the checks below count game time, so it must be 1 again.
    // The three paused seconds do not count towards the number's life.
    engine::Time::SetTimeScale(1.f);

    Seconds(0.2f);
    EXPECT_EQ(rect.AnchoredPosition(), start) << "it holds for 0.2 s";
    // 0.9 s in, the drift has covered its 40 to 79 units but the number is not yet fully faded.
    Seconds(0.7f);
    const engine::Vec2 moved = rect.AnchoredPosition() - start;
    EXPECT_GE(moved.Length(), 40.f - 1e-3f);
    EXPECT_LE(moved.Length(), 79.f + 1e-3f);
    const engine::Vec2 dir = GameDamageDisplayManager::DriftDirection(r);
    // The cross product is zero when two vectors lie on one line, which also holds for opposite
    // ones; the dot product below rules those out. With dir (0, 1), a move of (0, -60) gives a
    // cross product of 0 but a dot product of -60.
    EXPECT_NEAR(moved.x * dir.y - moved.y * dir.x, 0.f, 1e-2f) << "straight away from the spot";
    EXPECT_GT(moved.x * dir.x + moved.y * dir.y, 0.f);
    EXPECT_GT(t->Alpha(), 0.f);
    Seconds(0.4f);  // 1.3 s in: faded and back in the pool
    EXPECT_FLOAT_EQ(t->Alpha(), 0.f);
    EXPECT_EQ(manager->PoolSize(), 1u);
  }
  EXPECT_EQ(manager->CreatedCount(), 1) << "one text served every number in turn";
}

TEST_F(GameDamageDisplayTest, AZeroOffsetDriftsStraightUpInsteadOfNowhere) {
  EXPECT_EQ(GameDamageDisplayManager::DriftDirection({0, 0}), engine::Vec2(0, 1));
  // The result has length 1: (3, -4) is 5 long, so it becomes (0.6, -0.8).
  const engine::Vec2 d = GameDamageDisplayManager::DriftDirection({3, -4});
  EXPECT_FLOAT_EQ(d.x, 0.6f);
  EXPECT_FLOAT_EQ(d.y, -0.8f);
}

TEST_F(GameDamageDisplayTest, ABurstOfFortyMakesFortyKeepsThirtyAndReusesTheOldestFirst) {
  // No frame passes between the calls, so no text is back in the pool and each number needs a new
  // one.
  for (int i = 0; i < 40; ++i) manager->ShowDamage(&monster->GetTransform(), i, engine::Color::White(), 1.f);
  EXPECT_EQ(manager->CreatedCount(), 40);
  const auto flying = Numbers();
  ASSERT_EQ(flying.size(), 40u);
  // Longer than a number's life of at most 1.3 s, so all forty have ended and the surplus is gone.
  Seconds(1.5f);
  EXPECT_EQ(manager->PoolSize(), 30u);
  EXPECT_EQ(Numbers().size(), 30u) << "the ten beyond the pool were destroyed";

  // First in, first out: the first text back in the pool serves the next number.
  engine::ui::Text* next = manager->ShowDamage(&monster->GetTransform(), 99, engine::Color::White(), 1.f);
  // The list is in order of creation, so its front is the oldest text. That it is handed out again
  // shows it was kept when the pool filled up.
  EXPECT_EQ(next, flying.front());
  // An unchanged count rules out a new text that merely landed at the same address.
  EXPECT_EQ(manager->CreatedCount(), 40);
  EXPECT_EQ(next->GetText(), "99");
  EXPECT_FLOAT_EQ(next->Alpha(), 1.f) << "a pooled text is reset";
}

TEST_F(GameDamageDisplayTest, WithoutATemplateOrATargetNothingIsShown) {
  // The template is still set here, so only the missing target can be the reason for the null.
  EXPECT_EQ(manager->ShowDamage(nullptr, 5, engine::Color::White(), 1.f), nullptr);
  manager->_textDamageTemplate.Reset();
  EXPECT_EQ(manager->ShowDamage(&monster->GetTransform(), 5, engine::Color::White(), 1.f), nullptr);
  EXPECT_TRUE(log.Contains("no damage text template"));
}

}  // namespace
}  // namespace tolvek
