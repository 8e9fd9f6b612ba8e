/*
 * Checks three small interface helpers. The atlas stores sprites by name and keeps the first of a
 * repeated name. The button and image helpers switch to a grey material and back by setting or
 * emptying the image's material name; for a button they also turn its interactable state off and
 * on. Clicks are handed straight to the button, so its own refusal is what gets tested.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Sprite.h"
#include "game/core/ImageExt.h"
#include "game/core/TPAtlas.h"
#include "game/core/UIButtonEx.h"
#include "tests/game/core/CoreTestSupport.h"

namespace tolvek {
namespace {

engine::ui::SpritePtr MakeSprite(const std::string& name, const std::string& texture) {
  auto s = std::make_shared<engine::ui::Sprite>();
  s->Name = name;
  s->Texture = texture;
  return s;
}

TEST(TPAtlasTest, FirstSpriteOfANameWinsAndTheRepeatIsReported) {
  testing::LogCapture log;
  TPAtlas atlas;
  // Four entries give a count of 2: the null is skipped without a word, and the second "skill_1"
  // is logged and dropped.
  atlas.AddSprites(
      {MakeSprite("skill_1", "first"), MakeSprite("skill_2", "first"), nullptr, MakeSprite("skill_1", "second")});
  EXPECT_EQ(atlas.Count(), 2u);
  ASSERT_NE(atlas.GetSprite("skill_1"), nullptr);
  EXPECT_EQ(atlas.GetSprite("skill_1")->Texture, "first");
  // An unknown or empty name gives null and logs nothing, as the single log line checked below is
  // the one for the repeat.
  EXPECT_EQ(atlas.GetSprite("skill_3"), nullptr);
  EXPECT_EQ(atlas.GetSprite(""), nullptr);
  ASSERT_EQ(log.Lines.size(), 1u);
  EXPECT_NE(log.Lines[0].find("Same sprite will be add. skill_1"), std::string::npos) << log.Lines[0];
}

class GreyOutTest : public ::testing::Test {
 protected:
  // Not named by the tests, but alive for as long as the objects they create.
  engine::Engine eng;
};

// A button greys the image it shows (its target graphic, which defaults to its own image) and refuses clicks
// until it is set back.
TEST_F(GreyOutTest, ButtonGreysItsImageAndRefusesClicksUntilRestored) {
  struct Case {
    const char* name;
    bool imageOnOtherObject;
  };
  for (const Case tc : {Case{"own image", false}, Case{"target graphic elsewhere", true}}) {
    engine::GameObject* go = engine::GameObject::Create(std::string("Button ") + tc.name);
    engine::ui::Image* ownImage = go->AddComponent<engine::ui::Image>();
    engine::ui::Image* shown = ownImage;
    if (tc.imageOnOtherObject) {
      // Placed on a child object, so the button has an image of its own and still shows a
      // different one.
      shown = engine::GameObject::Create("Face", &go->GetTransform())->AddComponent<engine::ui::Image>();
    }
    auto* button = go->AddComponent<engine::ui::Button>();
    button->TargetGraphic = shown;
    int clicks = 0;
    // The listener is owned by the button and counts into this pass's own variable; each pass
    // builds a new button.
    button->OnClick.AddListener(button, [&] { ++clicks; });
    engine::ui::PointerEventData click;

    UIButtonEx::SetGrayMaterial(*button);
    // The material is set by name, and an empty name stands for the default one.
    EXPECT_EQ(shown->Material, "m_ui_gray") << tc.name;
    if (tc.imageOnOtherObject) {
      // Greying must follow the target graphic and leave the button's own image as it was. In the
      // first case both are the same image, so there is nothing to compare.
      EXPECT_EQ(ownImage->Material, "") << tc.name;
    }
    EXPECT_FALSE(button->IsInteractable()) << tc.name;
    button->OnPointerClick(click);
    EXPECT_EQ(clicks, 0) << tc.name;

    UIButtonEx::SetDefaultMaterial(*button);
    EXPECT_EQ(shown->Material, "") << tc.name;
    EXPECT_TRUE(button->IsInteractable()) << tc.name;
    button->OnPointerClick(click);
    // Exactly one click: the refused one was dropped and not kept for later.
    EXPECT_EQ(clicks, 1) << tc.name;
  }
}

TEST_F(GreyOutTest, ButtonWithoutImageStillStopsTakingClicks) {
  auto* button = engine::GameObject::Create("Bare")->AddComponent<engine::ui::Button>();
  // With no image to grey, ImageOf gives null, and both helpers must still switch the interactable
  // state.
  ASSERT_EQ(UIButtonEx::ImageOf(*button), nullptr);
  UIButtonEx::SetGrayMaterial(*button);
  EXPECT_FALSE(button->IsInteractable());
  UIButtonEx::SetDefaultMaterial(*button);
  EXPECT_TRUE(button->IsInteractable());
}

TEST_F(GreyOutTest, ImageGreysAndReturnsToTheDefaultMaterialKeepingItsColour) {
  auto* img = engine::GameObject::Create("Icon")->AddComponent<engine::ui::Image>();
  // The four components differ from one another, so a changed or swapped channel would show in the
  // comparison at the end.
  img->SetColor({1.f, 0.5f, 0.25f, 0.8f});
  ImageExt::SetGrayMaterial(*img);
  EXPECT_EQ(img->Material, "m_ui_gray");
  ImageExt::SetDefaultMaterial(*img);
  EXPECT_EQ(img->Material, "");
  EXPECT_EQ(img->GetColor(), (engine::Color{1.f, 0.5f, 0.25f, 0.8f}));
}

}  // namespace
}  // namespace tolvek
