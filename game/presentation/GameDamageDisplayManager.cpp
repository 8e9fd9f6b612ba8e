/*
 * Turns a hit into a floating number: the target's world position becomes a canvas position, a
 * Text is taken from the pool or copied from the template, and tweens move and fade it. The end of
 * the fade hands the text back to the pool, so new copies are made only when no pooled text is
 * usable. A template and a main camera must exist before anything shows.
 */
#include "game/presentation/GameDamageDisplayManager.h"

#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/model/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/core/Log.h"
#include "game/core/StringEx.h"

namespace tolvek {

// The scale ranges do not overlap, so a skill hit (1 to 1.2) is drawn larger than a normal one
// (0.8 to 0.9) whatever is rolled.
void GameDamageDisplayManager::ShowDamageText(GameDamageType type, engine::Transform* target, int64_t damage) {
  switch (type) {
    case GameDamageType::Skill:
      ShowDamage(target, damage, StringEx::ToColor(C_SKILL_COLOR), engine::Random::Range(1.f, 1.2f));
      break;
    case GameDamageType::Normal:
      ShowDamage(target, damage, engine::Color::White(), engine::Random::Range(0.8f, 0.9f));
      break;
    default:
      break;
  }
}

engine::Vec2 GameDamageDisplayManager::DriftDirection(engine::Vec2 r) {
  // A point drawn at the very centre has no direction of its own; normalising it would give NaN.
  const float length = r.Length();
  return length > 1e-6f ? r / length : engine::Vec2{0.f, 1.f};
}

engine::ui::Text* GameDamageDisplayManager::TakeText() {
  while (!_textPools.empty()) {
    engine::Weak<engine::ui::Text> pooled = _textPools.front();
    _textPools.pop_front();
    // A pooled text may have gone with its canvas; the next one serves instead.
    if (pooled && !pooled->GetGameObject().IsDestroyPending()) return pooled.Get();
  }
  engine::ui::Text* tmpl = _textDamageTemplate.Get();
  if (!tmpl) return nullptr;
  engine::GameObject* copy =
      engine::AssetStore::Current().Instantiate(tmpl->GetGameObject(), tmpl->GetTransform().Parent());
  if (!copy) return nullptr;
  ++_created;
  return copy->GetComponent<engine::ui::Text>();
}

// The cap bounds only idle texts, not those in flight: with 30 waiting, the next to finish is
// destroyed. A pooled text is not deactivated; it is unseen because its fade ended at alpha 0.
void GameDamageDisplayManager::Recycle(engine::ui::Text& text) {
  if (static_cast<int>(_textPools.size()) >= C_MAX_POOL) {
    engine::Destroy(&text.GetGameObject());
  } else {
    _textPools.push_back(&text);
  }
}

engine::ui::Text* GameDamageDisplayManager::ShowDamage(engine::Transform* target, int64_t damage, engine::Color color,
                                                       float startScale) {
  // Checked before a text is taken, as one popped from the pool and then not shown would never
  // return to it.
  engine::Camera* camera = engine::Camera::Main();
  if (!target || !camera) return nullptr;
  engine::ui::Text* text = TakeText();
  if (!text) {
    Log::Error("GameDamageDisplayManager: no damage text template is set");
    return nullptr;
  }
  text->SetText(std::to_string(damage));
  text->SetColor(color);
  text->GetGameObject().SetActive(true);

  auto& rect = engine::ui::RectTransform::Of(text->GetGameObject());
  const engine::ui::Canvas* canvas = rect.RootCanvas();
  const engine::Vec3 screen = camera->WorldToScreenPoint(target->Position());
  engine::Vec2 p = engine::Vec2{screen.x, screen.y};
  if (canvas) p = canvas->ScreenToCanvas(p);
  p = p + _offset;
  const engine::Vec2 r = engine::Random::InsideUnitCircle();
  // With r = (0.3, 0.4) the number starts (30, 40) from the spot; its direction is (0.6, 0.8), so
  // with d = 50 it ends (60, 80) from it.
  const engine::Vec2 start = p + r * 100.f;
  const engine::Vec2 dir = DriftDirection(r);
  const int d = engine::Random::Range(40, 80);

  // Positions are canvas units from the bottom left of the full-screen canvas.
  rect.SetAnchors({0.f, 0.f}, {0.f, 0.f});
  rect.SetAnchoredPosition(start);
  text->GetTransform().SetLocalScale({startScale, startScale, startScale});
  // Tweens left from an earlier showing would pull a reused text against the new ones.
  engine::Tween::KillByTarget(&rect);
  engine::Tween::KillByTarget(static_cast<engine::ui::Graphic*>(text));
  engine::ui::UiTweens::AnchorPos(rect, start + dir * static_cast<float>(d), 0.6f).SetDelay(0.2f);
  engine::Weak<engine::ui::Text> handle(text);
  // The tween can outlive both the text and this manager, so the callback holds weak handles. A
  // text whose manager is gone has no pool to return to and is destroyed.
  engine::Weak<GameDamageDisplayManager> self(this);
  engine::ui::UiTweens::Fade(*text, 0.f, 1.f).SetDelay(0.2f).OnComplete([self, handle] {
    engine::ui::Text* t = handle.Get();
    if (!t) return;
    if (GameDamageDisplayManager* m = self.Get()) {
      m->Recycle(*t);
    } else {
      engine::Destroy(&t->GetGameObject());
    }
  });
  if (auto* shadow = text->GetComponent<engine::ui::Shadow>()) {
    engine::Tween::KillByTarget(shadow);
    shadow->EffectColor = engine::Color::Black();
    engine::ui::UiTweens::ShadowColor(*shadow, engine::Color::Clear(), 1.f).SetDelay(0.2f);
  }
  return text;
}

}  // namespace tolvek
