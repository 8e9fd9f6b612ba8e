#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {
class AssetStore;
}

namespace tolvek {

// Proves every effect name the game can ask for exists as a template labelled "effect" (found, as the game finds
// it, by its root object's name): the names the code uses, those of the configuration's buff and skill records,
// and every string field of a template or scene component whose field name says it holds one (ending in "Eff" or
// "Effect", or naming an explosion). Two effect templates may not share a name. One message per problem, naming
// the file, record or object and field; empty when all is well.
std::vector<std::string> CheckEffectNames(engine::AssetStore& store, const nlohmann::json& config,
                                          const std::string& configFile);

}  // namespace tolvek
