#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/assets/ObjectLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "game/app/GameApp.h"

namespace tolvek {
namespace {

// A field value of the wrong kind nested far deeper than the stack could print: the error names its kind and the
// load fails cleanly. The document is handed over whole (copying it would recurse as deep).
TEST(DeepValues, WrongValuesNestedPastTheStackAreNamedByTheirKind) {
  engine::Log::SetQuiet(true);
  GameApp::RegisterAllComponents();
  engine::Engine engine(engine::EngineConfig{1, "content", "data", 1.f / 60});
  engine.Scenes().SetActiveScene(engine.Scenes().CreateScene("Deep"));
  struct Case {
    const char* type;
    const char* field;
    const char* expected;
  };
  const Case cases[] = {
      {"VirtualCamera", "Follow", "expected a reference {\"ref\": \"Path/To/Object\"}, found an array"},
      {"Image", "sprite", "expected a sprite name, found an array"},
      {"Image", "fillMethod", "expected one of \"Horizontal\", \"Vertical\", \"Radial360\", found an array"},
      {"CapsuleCollider", "direction", "expected 0, 1, 2 or \"X\", \"Y\", \"Z\", found an array"},
  };
  const std::string deep = std::string(300000, '[') + std::string(300000, ']');
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + "." + c.field);
    auto doc = std::make_shared<const nlohmann::json>(
        nlohmann::json::parse(std::string(R"({"objects": [{"name": "A", "components": [{"type": ")") + c.type +
                              R"(", "fields": {")" + c.field + "\": " + deep + "}}]}]}"));
    const std::string err = engine::ObjectLoader::BuildScene(doc, "deep.json", engine.Assets()).Message();
    EXPECT_NE(err.find(std::string("field \"") + c.field + "\": " + c.expected), std::string::npos)
        << err.substr(0, 300);
  }
  // The object's own keys too: a layer nested past the stack.
  auto layer = std::make_shared<const nlohmann::json>(
      nlohmann::json::parse(R"({"objects": [{"name": "A", "layer": )" + deep + "}]}"));
  const std::string err = engine::ObjectLoader::BuildScene(layer, "deep.json", engine.Assets()).Message();
  EXPECT_NE(err.find("\"layer\" an array is not a layer number or name"), std::string::npos) << err.substr(0, 300);
  engine::Log::SetQuiet(false);
}

}  // namespace
}  // namespace tolvek
