/*
 * Swaps only the image's Material, so going back to the default also discards a custom material
 * set earlier.
 */
#include "game/core/ImageExt.h"

#include "engine/ui/Image.h"
#include "game/core/UIButtonEx.h"

namespace tolvek {

void ImageExt::SetGrayMaterial(engine::ui::Image& img) { img.Material = UIButtonEx::C_GRAY_MATERIAL; }

void ImageExt::SetDefaultMaterial(engine::ui::Image& img) { img.Material.clear(); }

}  // namespace tolvek
