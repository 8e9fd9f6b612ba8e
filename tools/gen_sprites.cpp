// Draws the game's UI sprites as PNG files with their manifest (label "ui"): the sprites screens and panels name,
// and placeholder icons for every skill, innate and monster portrait the tuning document names. The output is
// committed; running this again rewrites it byte for byte (no clock, no randomness, fixed compression).
//
//   gen_sprites [--config content/config/c_base.json] [--out content/sprites]

#include <png.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Draws each sprite from shapes written as distance functions, which Image samples pixel by pixel
// and blends over what is already there, so the order of the Fill calls is the order of the
// layers. main collects a drawing function for each key, first the fixed sprites and then those
// for icon names found in the config that have no entry yet. Only then does it create the folder,
// draw, write the PNGs and save the manifest, so an unreadable config or a bad name stops the run
// before any output is touched.
constexpr double kPi = 3.14159265358979323846;

// Colour is kept separate from alpha, not multiplied by it. Channels may pass 1 after Shade;
// Image::Bytes clamps them.
struct Rgba {
  double r, g, b, a = 1.0;
};

// Takes 0xRRGGBB: 0xe8c060 gives red 232/255, green 192/255 and blue 96/255.
Rgba Hex(uint32_t rgb, double a = 1.0) {
  return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, a};
}
Rgba Hsv(double h, double s, double v) {
  // Hue counts turns and wraps, so 1.07 equals 0.07; it must not be negative. The whole part picks
  // one of six sectors and the fraction blends within it: 0.58 becomes 3.48, sector 3, a blue.
  h = std::fmod(h, 1.0) * 6.0;
  int i = static_cast<int>(h);
  double f = h - i, p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (i % 6) {
    case 0:
      return {v, t, p};
    case 1:
      return {q, v, p};
    case 2:
      return {p, v, t};
    case 3:
      return {p, q, v};
    case 4:
      return {t, p, v};
    default:
      return {v, p, q};
  }
}
// Alpha is left alone, so a translucent colour stays as translucent when it is darkened.
Rgba Shade(Rgba c, double k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

struct V2 {
  double x, y;
};
V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
V2 operator*(V2 a, double s) { return {a.x * s, a.y * s}; }
double Dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
double Len(V2 a) { return std::sqrt(Dot(a, a)); }

// Signed distances in units of the image size (0…1 across), negative inside.
using Sdf = std::function<double(V2)>;

Sdf Circle(V2 c, double r) {
  return [=](V2 p) { return Len(p - c) - r; };
}
// `w` is the full thickness, half on each side of `r`: radius 0.27 with width 0.05 covers 0.245 to
// 0.295.
Sdf Ring(V2 c, double r, double w) {
  return [=](V2 p) { return std::fabs(Len(p - c) - r) - w / 2; };
}
Sdf Box(V2 c, V2 half, double radius) {
  return [=](V2 p) {
    // `half` is the outer size including the rounded corners: the box is shrunk by `radius` here,
    // and the final subtraction grows it back with round corners.
    V2 d{std::fabs(p.x - c.x) - half.x + radius, std::fabs(p.y - c.y) - half.y + radius};
    V2 o{std::max(d.x, 0.0), std::max(d.y, 0.0)};
    return Len(o) + std::min(std::max(d.x, d.y), 0.0) - radius;
  };
}
Sdf Segment(V2 a, V2 b, double w) {
  return [=](V2 p) {
    V2 pa = p - a, ba = b - a;
    // Projects p onto the line and clamps to its ends, which gives the stroke round caps. The ends
    // must differ, or this divides by zero.
    double h = std::clamp(Dot(pa, ba) / Dot(ba, ba), 0.0, 1.0);
    return Len(pa - ba * h) - w / 2;
  };
}
// Keeps the nearest edge's squared distance and takes the root once at the end. The outline closes
// itself, since j starts at the last point; it needs at least one point and no two equal
// neighbours.
Sdf Polygon(std::vector<V2> v) {
  return [v](V2 p) {
    double d = Dot(p - v[0], p - v[0]);
    double s = 1.0;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, i++) {
      V2 e = v[j] - v[i], w = p - v[i];
      V2 b = w - e * std::clamp(Dot(w, e) / Dot(e, e), 0.0, 1.0);
      d = std::min(d, Dot(b, b));
      bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
      // Flips the sign whenever a horizontal ray from p crosses an edge, so an odd number of
      // crossings means inside. Counting one end of the edge with >= and the other with < keeps a
      // shared corner from being counted twice.
      if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
  };
}
std::vector<V2> RegularPoints(V2 c, double r, int n, double turn, double inner = 0.0) {
  std::vector<V2> pts;
  // With an inner radius the points alternate between the two radii: n = 5 gives the ten corners
  // of a star. The quarter turn taken off the angle puts the first point at the top, as y runs
  // down.
  int count = inner > 0 ? 2 * n : n;
  for (int i = 0; i < count; ++i) {
    double rr = (inner > 0 && i % 2) ? inner : r;
    double a = turn + 2 * kPi * i / count - kPi / 2;
    pts.push_back({c.x + rr * std::cos(a), c.y + rr * std::sin(a)});
  }
  return pts;
}
// The nearer shape wins, so a point is inside if it is inside either. Both shapes are copied into
// the result, which can outlive its arguments.
Sdf Union(Sdf a, Sdf b) {
  return [=](V2 p) { return std::min(a(p), b(p)); };
}
Sdf Subtract(Sdf a, Sdf b) {
  // Negating b turns it inside out, so a point must be inside a and outside b.
  return [=](V2 p) { return std::max(a(p), -b(p)); };
}

class Image {
 public:
  // Leaving out the height gives a square, and the image starts fully transparent.
  explicit Image(int w, int h = 0) : _w(w), _h(h ? h : w), _px(static_cast<size_t>(_w * _h), {0, 0, 0, 0}) {}
  int W() const { return _w; }
  int H() const { return _h; }

  // Paints `shape` with `color`, antialiased over one pixel. Coordinates are fractions of the width (y down).
  void Fill(const Sdf& shape, Rgba color) {
    FillWith(shape, [&](V2) { return color; });
  }
  // Paints with a colour that varies across the shape (gradients).
  void FillWith(const Sdf& shape, const std::function<Rgba(V2)>& paint) {
    const double px = 1.0 / _w;
    for (int y = 0; y < _h; ++y) {
      for (int x = 0; x < _w; ++x) {
        // Samples the pixel's centre. Both axes are divided by the width, so circles stay round in
        // an image that is not square.
        V2 p{(x + 0.5) * px, (y + 0.5) * px};
        // Distance 0 means half covered; half a pixel inside gives 1 and half a pixel outside
        // gives 0. On a 128-pixel image that half pixel is 1/256.
        double cover = std::clamp(0.5 - shape(p) / px, 0.0, 1.0);
        if (cover <= 0) continue;
        Rgba c = paint(p);
        Blend(_px[static_cast<size_t>(y * _w + x)], c, c.a * cover);
      }
    }
  }
  void Glow(V2 c, double r, Rgba color) {
    FillWith(Circle(c, r), [&](V2 p) {
      // Squaring makes the glow fade softly: halfway out it has a quarter of the central alpha.
      double k = 1.0 - Len(p - c) / r;
      return Rgba{color.r, color.g, color.b, color.a * k * k};
    });
  }
  // Digits drawn from a 3×5 cell font, `h` tall, right-aligned at `right`.
  void Number(int n, double right, double top, double h, Rgba color) {
    // Each string holds a digit's cells row by row from the top, three to a row. The characters of
    // n index this table directly, so n must not be negative.
    static const char* kGlyphs[10] = {"111101101101111", "010110010010111", "111001111100111", "111001111001111",
                                      "101101111001001", "111100111001111", "111100111101111", "111001001001001",
                                      "111101111101111", "111101111001111"};
    std::string s = std::to_string(n);
    double cell = h / 5.0;
    // A digit takes three cells and a gap, and the last gap is dropped: 12 at height 0.16 has
    // cells of 0.032 and is 7 cells, or 0.224, wide.
    double x0 = right - (s.size() * 4 - 1) * cell;
    for (size_t k = 0; k < s.size(); ++k) {
      const char* g = kGlyphs[s[k] - '0'];
      for (int i = 0; i < 15; ++i) {
        if (g[i] != '1') continue;
        double cx = x0 + (k * 4 + i % 3) * cell, cy = top + (i / 3) * cell;
        // The extra 0.002 makes neighbouring cells overlap, which hides the faint seams that
        // antialiased edges would leave.
        Fill(Box({cx + cell / 2, cy + cell / 2}, {cell / 2 + 0.002, cell / 2 + 0.002}, 0), color);
      }
    }
  }
  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> out;
    out.reserve(_px.size() * 4);
    for (const Rgba& c : _px) {
      double a = std::clamp(c.a, 0.0, 1.0);
      // Fully transparent pixels get colour 0.
      auto q = [&](double v) { return static_cast<uint8_t>(std::lround(std::clamp(a > 0 ? v : 0.0, 0.0, 1.0) * 255)); };
      out.push_back(q(c.r));
      out.push_back(q(c.g));
      out.push_back(q(c.b));
      out.push_back(static_cast<uint8_t>(std::lround(a * 255)));
    }
    return out;
  }

 private:
  static void Blend(Rgba& dst, Rgba src, double k) {
    // Source-over blending on colours not multiplied by alpha, hence the division by the new
    // alpha. Half-covering white over opaque black gives opaque mid-grey; over an empty pixel it
    // gives pure white at alpha 0.5.
    double outA = k + dst.a * (1 - k);
    // Nothing visible in either layer: leaving early avoids dividing by zero.
    if (outA <= 0) return;
    dst.r = (src.r * k + dst.r * dst.a * (1 - k)) / outA;
    dst.g = (src.g * k + dst.g * dst.a * (1 - k)) / outA;
    dst.b = (src.b * k + dst.b * dst.a * (1 - k)) / outA;
    dst.a = outA;
  }
  // Declared before the pixels because members are initialised in this order and the pixel count
  // is computed from them.
  int _w, _h;
  std::vector<Rgba> _px;
};

