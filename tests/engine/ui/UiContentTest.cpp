/*
 * Writes small JSON templates and a PNG header to a temporary directory, loads them through the
 * asset store, and checks the widgets, draw list, clicks and error messages that come out.
 * Component types and named actions go into global registries when the fixture is built, so the
 * templates can refer to them by name. Each content test writes its screen first, then builds a
 * world on the directory, registers the sprite kinds and instantiates the screen by key. The last
 * test runs the same loading over the content directory of the source tree instead.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "UiTestScene.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/SpriteAssets.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiActionRegistry.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiDrawList.h"

using namespace uitest;
namespace fs = std::filesystem;

namespace {

// Click target for the templates: it sits on the screen's root object, which the empty "ref" in a
// button's onClick resolves to.
struct Counter : Component {
  int count = 0;
  void Count() { ++count; }
};

// The header of a PNG picture: all the sprite kind reads (the pixels are the renderer's).
std::string PngHeader(uint32_t w, uint32_t h) {
  // The lengths are passed explicitly because the later pieces contain zero bytes, at which a
  // plain C string would end.
  std::string s("\x89PNG\r\n\x1a\n", 8);
  s += std::string("\0\0\0\x0dIHDR", 8);
  for (uint32_t v : {w, h}) {
    // PNG stores sizes with the highest byte first, so a width of 64 becomes 00 00 00 40.
    for (int i = 3; i >= 0; --i) s += static_cast<char>((v >> (8 * i)) & 0xff);
  }
  s += std::string("\x08\x06\0\0\0", 5);
  return s;
}

class UiContent : public ::testing::Test {
 protected:
  // The process id keeps test processes running side by side out of each other's directory, and
  // remove_all clears what an earlier run with the same id may have left.
  UiContent() : dir(fs::temp_directory_path() / ("tolvek_ui_" + std::to_string(::getpid()))) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    RegisterUiComponents();
    ComponentRegistry::Global().Register<Counter>("Counter");
    UiActionRegistry::Global().Register<Counter>("Counter.Count", &Counter::Count);
    Write("btn.png", PngHeader(64, 32));
    // "half" is the left 32 of 64 pixels at full height, hence the Uv of {0, 0, 0.5, 1} expected
    // further down.
    Write("atlas.json", R"({"texture": "btn", "size": [64, 32],
        "sprites": [{"name": "half", "rect": [0, 0, 32, 32]}]})");
    Write("cell.json", R"({"root": {"name": "Cell", "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [100, 100]}}, {"type": "Image"}]}})");
  }
  ~UiContent() override { fs::remove_all(dir); }

  // The temporary stream closes at the end of the statement, so the file is complete before
  // anything reads it. Binary mode keeps the newline bytes of the PNG signature as they are.
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name, std::ios::binary) << text; }
  // Call this before building the UiWorld that reads the directory: the manifest is written here
  // too, not in the constructor.
  void WriteScreen(const std::string& doc) {
    Write("screen.json", doc);
    Write("manifest.json", R"([
      {"key": "btn", "kind": "sprite", "path": "btn.png", "labels": ["ui"]},
      {"key": "atlas", "kind": "spritelist", "path": "atlas.json", "labels": ["ui"]},
      {"key": "p_cell", "kind": "template", "path": "cell.json"},
      {"key": "p_screen", "kind": "template", "path": "screen.json"}])");
  }

  fs::path dir;
};

}  // namespace

TEST_F(UiContent, AScreenTemplateBuildsItsWidgetsFromTheirFields) {
  WriteScreen(R"({"root": {"name": "Screen", "components": [
      {"type": "Canvas", "fields": {"sortOrder": 3, "matchWidthOrHeight": 1}},
      {"type": "CanvasGroup", "fields": {"alpha": 0.5, "interactable": true}},
      {"type": "Counter"}],
    "children": [
      {"name": "Close", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
          "anchoredPosition": [-10, -10], "sizeDelta": [200, 80]}},
        {"type": "Image", "fields": {"sprite": "btn", "color": "#ff000080", "type": "Filled",
          "fillMethod": "Radial360", "fillOrigin": "Top", "fillAmount": 0.5, "material": "m_ui_gray"}},
        {"type": "Button", "fields": {"transition": "None", "onClick": [{"target": {"ref": ""}, "action": "Counter.Count"}]}}],
       "children": [{"name": "Label", "components": [
         {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
         {"type": "Text", "fields": {"text": "<color=#00ff00>Go</color>", "fontSize": 30, "alignment": "MiddleCenter",
           "raycastTarget": false}},
         {"type": "Shadow", "fields": {"effectDistance": [2, -2], "effectColor": "#000000"}}]}]},
      {"name": "Icon", "components": [{"type": "RectTransform", "fields": {"anchoredPosition": [0, 300]}},
        {"type": "Image", "fields": {"sprite": "half"}}]},
      {"name": "List", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [300, 100]}},
        {"type": "ScrollList", "fields": {"cellPrefab": "p_cell", "cellSize": 100, "direction": "Horizontal",
          "movementType": "Unrestricted"}}]}]}})");
  // At 1080 × 1920 the canvas scale is 1, so the sizes in the template can be compared directly
  // with screen pixels.
  UiWorld w({1080, 1920}, dir.string());
  RegisterSpriteAssetKinds(w.engine.Assets());
  GameObject* screen = w.engine.Assets().Instantiate("p_screen");
  ASSERT_NE(screen, nullptr);

  auto* canvas = screen->GetComponent<Canvas>();
  EXPECT_EQ(canvas->SortOrder, 3);
  GameObject* close =
      screen->GetTransform().Find("Close") ? &screen->GetTransform().Find("Close")->GetGameObject() : nullptr;
  ASSERT_NE(close, nullptr);
  auto* img = close->GetComponent<Image>();
  ASSERT_NE(img->GetSprite(), nullptr);
  EXPECT_EQ(img->GetSprite()->NativeSize, (Vec2{64, 32}));
  EXPECT_EQ(img->Type, ImageType::Filled);
  EXPECT_EQ(img->Method, FillMethod::Radial360);
  EXPECT_EQ(img->Origin, FillOrigin::Top);
  EXPECT_FLOAT_EQ(img->FillAmount, 0.5f);
  EXPECT_EQ(img->Material, "m_ui_gray");
  EXPECT_FLOAT_EQ(img->DrawColor().a, 128.f / 255.f * 0.5f);  // its own alpha times the group's
  // Anchor and pivot are both the top-right corner, so the right edge is at 1080 - 10 = 1070 and
  // the left at 1070 - 200 = 870; vertically it spans 1830 to 1910.
  EXPECT_EQ(close->GetComponent<RectTransform>()->ScreenRect(), (engine::ui::Rect{1080 - 210, 1920 - 90, 200, 80}));

  auto* label = close->GetTransform().Find("Label")->GetGameObject().GetComponent<Text>();
  EXPECT_EQ(label->Alignment, TextAnchor::MiddleCenter);
  EXPECT_EQ(label->PlainText(), "Go");
  // Anchors at 0 and 1 with a zero sizeDelta stretch the label over exactly its parent's
  // rectangle.
  EXPECT_EQ(label->GetComponent<RectTransform>()->ScreenRect(), close->GetComponent<RectTransform>()->ScreenRect());
  EXPECT_EQ(screen->GetTransform().Find("Icon")->GetGameObject().GetComponent<Image>()->GetSprite()->Uv,
            (engine::ui::Rect{0, 0, 0.5f, 1}));

  // The draw list carries what the renderer needs, back to front.
  auto items = UiDrawList::Build(w.engine);
  // Close's image, its label and the icon. The list adds nothing yet, because it has no entries
  // until SetTotalCount below.
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].Source, img);
  EXPECT_EQ(items[1].Source, label);
  ASSERT_NE(items[1].ShadowEffect, nullptr);
  EXPECT_EQ(items[1].ShadowEffect->EffectDistance, (Vec2{2, -2}));
  EXPECT_EQ(items[0].SortOrder, 3);

  // The list made its cells from the template by key.
  auto* list = screen->GetTransform().Find("List")->GetGameObject().GetComponent<ScrollListBase>();
  // The viewport is 300 wide and a cell 100, so three of the five entries are in view.
  list->SetTotalCount(5);
  EXPECT_EQ(list->VisibleCells().size(), 3u);
  EXPECT_EQ(list->MovementType, ScrollListBase::Movement::Unrestricted);

  // The content-bound click reaches the counter on the screen's root (the label lets the press through).
  w.events.PointerDown(1, {1080 - 100, 1920 - 50});
  w.events.PointerUp(1, {1080 - 100, 1920 - 50});
  w.engine.Frame();
  EXPECT_EQ(screen->GetComponent<Counter>()->count, 1);
  // Actions added in code can be replaced; the content's binding stays.
  auto* button = close->GetComponent<Button>();
  // The first listener adds 10 and the second 1, so a total of 1 proves that the removed one did
  // not run. The counter reaching 2 shows that RemoveAllListeners left the content's binding in
  // place.
  int codeClicks = 0;
  button->OnClick.AddListener(button, [&] { codeClicks += 10; });
  button->OnClick.RemoveAllListeners();
  button->OnClick.AddListener(button, [&] { ++codeClicks; });
  w.events.PointerDown(1, {1080 - 100, 1920 - 50});
  w.events.PointerUp(1, {1080 - 100, 1920 - 50});
  w.engine.Frame();
  EXPECT_EQ(screen->GetComponent<Counter>()->count, 2);
  EXPECT_EQ(codeClicks, 1);
}

TEST_F(UiContent, BadWidgetFieldsNameTheObjectAndTheField) {
  struct Case {
    const char* component;
    // A part of the log text to look for, not the whole message.
    const char* expected;
  };
  const Case cases[] = {
      {R"({"type": "Image", "fields": {"sprite": "nope"}})", "field \"sprite\": no sprite \"nope\""},
      {R"({"type": "Image", "fields": {"type": "Sliced"}})", "field \"type\": expected one of \"Simple\", \"Filled\""},
      {R"({"type": "Text", "fields": {"alignment": 4}})", "field \"alignment\": expected one of"},
      {R"({"type": "Button", "fields": {"onClick": [{"target": {"ref": ""}, "action": "Nobody.Home"}]}})",
       "field \"onClick\": [0]: no action \"Nobody.Home\" is registered"},
      {R"({"type": "Button", "fields": {"onClick": [{"target": {"ref": "Missing"}, "action": "Counter.Count"}]}})",
       "no object at \"Missing\""},
      {R"({"type": "RectTransform", "fields": {"pivot": [0.5]}})", "field \"pivot\": expected an array of 2 numbers"},
  };
  // The screen file is rewritten and a new world built for each case, so no template loaded for an
  // earlier case can be reused.
  for (const Case& c : cases) {
    WriteScreen(std::string(R"({"root": {"name": "Screen", "children": [{"name": "W", "components": [)") + c.component +
                "]}]}}");
    UiWorld w({1080, 1920}, dir.string());
    RegisterSpriteAssetKinds(w.engine.Assets());
    std::string logged;
    Log::SetQuiet(true);
    // The sink holds a reference to a string local to this iteration, so it must be taken off
    // before the iteration ends. The check in between is an EXPECT, because a failing ASSERT would
    // return with the sink still set.
    Log::SetSink([&](char, std::string_view m) { logged += std::string(m) + "\n"; });
    // One bad field rejects the whole screen: the result is null, not a screen lacking that
    // widget.
    EXPECT_EQ(w.engine.Assets().Instantiate("p_screen"), nullptr) << c.component;
    Log::SetSink(nullptr);
    Log::SetQuiet(false);
    EXPECT_NE(logged.find("object \"Screen/W\""), std::string::npos) << logged;
    EXPECT_NE(logged.find(c.expected), std::string::npos) << "expected: " << c.expected << "\nlogged: " << logged;
  }
}

TEST(UiSprites, EveryShippedUiSpriteLoadsWithItsPictureSize) {
  UiWorld w({1080, 1920}, std::string(TOLVEK_SOURCE_DIR) + "/content");
  RegisterSpriteAssetKinds(w.engine.Assets());
  auto ui = w.engine.Assets().WithLabel("ui");
  // Without this check an empty label would let the loop pass with nothing tested.
  ASSERT_FALSE(ui.empty());
  for (const Asset* a : ui) {
    SpritePtr s = FindUiSprite(w.engine.Assets(), a->key);
    // ASSERT, because the lines below dereference the sprite.
    ASSERT_NE(s, nullptr) << a->key;
    EXPECT_EQ(s->Name, a->key);
    EXPECT_GT(s->NativeSize.x, 0.f) << a->key;
    EXPECT_GT(s->NativeSize.y, 0.f) << a->key;
  }
  EXPECT_EQ(FindUiSprite(w.engine.Assets(), "no_such_sprite"), nullptr);
}
