/*
 * Checks how scenes load component types that are registered by name alone. Such a type becomes a
 * RawComponent that holds its fields as JSON and is looked up by type name, while a type
 * registered with real code is filled through its bound fields. The registry is global and
 * outlives the engine of a single test, so each test registers type names that no other test here
 * uses.
 */
#include "engine/assets/RawComponent.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetStore.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace {

using engine::RawComponent;

// The real component of these tests; both the early and the late name are bound to this one class.
struct Landed : engine::Component {
  float Speed = 0.f;
};

class RawComponentTest : public ::testing::Test {
 protected:
  // Returns the loader's error message, and an empty string means that the scene was built. Text
  // that is not valid JSON throws in parse, before the loader runs.
  std::string Build(const char* text) {
    return engine::ObjectLoader::BuildScene(nlohmann::json::parse(text), "raw.json", engine.Assets()).Message();
  }
  engine::Engine engine{engine::EngineConfig{1, "unused", "unused", 1.f / 60.f}};
};

TEST_F(RawComponentTest, TwoRawTypesOnOneObjectStayApartAndKeepTheirFieldsAsWritten) {
  auto& registry = engine::ComponentRegistry::Global();
  ASSERT_TRUE(registry.RegisterRaw("TestPendingA"));
  ASSERT_TRUE(registry.RegisterRaw("TestPendingB"));
  ASSERT_EQ(Build(R"({"objects": [{"name": "Thing", "children": [{"name": "Point"}], "components": [
      {"type": "TestPendingA", "fields": {"Steps": [{"Kind": 0, "Point": {"ref": "Thing/Point"}}], "Rate": 2.5}},
      {"type": "TestPendingB", "fields": {"Rate": 7}}]}]})"),
            "");
  engine::GameObject* thing = engine::GameObject::Find("Thing");
  ASSERT_NE(thing, nullptr);
  RawComponent* a = RawComponent::Find(*thing, "TestPendingA");
  RawComponent* b = RawComponent::Find(*thing, "TestPendingB");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // Both components have the same C++ class, so the type name alone tells them apart, and
  // GetComponents further down counts both.
  EXPECT_NE(a, b);
  EXPECT_EQ(a->Fields()["Rate"], 2.5);
  // The reference is still the text from the scene, not a link to the Point object.
  EXPECT_EQ(a->Fields()["Steps"][0]["Point"]["ref"], "Thing/Point");
  EXPECT_EQ(b->Fields()["Rate"], 7);
  EXPECT_EQ(thing->GetComponents<RawComponent>().size(), 2u);
}

TEST_F(RawComponentTest, ARealRegistrationWinsWhicheverComesFirst) {
  auto& registry = engine::ComponentRegistry::Global();
  // The two names cover both orders. For the early one the real class is there first and the raw
  // registration is refused; for the late one the raw name is accepted and the real class then
  // replaces it.
  registry.Register<Landed>("TestLandedEarly").Field("Speed", &Landed::Speed);
  EXPECT_FALSE(registry.RegisterRaw("TestLandedEarly")) << "a raw stand-in must not replace real code";
  ASSERT_TRUE(registry.RegisterRaw("TestLandedLate"));
  registry.Register<Landed>("TestLandedLate").Field("Speed", &Landed::Speed);

  auto raw = registry.RawNames();
  EXPECT_EQ(std::count(raw.begin(), raw.end(), "TestLandedEarly"), 0);
  EXPECT_EQ(std::count(raw.begin(), raw.end(), "TestLandedLate"), 0);

  ASSERT_EQ(Build(R"({"objects": [
      {"name": "E", "components": [{"type": "TestLandedEarly", "fields": {"Speed": 3}}]},
      {"name": "L", "components": [{"type": "TestLandedLate", "fields": {"Speed": 4}}]}]})"),
            "");
  ASSERT_NE(engine::GameObject::Find("E")->GetComponent<Landed>(), nullptr);
  EXPECT_EQ(engine::GameObject::Find("E")->GetComponent<Landed>()->Speed, 3.f);
  EXPECT_EQ(engine::GameObject::Find("L")->GetComponent<Landed>()->Speed, 4.f);
  // Real code still rejects a field it does not know.
  EXPECT_NE(Build(R"({"objects": [{"name": "X", "components": [{"type": "TestLandedLate", "fields": {"Sped": 4}}]}]})")
                .find("no such field"),
            std::string::npos);
}

}  // namespace
