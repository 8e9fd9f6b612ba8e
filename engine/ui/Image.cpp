#include "engine/ui/Image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void Image::SetNativeSize() {
  if (!_sprite) return;
  Rect().SetSize(_sprite->NativeSize);
}

namespace {

// Maps points of the unit square (y up) onto the rectangle in screen pixels and onto the sprite's texture.
struct QuadMapper {
  const Transform& t;
  ui::Rect local;
  ui::Rect uv;
  UiVertex operator()(Vec2 n) const {
    Vec3 p = t.TransformPoint({local.x + n.x * local.width, local.y + n.y * local.height, 0.f});
    return {{p.x, p.y}, {uv.x + n.x * uv.width, uv.y + (1.f - n.y) * uv.height}};
  }
};

void AddQuad(std::vector<UiVertex>& out, const QuadMapper& m, Vec2 min, Vec2 max) {
  UiVertex bl = m(min), tl = m({min.x, max.y}), tr = m(max), br = m({max.x, min.y});
  out.insert(out.end(), {bl, tl, tr, bl, tr, br});
}

// A sweep of `amount` turns about the centre of the unit square, starting from the middle of one edge. Works in a
// square of side 2 about the origin so that the corners sit at 45° steps whatever the rectangle's shape.
void AddRadial(std::vector<UiVertex>& out, const QuadMapper& m, float amount, FillOrigin origin, bool clockwise) {
  static constexpr float kStart[4] = {-90.f, 0.f, 90.f, 180.f};  // bottom, right, top, left
  float a0 = kStart[std::clamp(static_cast<int>(origin), 0, 3)];
  float sign = clockwise ? -1.f : 1.f;
  float sweep = amount * 360.f;
  auto onEdge = [&](float t) {
    float a = (a0 + sign * t) * kDeg2Rad;
    Vec2 d{std::cos(a), std::sin(a)};
    float k = std::max(std::fabs(d.x), std::fabs(d.y));
    return Vec2{(d.x / k + 1.f) * 0.5f, (d.y / k + 1.f) * 0.5f};
  };
  // The start, the corners passed on the way, the end.
  std::array<float, 6> stops{};
  size_t count = 1;
  for (int i = 0; i < 4; ++i) {
    float t = std::fmod(sign * (45.f + 90.f * static_cast<float>(i) - a0) + 720.f, 360.f);
    if (t > 0.f && t < sweep) stops[count++] = t;
  }
  for (size_t i = 2; i < count; ++i) {  // at most four corners: an insertion sort
    for (size_t k = i; k > 1 && stops[k - 1] > stops[k]; --k) std::swap(stops[k - 1], stops[k]);
  }
  stops[count++] = sweep;
  UiVertex centre = m({0.5f, 0.5f});
  for (size_t i = 0; i + 1 < count; ++i) {
    Vec2 a = onEdge(stops[i]), b = onEdge(stops[i + 1]);
    // Corners sit exactly on a stop; snapping them keeps the full dial's edges straight.
    auto snap = [](Vec2 v) { return Vec2{std::round(v.x * 1e5f) / 1e5f, std::round(v.y * 1e5f) / 1e5f}; };
    out.insert(out.end(), {centre, m(snap(a)), m(snap(b))});
  }
}

}  // namespace

std::vector<UiVertex> Image::BuildMesh() const {
  std::vector<UiVertex> out;
  BuildMesh(out);
  return out;
}

void Image::BuildMesh(std::vector<UiVertex>& out) const {
  out.clear();
  RectTransform& rt = Rect();
  ui::Rect local = rt.LocalRect();
  if (local.width <= 0 || local.height <= 0) return;
  ui::Rect uv = _sprite ? _sprite->Uv : ui::Rect{0, 0, 1, 1};
  QuadMapper m{GetTransform(), local, uv};
  if (Type == ImageType::Simple) {
    AddQuad(out, m, {0, 0}, {1, 1});
    return;
  }
  float amount = std::clamp(FillAmount, 0.f, 1.f);
  if (amount <= 0.f) return;
  switch (Method) {
    case FillMethod::Horizontal:
      if (Origin == FillOrigin::Right) {
        AddQuad(out, m, {1.f - amount, 0}, {1, 1});
      } else {
        AddQuad(out, m, {0, 0}, {amount, 1});
      }
      break;
    case FillMethod::Vertical:
      if (Origin == FillOrigin::Top) {
        AddQuad(out, m, {0, 1.f - amount}, {1, 1});
      } else {
        AddQuad(out, m, {0, 0}, {1, amount});
      }
      break;
    case FillMethod::Radial360:
      if (amount >= 1.f) {
        AddQuad(out, m, {0, 0}, {1, 1});
      } else {
        AddRadial(out, m, amount, Origin, FillClockwise);
      }
      break;
  }
}

}  // namespace engine::ui
