#pragma once

#include <memory>
#include <string>

namespace engine {

class AssetStore;
class Material;

// Registers Camera, CameraBrain, VirtualCamera, MeshFilter, MeshRenderer, SkinnedMeshRenderer, ProceduralMesh,
// ImageEffect and Light with their content fields. Renderers and image effects name their material by asset key
// ("Material": "m_actor"), which needs the "material" kind registered on the store that loads them.
void RegisterRenderComponents();

// Teaches the store the manifest kind "material": a JSON material (see Material) whose payload is a
// std::shared_ptr<const Material> named by the asset's key.
void RegisterRenderAssetKinds(AssetStore& store);

// The shared material of asset `key` from the current engine's store, loaded on the spot; null with `error` set
// when the key is unknown, the file broken or the asset not a material.
std::shared_ptr<const Material> LoadSharedMaterial(const std::string& key, std::string& error);

}  // namespace engine
