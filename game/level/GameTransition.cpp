/*
 * Plays a full-screen iris by tweening the scale of a mask. Show grows the mask from 1 to
 * _maxScale and then switches the overlay off; Hide shrinks it from _maxScale to 0 and leaves the
 * overlay on. Without a mask the completion runs inside the call itself, before it returns.
 */
#include "game/level/GameTransition.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "game/core/Log.h"

namespace tolvek {

namespace {
constexpr engine::Vec3 kOn{1.f, 1.f, 1.f};
constexpr engine::Vec3 kOff{0.f, 0.f, 0.f};
}  // namespace

void GameTransition::Awake() {}

engine::Transform* GameTransition::Mask() const {
  engine::GameObject* mask = _mask ? &_mask->GetGameObject() : nullptr;
  return mask ? &mask->GetTransform() : nullptr;
}

void GameTransition::Show(std::function<void()> onCompleted) {
  GetTransform().SetLocalScale(kOn);
  engine::Transform* mask = Mask();
  if (!mask) {
    // Without an opening there is nothing to animate; the level flow must still go on.
    Log::Error("GameTransition on \"" + Name() + "\": no _mask set; the iris opens at once");
    GetTransform().SetLocalScale(kOff);
    if (onCompleted) onCompleted();
    return;
  }
  mask->SetLocalScale(kOn);
  // The component may be gone when the tween ends; the completion still runs then.
  engine::Weak<GameTransition> self(this);
  engine::Tween::Scale(*mask, _maxScale, C_SHOW_TIME)
      .SetEase(engine::Ease::Linear)
      .SetDelay(C_SHOW_DELAY)
      .OnComplete([self, onCompleted = std::move(onCompleted)] {
        if (GameTransition* t = self.Get()) t->GetTransform().SetLocalScale(kOff);
        if (onCompleted) onCompleted();
      });
}

void GameTransition::Hide(std::function<void()> onCompleted) {
  GetTransform().SetLocalScale(kOn);
  engine::Transform* mask = Mask();
  if (!mask) {
    Log::Error("GameTransition on \"" + Name() + "\": no _mask set; the iris closes at once");
    if (onCompleted) onCompleted();
    return;
  }
  // The start size is set each time: after an earlier Hide the mask is still at 0, and no closing
  // would be seen.
  mask->SetLocalScale({_maxScale, _maxScale, _maxScale});
  // The library's default easing, as the closing iris has always had.
  engine::Tween::Scale(*mask, 0.f, C_HIDE_TIME).OnComplete([onCompleted = std::move(onCompleted)] {
    if (onCompleted) onCompleted();
  });
}

}  // namespace tolvek
