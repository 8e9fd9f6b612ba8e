/*
 * Binds the UI components and their fields to the names used in content files.
 * RegisterUiComponents hands the component registry one reader per field; a reader converts a JSON
 * value, stores it in the component and returns an empty string, or returns a message saying what
 * was expected. Plain members are bound by pointer, while enumerations, sprites, click actions and
 * values that need a setter have readers of their own here. The readers run later, when content is
 * read, so whatever they look up, such as actions and sprites, must be available by then.
 */
#include "engine/ui/UiComponents.h"

#include <initializer_list>
#include <utility>

#include "engine/assets/AssetStore.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/JsonValueText.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/SpriteAssets.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiActionRegistry.h"

namespace engine::ui {

namespace {

using json = nlohmann::json;

// Enumerations are written by name in content, so a screen file reads as the editor showed it.
template <class T, class E>
std::function<std::string(T&, const json&, FieldContext&)> EnumField(
    E T::*member, std::initializer_list<std::pair<const char*, E>> names) {
  // The reader outlives this call, but the array behind an initializer_list does not, so the names
  // are copied and captured by value.
  std::vector<std::pair<const char*, E>> copy(names);
  return [member, copy](T& t, const json& j, FieldContext&) -> std::string {
    for (auto& [name, value] : copy) {
      // The type is tested first because get<std::string>() throws on a value that is not a
      // string. Names must match exactly, including case.
      if (j.is_string() && j.get<std::string>() == name) {
        t.*member = value;
        return {};
      }
    }
    // Reached only when no name matched. The member keeps its value, and the message lists the
    // accepted names in the order they were registered.
    std::string list;
    for (auto& [name, value] : copy) list += std::string(list.empty() ? "" : ", ") + "\"" + name + "\"";
    return "expected one of " + list + ", found " + JsonValueText(j);
  };
}

std::string ReadSprite(Image& img, const json& j, FieldContext&) {
  // An explicit null takes the picture away, whereas an unknown name is an error and leaves the
  // image's sprite as it was.
  if (j.is_null()) {
    img.SetSprite(nullptr);
    return {};
  }
  if (!j.is_string()) return "expected a sprite name, found " + JsonValueText(j);
  // The lookup loads the sprite's asset on the spot from the current store, so that store must
  // already know the sprite kinds.
  SpritePtr s = FindUiSprite(AssetStore::Current(), j.get<std::string>());
  if (!s) return "no sprite \"" + j.get<std::string>() + "\" among the UI sprites";
  img.SetSprite(std::move(s));
  return {};
}

// "onClick": [{"target": {"ref": "Panel"}, "action": "GameplayUICtl.ShowSkillList"}, ...]
std::string ReadActions(UiEvent& event, const json& j, FieldContext& ctx) {
  if (!j.is_array()) return "expected an array of {\"target\", \"action\"}";
  // Reading replaces earlier calls rather than adding to them. The vector gets its full size up
  // front, so its elements stay in place while targets are read into them. An error part way
  // leaves the remaining entries at their defaults.
  event.PersistentCalls.clear();
  event.PersistentCalls.resize(j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    const json& e = j[i];
    std::string at = "[" + std::to_string(i) + "]: ";
    // The keys are checked before e["action"] and e["target"] are used, because indexing a const
    // JSON object with a missing key is undefined behaviour.
    if (!e.is_object() || !e.contains("action") || !e["action"].is_string() || !e.contains("target")) {
      return at + "expected {\"target\": {\"ref\": path}, \"action\": name}";
    }
    std::string action = e["action"].get<std::string>();
    // A misspelt action is reported while the content is read instead of doing nothing at the
    // click. The component's module must therefore have registered its actions before any screen
    // using them is read.
    if (!UiActionRegistry::Global().Find(action)) return at + "no action \"" + action + "\" is registered";
    event.PersistentCalls[i].Action = action;
    std::string err = FieldReader<Weak<GameObject>>::Read(e["target"], event.PersistentCalls[i].Target, ctx);
    // The entry's position goes in front of the reader's message, so a bad target in the second
    // entry is reported as [1]: "target": and then the cause.
    if (!err.empty()) return at + "\"target\": " + err;
  }
  return {};
}

// Fields of the Graphic base, bound on each graphic type (member pointers of a base do not bind to a derived
// type's builder).
template <class T>
void GraphicFields(ComponentRegistry::Builder<T>& b) {
  using Fn = std::function<std::string(T&, const json&, FieldContext&)>;
  // The colour is read into a local and passed on through SetColor only if the read succeeded, so
  // a malformed value leaves the graphic's colour unchanged.
  b.Field("color", Fn([](T& t, const json& j, FieldContext& ctx) -> std::string {
            engine::Color c;
            std::string err = FieldReader<engine::Color>::Read(j, c, ctx);
            if (err.empty()) t.SetColor(c);
            return err;
          }))
      .Field("raycastTarget", Fn([](T& t, const json& j, FieldContext& ctx) {
               return FieldReader<bool>::Read(j, t.RaycastTarget, ctx);
             }))
      .Field("material", Fn([](T& t, const json& j, FieldContext& ctx) {
               return FieldReader<std::string>::Read(j, t.Material, ctx);
             }));
}

}  // namespace

// Must run before content that names these components is read. The quoted names are the content
// format: a C++ member can be renamed freely, but changing a string here breaks the files that use
// it. Several already differ from their members, such as "screenMatchMode" for MatchMode and
// "richText" for SupportRichText.
void RegisterUiComponents() {
  auto& r = ComponentRegistry::Global();

  r.Register<Canvas>("Canvas")
      .Field("referenceResolution", &Canvas::ReferenceResolution)
      .Field("screenMatchMode", EnumField<Canvas, ScreenMatchMode>(
                                    &Canvas::MatchMode, {{"MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight},
                                                         {"Expand", ScreenMatchMode::Expand}}))
      .Field("matchWidthOrHeight", &Canvas::MatchWidthOrHeight)
      .Field("sortOrder", &Canvas::SortOrder)
      .Field("overrideSorting", &Canvas::OverrideSorting);

  // Read straight into the layout (no sync while the tree is half built). Any layout field makes the anchored
  // position the truth, 0 when not given, as the screen's author set it.
  auto layout = [](Vec2 RectTransform::*member) {
    // Makes a reader for one Vec2 of the layout. It captures the member pointer by value, so the
    // five fields below share the code and differ only in where they write.
    return std::function<std::string(RectTransform&, const json&, FieldContext&)>(
        [member](RectTransform& rt, const json& j, FieldContext& ctx) -> std::string {
          std::string err = FieldReader<Vec2>::Read(j, rt.*member, ctx);
          // All five fields set the same flag, so the order in which a file gives them does not
          // matter. A file with only "sizeDelta" still marks the anchored position as set.
          rt._anchoredSet = true;
          return err;
        });
  };
  r.Register<RectTransform>("RectTransform")
      .Field("anchorMin", layout(&RectTransform::_anchorMin))
      .Field("anchorMax", layout(&RectTransform::_anchorMax))
      .Field("pivot", layout(&RectTransform::_pivot))
      .Field("anchoredPosition", layout(&RectTransform::_anchored))
      .Field("sizeDelta", layout(&RectTransform::_sizeDelta));

  // The builder is kept in a variable so that GraphicFields can add the shared graphic fields
  // before the image's own are chained on.
  auto image = r.Register<Image>("Image");
  GraphicFields(image);
  image.Field("sprite", std::function<std::string(Image&, const json&, FieldContext&)>(ReadSprite))
      .Field("type",
             EnumField<Image, ImageType>(&Image::Type, {{"Simple", ImageType::Simple}, {"Filled", ImageType::Filled}}))
      .Field("fillMethod", EnumField<Image, FillMethod>(&Image::Method, {{"Horizontal", FillMethod::Horizontal},
                                                                         {"Vertical", FillMethod::Vertical},
                                                                         {"Radial360", FillMethod::Radial360}}))
      .Field("fillOrigin", EnumField<Image, FillOrigin>(&Image::Origin, {{"Bottom", FillOrigin::Bottom},
                                                                         {"Right", FillOrigin::Right},
                                                                         {"Top", FillOrigin::Top},
                                                                         {"Left", FillOrigin::Left}}))
      .Field("fillAmount", &Image::FillAmount)
      .Field("fillClockwise", &Image::FillClockwise);

  auto text = r.Register<Text>("Text");
  GraphicFields(text);
  // Goes through a local and SetText, since the string is private to Text; on an error the old
  // text stays.
  text.Field("text", std::function<std::string(Text&, const json&, FieldContext&)>(
                         [](Text& t, const json& j, FieldContext& ctx) -> std::string {
                           std::string s;
                           std::string err = FieldReader<std::string>::Read(j, s, ctx);
                           if (err.empty()) t.SetText(std::move(s));
                           return err;
                         }))
      .Field("fontSize", &Text::FontSize)
      .Field("alignment", EnumField<Text, TextAnchor>(&Text::Alignment, {{"UpperLeft", TextAnchor::UpperLeft},
                                                                         {"UpperCenter", TextAnchor::UpperCenter},
                                                                         {"UpperRight", TextAnchor::UpperRight},
                                                                         {"MiddleLeft", TextAnchor::MiddleLeft},
                                                                         {"MiddleCenter", TextAnchor::MiddleCenter},
                                                                         {"MiddleRight", TextAnchor::MiddleRight},
                                                                         {"LowerLeft", TextAnchor::LowerLeft},
                                                                         {"LowerCenter", TextAnchor::LowerCenter},
                                                                         {"LowerRight", TextAnchor::LowerRight}}))
      .Field("richText", &Text::SupportRichText)
      .Field("font", &Text::Font)
      .Field("lineSpacing", &Text::LineSpacing);

  r.Register<CanvasGroup>("CanvasGroup")
      .Field("alpha", &CanvasGroup::Alpha)
      .Field("interactable", &CanvasGroup::Interactable)
      .Field("blocksRaycasts", &CanvasGroup::BlocksRaycasts)
      .Field("ignoreParentGroups", &CanvasGroup::IgnoreParentGroups);

  using ButtonField = std::function<std::string(Button&, const json&, FieldContext&)>;
  // The colours sit in the nested Colors block, so a pointer such as &Button::ColorBlock::Normal
  // belongs to ColorBlock and not to Button. This wrapper applies it to b.Colors to make a reader
  // for the button.
  auto blockColor = [](engine::Color Button::ColorBlock::*member) {
    return ButtonField([member](Button& b, const json& j, FieldContext& ctx) {
      return FieldReader<engine::Color>::Read(j, b.Colors.*member, ctx);
    });
  };
  // The same step through Colors for the block's numbers, the multiplier and the fade time.
  auto blockFloat = [](float Button::ColorBlock::*member) {
    return ButtonField([member](Button& b, const json& j, FieldContext& ctx) {
      return FieldReader<float>::Read(j, b.Colors.*member, ctx);
    });
  };
  r.Register<Button>("Button")
      .Field("interactable", &Button::Interactable)
      .Field("transition", EnumField<Button, Button::Transition>(
                               &Button::TransitionMode,
                               {{"None", Button::Transition::None}, {"ColorTint", Button::Transition::ColorTint}}))
      .Field("normalColor", blockColor(&Button::ColorBlock::Normal))
      .Field("highlightedColor", blockColor(&Button::ColorBlock::Highlighted))
      .Field("pressedColor", blockColor(&Button::ColorBlock::Pressed))
      .Field("disabledColor", blockColor(&Button::ColorBlock::Disabled))
      .Field("colorMultiplier", blockFloat(&Button::ColorBlock::ColorMultiplier))
      .Field("fadeDuration", blockFloat(&Button::ColorBlock::FadeDuration))
      .Field("targetGraphic", &Button::TargetGraphic)
      .Field("onClick",
             ButtonField([](Button& b, const json& j, FieldContext& ctx) { return ReadActions(b.OnClick, j, ctx); }));

  r.Register<Shadow>("Shadow")
      .Field("effectColor", &Shadow::EffectColor)
      .Field("effectDistance", &Shadow::EffectDistance)
      .Field("useGraphicAlpha", &Shadow::UseGraphicAlpha);

  // Content can create only the untyped list, whose UpdateCell draws nothing. Code must still give
  // it a count through SetTotalCount before cells appear, and a ScrollList<TData, TContext> is a
  // separate type that this name does not create.
  r.Register<ScrollListBase>("ScrollList")
      .Field("cellPrefab", &ScrollListBase::CellPrefab)
      .Field("cellSize", &ScrollListBase::CellSize)
      .Field("spacing", &ScrollListBase::Spacing)
      .Field("paddingStart", &ScrollListBase::PaddingStart)
      .Field("paddingEnd", &ScrollListBase::PaddingEnd)
      .Field("direction", EnumField<ScrollListBase, ScrollListBase::Axis>(
                              &ScrollListBase::Direction, {{"Horizontal", ScrollListBase::Axis::Horizontal},
                                                           {"Vertical", ScrollListBase::Axis::Vertical}}))
      .Field("movementType",
             EnumField<ScrollListBase, ScrollListBase::Movement>(
                 &ScrollListBase::MovementType, {{"Clamped", ScrollListBase::Movement::Clamped},
                                                 {"Unrestricted", ScrollListBase::Movement::Unrestricted}}))
      .Field("draggable", &ScrollListBase::Draggable)
      .Field("unscaledTime", &ScrollListBase::UnscaledTime)
      .Field("content", &ScrollListBase::Content);
  // Has no fields because the list itself sets a cell's index and owner. Typed cells derive from
  // this class, and MakeCell adds a plain one when a cell object has none.
  r.Register<ScrollCellBase>("ScrollCell");
}

}  // namespace engine::ui
