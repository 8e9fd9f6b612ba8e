#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"

using namespace engine;
using namespace engine::ui;

TEST(Button, TintsItsTargetAndLetsGoOfItWhenTheTargetIsDestroyed) {
  Engine engine;
  GameObject* go = GameObject::Create("Button");
  GameObject* face = GameObject::Create("Face", &go->GetTransform());
  auto* image = face->AddComponent<Image>();
  auto* button = go->AddComponent<Button>();
  button->TargetGraphic = image;
  button->Colors.FadeDuration = 0.f;
  engine.Frame();
  PointerEventData press;
  button->OnPointerDown(press);
  engine.Frame();
  EXPECT_EQ(image->Tint, button->Colors.Pressed);

  // A panel clears the button's children; the button lives on and keeps being pressed and updated.
  Destroy(face);
  engine.Frame();
  EXPECT_FALSE(button->TargetGraphic);
  button->OnPointerUp(press);
  for (int i = 0; i < 3; ++i) engine.Frame();
  button->SetEnabled(false);  // resets the tint of whatever it targets
}