void WritePng(const std::filesystem::path& path, const Image& img) {
  std::FILE* f = std::fopen(path.string().c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "gen_sprites: cannot write %s\n", path.string().c_str());
    std::exit(1);
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here, after which the run ends instead of going on with
  // a half-written image.
  if (setjmp(png_jmpbuf(png))) {
    std::fprintf(stderr, "gen_sprites: libpng failed on %s\n", path.string().c_str());
    std::exit(1);
  }
  png_init_io(png, f);
  png_set_compression_level(png, 9);
  // Naming one filter stops libpng from choosing a filter for each row itself.
  png_set_filter(png, 0, PNG_FILTER_PAETH);
  png_set_IHDR(png, info, static_cast<png_uint_32>(img.W()), static_cast<png_uint_32>(img.H()), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<uint8_t> bytes = img.Bytes();
  // Rows go top to bottom, each W × 4 bytes of RGBA.
  for (int y = 0; y < img.H(); ++y) png_write_row(png, bytes.data() + static_cast<size_t>(y) * img.W() * 4);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered data may reach the disk only at this point, so a full disk can first show up here.
  if (std::fclose(f) != 0) {
    std::fprintf(stderr, "gen_sprites: cannot write %s\n", path.string().c_str());
    std::exit(1);
  }
}

// ---- the sprites ----

const Rgba kWhite{1, 1, 1, 1};
const Rgba kDark = Hex(0x1d2230);
const Rgba kGold = Hex(0xe8c060);

// Framed tile behind an icon.
void Tile(Image& img, Rgba base, bool round) {
  Sdf outer = round ? Circle({0.5, 0.5}, 0.47) : Box({0.5, 0.5}, {0.47, 0.47}, 0.12);
  Sdf inner = round ? Circle({0.5, 0.5}, 0.42) : Box({0.5, 0.5}, {0.42, 0.42}, 0.09);
  img.Fill(outer, Shade(base, 0.55));
  // The inner shape is 0.05 smaller than the darker outer one, which leaves that much showing as a
  // frame. The face darkens downwards, from about 1.0 at its top to 0.6 at its bottom.
  img.FillWith(inner, [&](V2 p) { return Shade(base, 1.05 - 0.5 * p.y); });
}

Sdf Dagger() {
  return Union(Polygon({{0.5, 0.16}, {0.57, 0.62}, {0.43, 0.62}}),
               Union(Segment({0.36, 0.64}, {0.64, 0.64}, 0.05), Segment({0.5, 0.66}, {0.5, 0.82}, 0.06)));
}

// Types outside 1 to 15 fall through to the diamond, so a new number in the config still gets an
// icon, told apart by its colour.
Sdf SkillSymbol(int type) {
  const V2 c{0.5, 0.5};
  switch (type) {
    case 1:  // HP boost: a plus
      return Union(Box(c, {0.07, 0.24}, 0.02), Box(c, {0.24, 0.07}, 0.02));
    case 2:  // HP recovery: a plus in a ring
      return Union(Ring(c, 0.27, 0.05), Union(Box(c, {0.05, 0.16}, 0.01), Box(c, {0.16, 0.05}, 0.01)));
    case 3:  // attack boost: an arrow up
      return Union(Polygon({{0.5, 0.18}, {0.74, 0.46}, {0.26, 0.46}}), Box({0.5, 0.62}, {0.08, 0.18}, 0.01));
    case 4:  // speed boost: two chevrons
      return Union(Union(Segment({0.28, 0.3}, {0.46, 0.5}, 0.08), Segment({0.46, 0.5}, {0.28, 0.7}, 0.08)),
                   Union(Segment({0.52, 0.3}, {0.7, 0.5}, 0.08), Segment({0.7, 0.5}, {0.52, 0.7}, 0.08)));
    case 5:  // ambush mastery: a star
      return Polygon(RegularPoints(c, 0.3, 5, 0, 0.13));
    case 6:  // backstab: a dagger
      return Dagger();
    case 7:  // shadowstep: a crescent
      return Subtract(Circle(c, 0.28), Circle({0.6, 0.42}, 0.24));
    case 8:  // poisons: a drop
      return Union(Circle({0.5, 0.6}, 0.2), Polygon({{0.5, 0.16}, {0.68, 0.52}, {0.32, 0.52}}));
    case 9:  // lightning strike: a bolt
      return Polygon({{0.56, 0.14}, {0.3, 0.54}, {0.48, 0.54}, {0.42, 0.86}, {0.7, 0.44}, {0.52, 0.44}});
    case 10:  // death mark: a skull
      return Subtract(Union(Circle({0.5, 0.45}, 0.25), Box({0.5, 0.7}, {0.13, 0.1}, 0.03)),
                      Union(Circle({0.41, 0.46}, 0.07), Circle({0.59, 0.46}, 0.07)));
    case 11:  // stamina boost: a hexagon cell
      return Subtract(Polygon(RegularPoints(c, 0.3, 6, 0)), Polygon(RegularPoints(c, 0.15, 6, 0)));
    case 12:  // grenade: a ball with a fuse
      return Union(Circle({0.47, 0.56}, 0.22), Segment({0.6, 0.36}, {0.72, 0.22}, 0.05));
    case 13:  // dissever: one long slash
      return Segment({0.25, 0.75}, {0.75, 0.25}, 0.09);
    case 14:  // claw attack: three slashes
      return Union(Segment({0.24, 0.7}, {0.5, 0.24}, 0.06),
                   Union(Segment({0.38, 0.76}, {0.64, 0.3}, 0.06), Segment({0.52, 0.82}, {0.78, 0.36}, 0.06)));
    case 15:  // thriller: an exclamation mark
      return Union(Box({0.5, 0.4}, {0.07, 0.2}, 0.05), Circle({0.5, 0.74}, 0.075));
    default:  // anything new: a diamond
      return Polygon(RegularPoints(c, 0.28, 4, 0));
  }
}

// The hue moves 0.07 of a turn per type, so 100 types make seven full turns and type 100 + k has
// the same colour as type k.
Rgba SkillColour(int type) { return Hsv(0.07 * type + 0.02, 0.65, 0.85); }

Image SkillIcon(int type, int size) {
  Image img(size);
  Tile(img, SkillColour(type), false);
  img.Fill(SkillSymbol(type), Shade(kDark, 0.6));
  // Adding to the sample point moves the shape the other way, up and to the left, so the dark copy
  // beneath shows as a shadow at the lower right.
  img.Fill([s = SkillSymbol(type)](V2 p) { return s(p + V2{0.015, 0.015}); }, kWhite);
  return img;
}

Image InnateIcon(int id) {
  Image img(128);
  Rgba c = Hsv(0.083 * id, 0.55, 0.8);
  Tile(img, c, true);
  // The number of corners is 2 + id: a triangle for 1 and 14 corners for 12, with the id printed
  // on top as well.
  img.Fill(Polygon(RegularPoints({0.5, 0.47}, 0.24, 2 + id, 0)), kWhite);
  img.Number(id, 0.8, 0.68, 0.16, kDark);
  return img;
}

Image Portrait(int n) {
  Image img(128);
  Rgba skin = Hsv(0.13 * n + 0.3, 0.5, 0.75);
  img.Fill(Box({0.5, 0.5}, {0.48, 0.48}, 0.1), Hex(0x2a2f3d));
  // The features follow from n, so that neighbours differ: 11 has two horns (11 % 3), the thicker
  // mouth of odd numbers and the crown given from 10 up.
  int horns = n % 3;
  for (int k = 0; k < horns; ++k) {
    double x = horns == 1 ? 0.5 : 0.3 + 0.4 * k;
    // Horns are drawn before the head, which then overlaps their bases. Tips lean outwards; a
    // single horn at 0.5 leans right.
    img.Fill(Polygon({{x - 0.07, 0.3}, {x + 0.07, 0.3}, {x + (x < 0.5 ? -0.08 : 0.08), 0.08}}), Hex(0xd8d0b8));
  }
  img.FillWith(Circle({0.5, 0.55}, 0.33), [&](V2 p) { return Shade(skin, 1.1 - 0.5 * (p.y - 0.2)); });
  img.Fill(Circle({0.38, 0.5}, 0.07), kWhite);
  img.Fill(Circle({0.62, 0.5}, 0.07), kWhite);
  img.Fill(Circle({0.39, 0.51}, 0.035), kDark);
  img.Fill(Circle({0.61, 0.51}, 0.035), kDark);
  img.Fill(Box({0.5, 0.7}, {0.12, 0.025 + 0.01 * (n % 2)}, 0.02), Shade(kDark, 0.8));
  if (n >= 10)
    img.Fill(Polygon({{0.3, 0.22}, {0.36, 0.1}, {0.43, 0.19}, {0.5, 0.07}, {0.57, 0.19}, {0.64, 0.1}, {0.7, 0.22}}),
             kGold);
  img.Number(n, 0.93, 0.8, 0.12, kWhite);
  return img;
}

Image SlotBackground(bool filled) {
  Image img(128);
  if (filled) {
    img.Fill(Box({0.5, 0.5}, {0.48, 0.48}, 0.14), kGold);
    img.FillWith(Box({0.5, 0.5}, {0.43, 0.43}, 0.11), [](V2 p) { return Shade(Hex(0x3a3350), 1.2 - 0.5 * p.y); });
  } else {
    // At alpha 0.9 the empty slot lets a little of the background through; where the inner box
    // lies over this one the two add up to 0.99.
    img.Fill(Box({0.5, 0.5}, {0.48, 0.48}, 0.14), Hex(0x5a5f6a, 0.9));
    img.Fill(Box({0.5, 0.5}, {0.43, 0.43}, 0.11), Hex(0x2a2d35, 0.9));
    img.Fill(Union(Box({0.5, 0.5}, {0.03, 0.12}, 0.01), Box({0.5, 0.5}, {0.12, 0.03}, 0.01)), Hex(0x5a5f6a));
  }
  return img;
}

Image SneakIcon() {
  Image img(128);
  // A hooded head: the assassin unseen.
  img.Fill(Circle({0.5, 0.5}, 0.46), Hex(0x263045, 0.85));
  // The hood goes on before the dark face, and the face before the eyes; another order would hide
  // the smaller shapes.
  img.Fill(Union(Circle({0.5, 0.46}, 0.26), Polygon({{0.24, 0.5}, {0.76, 0.5}, {0.84, 0.84}, {0.16, 0.84}})),
           Hex(0x8fb4ff));
  img.Fill(Circle({0.5, 0.5}, 0.16), Hex(0x1a2030));
  img.Fill(Box({0.43, 0.5}, {0.04, 0.015}, 0.01), Hex(0x8fb4ff));
  img.Fill(Box({0.57, 0.5}, {0.04, 0.015}, 0.01), Hex(0x8fb4ff));
  return img;
}

Image FightIcon() {
  Image img(128);
  img.Fill(Circle({0.5, 0.5}, 0.46), Hex(0x452626, 0.85));
  auto blade = [](V2 a, V2 b) { return Segment(a, b, 0.07); };
  Sdf swords = Union(blade({0.25, 0.25}, {0.72, 0.72}), blade({0.75, 0.25}, {0.28, 0.72}));
  // Adds a short guard across the lower end of each blade, so blades and guards are filled as one
  // shape with no seams.
  swords = Union(swords, Union(Segment({0.6, 0.78}, {0.78, 0.6}, 0.06), Segment({0.4, 0.78}, {0.22, 0.6}, 0.06)));
  img.Fill(swords, Hex(0xff6b5a));
  return img;
}

Image InnateFrame(Rgba c) {
  Image img(160);
  img.Fill(Box({0.5, 0.5}, {0.48, 0.48}, 0.12), Shade(c, 0.6));
  img.FillWith(Box({0.5, 0.5}, {0.44, 0.44}, 0.1), [&](V2 p) { return Shade(c, 1.15 - 0.6 * p.y); });
  img.Fill(Ring({0.5, 0.5}, 0.3, 0.015), Rgba{1, 1, 1, 0.35});
  return img;
}

Image JoystickBase() {
  Image img(256);
  img.Fill(Circle({0.5, 0.5}, 0.48), Rgba{0.1, 0.12, 0.16, 0.35});
  img.Fill(Ring({0.5, 0.5}, 0.46, 0.02), Rgba{1, 1, 1, 0.6});
  img.Fill(Ring({0.5, 0.5}, 0.26, 0.008), Rgba{1, 1, 1, 0.35});  // the inner (walking) zone
  return img;
}

Image JoystickKnob(Rgba c) {
  Image img(128);
  // The glow reaches the image edge and is drawn first, so beyond the knob's body and rim it
  // remains as a soft halo.
  img.Glow({0.5, 0.5}, 0.5, Rgba{c.r, c.g, c.b, 0.5});
  img.FillWith(Circle({0.5, 0.5}, 0.36), [&](V2 p) { return Shade(c, 1.1 - 0.4 * p.y); });
  img.Fill(Ring({0.5, 0.5}, 0.36, 0.03), Rgba{1, 1, 1, 0.9});
  return img;
}

Image Plain(int size, const Sdf& shape, Rgba c) {
  Image img(size);
  img.Fill(shape, c);
  return img;
}

Image Mark(char kind) {
  Image img(96);
  // Any kind other than '!' and '?' takes the blue colour and the last branch below.
  Rgba c = kind == '!' ? Hex(0xff4a3a) : kind == '?' ? Hex(0xffd23a) : Hex(0x6ec8ff);
  img.Fill(Circle({0.5, 0.5}, 0.46), Shade(c, 0.45));
  img.Fill(Circle({0.5, 0.5}, 0.4), c);
  if (kind == '!') {
    img.Fill(Union(Box({0.5, 0.4}, {0.07, 0.2}, 0.05), Circle({0.5, 0.74}, 0.07)), kWhite);
  } else if (kind == '?') {
    // The box cuts away the lower left quarter of the ring, leaving the hook of the question mark.
    img.Fill(Subtract(Ring({0.5, 0.38}, 0.14, 0.1), Box({0.36, 0.48}, {0.1, 0.1}, 0)), kWhite);
    img.Fill(Box({0.5, 0.56}, {0.05, 0.06}, 0.02), kWhite);
    img.Fill(Circle({0.5, 0.75}, 0.06), kWhite);
  } else {
    img.Fill(Subtract(Circle({0.5, 0.7}, 0.36), Circle({0.5, 0.3}, 0.36)), kWhite);  // an eye
    img.Fill(Circle({0.5, 0.5}, 0.1), Shade(c, 0.4));
  }
  return img;
}

struct Entry {
  std::string key;
  Image image;
};

// Returns the number between prefix and suffix, or -1 if the name does not fit. "skill_12_s" gives
// 12 with the suffix "_s", but -1 without it, because "12_s" is not all digits.
int TrailingNumber(const std::string& s, const std::string& prefix, const std::string& suffix = "") {
  if (s.rfind(prefix, 0) != 0 || s.size() <= prefix.size() + suffix.size()) return -1;
  if (!suffix.empty() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) != 0) return -1;
  std::string mid = s.substr(prefix.size(), s.size() - prefix.size() - suffix.size());
  // Six digits at most keep stoi well within the range of int, so it cannot throw.
  if (mid.empty() || mid.size() > 6 || !std::all_of(mid.begin(), mid.end(), ::isdigit)) return -1;
  return std::stoi(mid);
}

