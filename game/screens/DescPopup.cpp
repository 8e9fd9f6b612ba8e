/*
 * Places and fills a description box beside a target. Show puts the box on the target and calls
 * Update, which sets the texts and picks the side; Update can also be called alone to change the
 * texts of an open box. The box's own x scale is the only record of the mirroring.
 */
#include "game/screens/DescPopup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"

namespace tolvek {

namespace {

// Null when the box has no such child or the child has no Text; Update then skips that text.
engine::ui::Text* TextOf(engine::GameObject& box, const char* name) {
  engine::Transform* t = box.GetTransform().Find(name);
  return t ? t->GetGameObject().GetComponent<engine::ui::Text>() : nullptr;
}

void SetScaleX(engine::Transform& t, float x) {
  engine::Vec3 s = t.LocalScale();
  t.SetLocalScale({x, s.y, s.z});
}

}  // namespace

void DescPopup::Show(engine::GameObject& box, engine::Transform& target, const std::string& name,
                     const std::string& desc) {
  box.SetActive(true);
  engine::Transform& t = box.GetTransform();
  t.SetPosition(target.Position());
  t.SetLocalScale({1, 1, 1});
  auto& rect = engine::ui::RectTransform::Of(box);
  auto& targetRect = engine::ui::RectTransform::Of(target.GetGameObject());
  // Raised by half the target's height from the target's position.
  rect.SetAnchoredPosition(rect.AnchoredPosition() + engine::Vec2{0, targetRect.Size().y * 0.5f});
  Update(box, name, desc);
}

void DescPopup::Update(engine::GameObject& box, const std::string& name, const std::string& desc) {
  engine::ui::Text* nameText = TextOf(box, "Text_Name");
  engine::ui::Text* descText = TextOf(box, "Text_Desc");
  if (nameText) nameText->SetText(name);
  if (descText) descText->SetText(desc);
  auto& rect = engine::ui::RectTransform::Of(box);
  // Measured unmirrored, since a box still flipped from an earlier call would give the wrong
  // extent. Reaching the edge counts: x 1600 plus width 320 on a screen 1920 wide mirrors it.
  SetScaleX(box.GetTransform(), 1.f);
  engine::ui::Rect onScreen = rect.ScreenRect();
  bool mirror = onScreen.x + onScreen.width >= engine::ui::Screen::Width();
  float s = mirror ? -1.f : 1.f;
  SetScaleX(box.GetTransform(), s);
  // The parent's -1 times the text's -1 gives 1, so the letters read the right way round.
  if (nameText) SetScaleX(nameText->GetGameObject().GetTransform(), s);
  if (descText) SetScaleX(descText->GetGameObject().GetTransform(), s);
}

// Moves the box far off screen and leaves it active; the next Show sets its position again.
void DescPopup::Hide(engine::GameObject& box) {
  engine::Vec3 p = box.GetTransform().LocalPosition();
  box.GetTransform().SetLocalPosition({C_HIDDEN_X, p.y, p.z});
}

bool DescPopup::IsMirrored(const engine::GameObject& box) { return box.GetTransform().LocalScale().x < 0.f; }

}  // namespace tolvek
