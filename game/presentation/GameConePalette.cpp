#include "game/presentation/GameConePalette.h"

#include <cmath>

#include "game/data/SettingsCtl.h"

namespace tolvek {

namespace {
engine::Color Hex(unsigned rgb) {
  return {float((rgb >> 16) & 0xff) / 255.f, float((rgb >> 8) & 0xff) / 255.f, float(rgb & 0xff) / 255.f, 1.f};
}
}  // namespace

ConeColors GameConePalette::Colors(ConePalette palette) {
  switch (palette) {
    case ConePalette::HighContrast:
      // Bright yellow against deep magenta, pale cyan against dark orange: each pair differs in hue and also by
      // far in brightness, so it reads in any kind of colour blindness and in grey.
      return {Hex(0xffe14d), Hex(0x9e0059), Hex(0xa8e8ff), Hex(0x8c2a00)};
    case ConePalette::Default:
    default:
      return {Hex(0xffffff), Hex(0xff0000), Hex(0x77baee), Hex(0xff0000)};
  }
}

ConeColors GameConePalette::Current() { return Colors(CurrentPalette()); }

ConePalette GameConePalette::CurrentPalette() { return SettingsCtl::Instance().Palette(); }

engine::Color GameConePalette::ToneColor(ConePalette palette, ConeTone tone) {
  const ConeColors c = Colors(palette);
  switch (tone) {
    case ConeTone::VisionSeeing:
      return c.VisionSeeing;
    case ConeTone::HearingNormal:
      return c.HearingNormal;
    case ConeTone::HearingAlert:
      return c.HearingAlert;
    case ConeTone::VisionIdle:
    default:
      return c.VisionIdle;
  }
}

float GameConePalette::Luminance(engine::Color c) {
  auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
  return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}

}  // namespace tolvek
