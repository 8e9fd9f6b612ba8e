/*
 * Teaches the asset store to turn PNG files and atlas descriptions into sprites, and looks sprites
 * up by name across both. Each registered loader fills the payload and returns an empty string, or
 * returns an error text. FindUiSprite reads those payloads back by type, so the types stored and
 * requested must match exactly.
 */
#include "engine/ui/SpriteAssets.h"

#include <any>
#include <cstdint>
#include <memory>

#include "engine/assets/AssetStore.h"
#include "engine/ui/SpriteList.h"

namespace engine::ui {

namespace {

// Width and height from a PNG's header chunk; the pixels are the renderer's business.
bool PngSize(const std::string& bytes, uint32_t& width, uint32_t& height) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // 24 bytes reach through the height: 8 of signature, 4 of chunk length, 4 of chunk type, then 4
  // each for width and height.
  if (bytes.size() < 24) return false;
  for (int i = 0; i < 8; ++i) {
    if (static_cast<unsigned char>(bytes[static_cast<size_t>(i)]) != kSignature[i]) return false;
  }
  if (bytes.compare(12, 4, "IHDR") != 0) return false;
  // PNG stores numbers with the highest byte first: 00 00 02 00 reads as 512.
  auto be32 = [&](size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  width = be32(16);
  height = be32(20);
  return width > 0 && height > 0 && width <= (1u << 16) && height <= (1u << 16);
}

}  // namespace

void RegisterSpriteAssetKinds(AssetStore& store) {
  store.RegisterKind("sprite", [](Asset& asset, std::any& payload) -> std::string {
    uint32_t w = 0, h = 0;
    if (!PngSize(asset.Text(), w, h)) return "sprite \"" + asset.key + "\": not a PNG picture of a usable size";
    Sprite s;
    s.Name = asset.key;
    s.Texture = asset.key;
    s.PixelRect = {0, 0, static_cast<float>(w), static_cast<float>(h)};
    s.NativeSize = {static_cast<float>(w), static_cast<float>(h)};
    payload = SpritePtr(std::make_shared<const Sprite>(std::move(s)));
    return {};
  });
  store.RegisterKind(SpriteList::kKind, [](Asset& asset, std::any& payload) -> std::string {
    std::string error;
    auto list = SpriteList::FromJson(asset.Json(), "sprite list \"" + asset.key + "\"", error);
    if (!list) return error;
    payload = std::shared_ptr<const SpriteList>(std::make_shared<const SpriteList>(std::move(*list)));
    return {};
  });
}

SpritePtr FindUiSprite(AssetStore& store, const std::string& name) {
  // The kind is checked first, so an asset of another kind with this name does not hide a sprite
  // in a list.
  if (const Asset* found = store.Find(name); found && found->kind == "sprite") {
    if (const Asset* a = store.Get(name)) {
      if (const SpritePtr* s = a->Payload<SpritePtr>()) return *s;
    }
  }
  // The first list holding the name wins; a list without a payload is passed over.
  for (const Asset* entry : store.WithLabel("ui")) {
    if (entry->kind != SpriteList::kKind) continue;
    const Asset* a = store.Get(entry->key);
    const auto* list = a ? a->Payload<std::shared_ptr<const SpriteList>>() : nullptr;
    if (list && *list) {
      if (SpritePtr s = (*list)->Find(name)) return s;
    }
  }
  return nullptr;
}

}  // namespace engine::ui
