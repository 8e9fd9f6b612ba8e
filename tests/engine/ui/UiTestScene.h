#pragma once

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

namespace uitest {

using namespace engine;
using namespace engine::ui;

// An engine with an event system and a screen of the given size.
struct UiWorld {
  explicit UiWorld(Vec2 screen = {1080.f, 1920.f}, std::string contentDir = "content")
      : engine(EngineConfig{1, std::move(contentDir), "data", 1.f / 60.f}),
        events(engine.AddSystem<EventSystem>(engine)) {
    Screen::SetSize(screen);
  }

  Canvas* MakeCanvas(const std::string& name, int sortOrder = 0) {
    GameObject* go = GameObject::Create(name);
    auto* c = go->AddComponent<Canvas>();
    c->SortOrder = sortOrder;
    return c;
  }

  // A rectangle under `parent`, anchored and pivoted at its centre, at `pos` (canvas units) with `size`.
  static RectTransform& MakeRect(const std::string& name, Transform& parent, Vec2 pos, Vec2 size) {
    GameObject* go = GameObject::Create(name, &parent);
    RectTransform& rt = RectTransform::Of(*go);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(pos);
    return rt;
  }

  static Image* MakeImage(const std::string& name, Transform& parent, Vec2 pos, Vec2 size) {
    RectTransform& rt = MakeRect(name, parent, pos, size);
    return rt.GetGameObject().AddComponent<Image>();
  }

  Engine engine;
  EventSystem& events;
};

}  // namespace uitest
