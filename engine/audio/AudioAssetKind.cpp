/*
 * Plugs WAV decoding into the asset store: the callback decodes an asset's bytes into a clip and
 * returns an error message, or an empty string once the payload is set.
 */
#include "engine/audio/AudioAssetKind.h"

#include <any>
#include <memory>
#include <span>

#include "engine/assets/AssetStore.h"
#include "engine/audio/AudioClip.h"

namespace engine {

void RegisterAudioAssetKind(AssetStore& store) {
  store.RegisterKind("audio", [](Asset& asset, std::any& payload) -> std::string {
    const std::string& text = asset.Text();
    std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    std::string error;
    std::shared_ptr<const AudioClip> clip = AudioClip::FromWav(asset.key, bytes, "clip \"" + asset.key + "\"", &error);
    if (!clip) return error;
    // Readers must any_cast to this exact pointer type, const included.
    payload = clip;
    return {};
  });
}

}  // namespace engine
