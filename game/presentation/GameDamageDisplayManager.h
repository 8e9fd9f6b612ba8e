#pragma once

#include <cstdint>
#include <deque>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/core/SceneSingleton.h"
#include "game/presentation/GameDamageType.h"

namespace engine {
class Transform;
namespace ui {
class Text;
}
}  // namespace engine

namespace tolvek {

// Pops damage numbers up on a screen-space canvas near the monster that was hit: each appears up to 100 canvas
// units around a spot 50 above the target, drifts 40 to 79 outward and fades over 1.2 s of game time. Text objects
// are recycled oldest first through a pool of at most 30; the canvas is laid out at the game's reference
// resolution, so the distances mean the same on every screen.
class GameDamageDisplayManager : public SceneSingleton<GameDamageDisplayManager> {
 public:
  static constexpr int C_MAX_POOL = 30;
  static constexpr const char* C_SKILL_COLOR = "#eef421";

  engine::Weak<engine::ui::Text> _textDamageTemplate;  // carries a Shadow; numbers are made beside it

  void ShowDamageText(GameDamageType type, engine::Transform* target, int64_t damage);
  // The text shown, or null when nothing could be (no template, no camera).
  engine::ui::Text* ShowDamage(engine::Transform* target, int64_t damage, engine::Color color, float startScale);

  // Which way a number drifts for the offset `r` it was placed at: away from the spot, straight up for none.
  static engine::Vec2 DriftDirection(engine::Vec2 r);

  size_t PoolSize() const { return _textPools.size(); }
  // Texts this manager has made so far (pooled, in flight or destroyed).
  int CreatedCount() const { return _created; }

 private:
  engine::ui::Text* TakeText();
  void Recycle(engine::ui::Text& text);

  std::deque<engine::Weak<engine::ui::Text>> _textPools;
  const engine::Vec2 _offset{0.f, 50.f};
  int _created = 0;
};

}  // namespace tolvek
