#pragma once

namespace engine::ui {
class Image;
}

namespace tolvek {

// Greys an image out (the grey UI material) and back (no material: the UI's default).
class ImageExt {
 public:
  static void SetGrayMaterial(engine::ui::Image& img);
  static void SetDefaultMaterial(engine::ui::Image& img);
};

}  // namespace tolvek
