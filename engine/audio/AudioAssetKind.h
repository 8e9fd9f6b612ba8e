#pragma once

namespace engine {

class AssetStore;

// Teaches the asset store the manifest kind "audio": a WAV file whose payload is a
// std::shared_ptr<const AudioClip> named by the asset's key.
void RegisterAudioAssetKind(AssetStore& store);

}  // namespace engine
