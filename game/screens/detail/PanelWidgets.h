#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

// Small builders for the panels the game lays out in code (pause, settings). Positions and sizes are pixels of the
// 1080 x 1920 reference screen from its centre.
namespace tolvek::panel {

inline engine::ui::RectTransform& Box(engine::GameObject& parent, const std::string& name, engine::Vec2 pos,
                                      engine::Vec2 size) {
  engine::GameObject* go = engine::GameObject::Create(name, &parent.GetTransform());
  auto& rt = engine::ui::RectTransform::Of(*go);
  rt.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rt.SetSizeDelta(size);
  rt.SetAnchoredPosition(pos);
  return rt;
}

inline engine::ui::Text* Label(engine::GameObject& parent, const std::string& name, const std::string& text, int size,
                               engine::Vec2 pos, engine::Vec2 box) {
  auto* t = Box(parent, name, pos, box).GetGameObject().AddComponent<engine::ui::Text>();
  t->SetText(text);
  t->FontSize = size;
  t->Alignment = engine::ui::TextAnchor::MiddleCenter;
  t->RaycastTarget = false;
  t->SetColor({1.f, 1.f, 1.f, 1.f});
  return t;
}

// A button with a centred caption (the caption object is named "Text").
inline engine::ui::Button* MakeButton(engine::GameObject& parent, const std::string& name, const std::string& text,
                                      engine::Vec2 pos, engine::Vec2 size, engine::Color color, int fontSize = 60) {
  auto& rt = Box(parent, name, pos, size);
  rt.GetGameObject().AddComponent<engine::ui::Image>()->SetColor(color);
  auto* b = rt.GetGameObject().AddComponent<engine::ui::Button>();
  Label(rt.GetGameObject(), "Text", text, fontSize, {0, 0}, size);
  return b;
}

// A root object with its own canvas over the game, and a shade that covers the screen and catches every touch so
// nothing under the panel reacts.
inline engine::GameObject* Overlay(const std::string& name, int sortOrder, engine::Color shade) {
  engine::GameObject* root = engine::GameObject::Create(name);
  engine::DontDestroyOnLoad(root);
  auto* canvas = root->AddComponent<engine::ui::Canvas>();
  canvas->SortOrder = sortOrder;
  // Whole on any screen shape, a landscape window or a tablet too.
  canvas->MatchMode = engine::ui::ScreenMatchMode::Expand;
  auto* cover = engine::GameObject::Create("Shade", &root->GetTransform());
  auto& rect = engine::ui::RectTransform::Of(*cover);
  rect.SetAnchors({0, 0}, {1, 1});
  rect.SetSizeDelta({0, 0});
  cover->AddComponent<engine::ui::Image>()->SetColor(shade);
  return root;
}

inline void SetCaption(engine::ui::Button* button, const std::string& text) {
  if (!button) return;
  if (engine::Transform* t = button->GetTransform().Find("Text")) {
    if (auto* label = t->GetGameObject().GetComponent<engine::ui::Text>()) label->SetText(text);
  }
}

}  // namespace tolvek::panel