// Every icon name the tuning document uses, so a new skill, innate or portrait gets its placeholder on the next run.
std::set<std::string> IconsNamedIn(const std::filesystem::path& config) {
  std::set<std::string> names;
  std::ifstream f(config);
  if (!f) {
    std::fprintf(stderr, "gen_sprites: cannot read %s\n", config.string().c_str());
    std::exit(1);
  }
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(f);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "gen_sprites: %s: %s\n", config.string().c_str(), e.what());
    std::exit(1);
  }
  // A name becomes a file name and a manifest key: anything beyond a plain word could write outside the output
  // folder or break the manifest, so the run stops there.
  auto plain = [](const std::string& name) {
    // The characters are taken as unsigned because isalnum is undefined for negative values, which
    // bytes above 127 can be in a plain char.
    return std::all_of(name.begin(), name.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
  };
  auto collect = [&](const char* table, std::initializer_list<const char*> fields) {
    // A missing table is not an error: it just adds no names. Likewise, a field that is absent,
    // empty or not a string is passed over below.
    if (!doc.contains(table) || !doc[table].is_array()) return;
    size_t index = 0;
    for (const auto& row : doc[table]) {
      for (const char* field : fields) {
        if (row.contains(field) && row[field].is_string() && !row[field].get<std::string>().empty()) {
          const std::string name = row[field].get<std::string>();
          if (!plain(name)) {
            std::fprintf(stderr,
                         "gen_sprites: %s: table \"%s\", row %zu, field \"%s\": sprite name \"%s\" may hold only "
                         "letters, digits, '_' and '-'\n",
                         config.string().c_str(), table, index, field, name.c_str());
            std::exit(1);
          }
          names.insert(name);
        }
      }
      // Counts every row, with or without an icon, so the zero-based number in the error message
      // matches the row's place in the table.
      ++index;
    }
  };
  collect("skill", {"icon", "smallIcon"});
  collect("talent", {"icon"});
  collect("xingxiang", {"icon"});
  return names;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path config = "content/config/c_base.json";
  std::filesystem::path out = "content/sprites";
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (a == "--config" && i + 1 < argc) {
      config = argv[++i];
    } else {
      std::fprintf(stderr, "usage: gen_sprites [--config FILE] [--out DIR]\n");
      return 2;
    }
  }

  // The map keeps keys sorted, so files and manifest come out in the same order on each run. It
  // holds functions, not images, so each picture exists only while it is being written.
  std::map<std::string, std::function<Image()>> sprites;
  // The sprites panels and screens name.
  sprites["youxi_75"] = [] { return SlotBackground(true); };
  sprites["youxi_85"] = [] { return SlotBackground(false); };
  sprites["youxi_79"] = SneakIcon;
  sprites["youxi_80"] = FightIcon;
  sprites["youxi_92"] = [] { return InnateFrame(Hex(0x7d8a99)); };
  sprites["youxi_107"] = [] { return InnateFrame(Hex(0x3f8fd8)); };
  sprites["youxi_108"] = [] { return InnateFrame(Hex(0xb04fd8)); };
  sprites["joystick_base"] = JoystickBase;
  sprites["joystick_knob"] = [] { return JoystickKnob(Hex(0xdfe8ff)); };
  sprites["joystick_knob_sprint"] = [] { return JoystickKnob(Hex(0xff9a3a)); };
  sprites["mark_exclamation"] = [] { return Mark('!'); };
  sprites["mark_question"] = [] { return Mark('?'); };
  sprites["mark_eye"] = [] { return Mark('e'); };
  // Plain shapes for panels, bars, rings and pulses; tinted by the image colour.
  sprites["ui_white"] = [] { return Plain(8, Box({0.5, 0.5}, {0.6, 0.6}, 0), kWhite); };
  sprites["ui_round"] = [] { return Plain(64, Box({0.5, 0.5}, {0.48, 0.48}, 0.2), kWhite); };
  sprites["ui_circle"] = [] { return Plain(128, Circle({0.5, 0.5}, 0.48), kWhite); };
  sprites["ui_ring"] = [] { return Plain(128, Ring({0.5, 0.5}, 0.44, 0.06), kWhite); };
  // The iris opening: opaque everywhere but a round hole, so the overlay around it can close to a point.
  sprites["ui_iris"] = [] {
    // The box reaches past the image edge, so the border pixels are fully opaque and not softened.
    return Plain(256, Subtract(Box({0.5, 0.5}, {0.6, 0.6}, 0), Circle({0.5, 0.5}, 0.46)), kWhite);
  };
  sprites["ui_glow"] = [] {
    Image img(128);
    img.Glow({0.5, 0.5}, 0.5, kWhite);
    return img;
  };
  sprites["ui_coin"] = [] {
    Image img(64);
    img.Fill(Circle({0.5, 0.5}, 0.46), Hex(0xb8860b));
    img.Fill(Circle({0.5, 0.5}, 0.38), Hex(0xffd24a));
    img.Fill(Box({0.5, 0.5}, {0.06, 0.2}, 0.03), Hex(0xb8860b));
    return img;
  };
  sprites["ui_boss"] = [] {
    Image img(96);
    img.Fill(Polygon({{0.12, 0.75}, {0.18, 0.3}, {0.35, 0.5}, {0.5, 0.2}, {0.65, 0.5}, {0.82, 0.3}, {0.88, 0.75}}),
             kGold);
    return img;
  };
  // Placeholders for every skill type and innate, and for whatever the tuning document names besides.
  for (int t = 1; t <= 15; ++t) {
    sprites["skill_" + std::to_string(t)] = [t] { return SkillIcon(t, 128); };
    sprites["skill_" + std::to_string(t) + "_s"] = [t] { return SkillIcon(t, 64); };
  }
  for (int id = 1; id <= 12; ++id) sprites["innate_" + std::to_string(id)] = [id] { return InnateIcon(id); };
  for (const std::string& name : IconsNamedIn(config)) {
    // Fixed sprites and the built-in numbered icons win over a config name with the same key.
    if (sprites.count(name)) continue;
    // Names that follow a known pattern get the matching drawing even beyond the built-in range:
    // "skill_16_s" becomes a 64-pixel diamond.
    if (int n = TrailingNumber(name, "skill_", "_s"); n >= 0) {
      sprites[name] = [n] { return SkillIcon(n, 64); };
    } else if (int n = TrailingNumber(name, "skill_"); n >= 0) {
      sprites[name] = [n] { return SkillIcon(n, 128); };
    } else if (int n = TrailingNumber(name, "innate_"); n >= 0) {
      sprites[name] = [n] { return InnateIcon(n); };
    } else if (int n = TrailingNumber(name, "portrait_"); n >= 0) {
      sprites[name] = [n] { return Portrait(n); };
    } else {
      uint32_t hash = 2166136261u;  // FNV-1a: the same colour for the same name on every run
      for (char ch : name) hash = (hash ^ static_cast<uint8_t>(ch)) * 16777619u;
      int k = static_cast<int>(hash % 97);
      // Types from 100 up have no symbol of their own, so these names get a diamond and differ
      // only in colour. There are 97 possible values, so two names can end up looking alike.
      sprites[name] = [k] { return SkillIcon(100 + k, 128); };
    }
  }

  std::filesystem::create_directories(out);
  std::string manifest = "[\n";
  bool first = true;
  for (const auto& [key, draw] : sprites) {
    WritePng(out / (key + ".png"), draw());
    // Keys are inserted without escaping, which works because config names were limited to
    // letters, digits, '_' and '-'.
    manifest += std::string(first ? "" : ",\n") + "  {\"key\": \"" + key + "\", \"kind\": \"sprite\", \"path\": \"" +
                key + ".png\", \"labels\": [\"ui\"]}";
    first = false;
  }
  manifest += "\n]\n";
  std::ofstream mf(out / "manifest.json", std::ios::binary);
  mf << manifest;
  mf.close();
  // Checked after closing, so a failure to open the file or to flush it also makes the run return
  // 1.
  if (!mf) {
    std::fprintf(stderr, "gen_sprites: cannot write %s\n", (out / "manifest.json").string().c_str());
    return 1;
  }
  std::printf("gen_sprites: wrote %zu sprites to %s\n", sprites.size(), out.string().c_str());
  return 0;
}
