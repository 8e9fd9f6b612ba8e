#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine::ui {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
// Where a fill starts. A horizontal bar grows from Left or Right, a vertical one from Bottom or Top (other values
// mean Left and Bottom); a radial sweep starts from the middle of that edge.
enum class FillOrigin { Bottom = 0, Right = 1, Top = 2, Left = 3 };

// One corner of the triangles an image is drawn with: screen pixels and texture coordinates (v down, as Sprite.Uv).
struct UiVertex {
  Vec2 Position;
  Vec2 Uv;
};

// A sprite stretched over the object's rectangle, optionally cut by a fill: a horizontal or vertical bar, or a
// radial sweep about the centre (cooldown dials).
class Image : public Graphic {
 public:
  SpritePtr GetSprite() const { return _sprite; }
  void SetSprite(SpritePtr sprite) { _sprite = std::move(sprite); }

  ImageType Type = ImageType::Simple;
  FillMethod Method = FillMethod::Radial360;
  FillOrigin Origin = FillOrigin::Bottom;
  // 0..1 of the image shown by a fill (values outside are clamped when drawn).
  float FillAmount = 1.f;
  // Radial sweeps turn clockwise as seen on the screen.
  bool FillClockwise = true;

  // Resizes the rectangle to the sprite's native size (nothing without a sprite).
  void SetNativeSize();

  // The triangles to draw, three vertices each, in screen pixels; empty when nothing shows (no size, fill 0).
  std::vector<UiVertex> BuildMesh() const;
  // The same into `out` (cleared first), whose storage a drawer reuses every frame.
  void BuildMesh(std::vector<UiVertex>& out) const;

 private:
  SpritePtr _sprite;
};

}  // namespace engine::ui
