/*
 * Guards the effect templates: the effect names in use have to exist, and the shipped effects have
 * to play as expected. The name tests plant faults in temporary content folders and count the
 * reported problems exactly, so a false report fails as well as a missed one. The playback tests
 * instantiate shipped templates, step the engine 0.05 s at a time and watch particle counts. A
 * last test runs the generator script and compares its output with the committed files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/model/ParticleSystem.h"
#include "engine/render/model/RenderComponents.h"
#include "game/actors/GameActorDisplay.h"
#include "game/app/CheckContent.h"
#include "game/app/GameApp.h"
#include "game/presentation/EffectNameCheck.h"
#include "game/presentation/GameEffectManager.h"
#include "tests/game/presentation/PresentationTestSupport.h"
#include "tests/support/GeneratedFolder.h"
#include "tests/support/LogCapture.h"

namespace tolvek {
namespace {

using presentationtest::TempContent;

// Returns the whole matching entry, the first if several match, or an empty string if none does.
std::string Contains(const std::vector<std::string>& problems, const std::string& text) {
  for (const std::string& p : problems) {
    if (p.find(text) != std::string::npos) return p;
  }
  return {};
}

TEST(EffectNameCheck, EveryMissingNameIsReportedWhereItIsUsed) {
  testsupport::LogCapture log;
  TempContent content{"effect_names"};
  std::string manifest = "[";
  // Every name the code asks for exists, so only the planted faults below are reported.
  for (const std::string& name : GameEffectManager::CodeEffectNames()) {
    content.Write("fx/" + name + ".json", R"({"root": {"name": ")" + name + R"("}})");
    manifest += (manifest.size() > 1 ? "," : "") + std::string(R"({"key": ")") + name +
                R"(", "kind": "template", "path": ")" + name + R"(.json", "labels": ["effect"]})";
  }
  // Planted fault: the key and file are new, but the root is named p_blood, a name another effect
  // already has.
  content.Write("fx/twin.json", R"({"root": {"name": "p_blood"}})");
  manifest += R"(, {"key": "p_twin", "kind": "template", "path": "twin.json", "labels": ["effect"]})";
  content.Write("fx/manifest.json", manifest + "]");
  content.Write("maps/manifest.json", R"([{"key": "p_thrower", "kind": "template", "path": "thrower.json"}])");
  // Only `_explosion` is a fault here. The other fields must pass: `_name` holds a "p_" value
  // without naming an effect, and `effectColor` has "effect" in its name but holds a colour.
  content.Write("maps/thrower.json", R"({"root": {"name": "Thrower", "children": [{"name": "Hand",
      "components": [{"type": "GameFireballEmitter", "fields": {"_explosion": "p_big_bang", "_speed": 3}},
                     {"type": "GamePlayerCtl", "fields": {"_dashEff": "p_dash", "_name": "p_not_an_effect"}},
                     {"type": "Shadow", "fields": {"effectColor": "#000000ff"}}]}]}})");
  // The skill has no id, so its report names type and level instead; buff 102 uses an existing
  // name and must not be reported.
  const auto config = nlohmann::json::parse(R"({
      "buff": [{"id": 101, "buffEffect": "p_buff_poison"}, {"id": 102, "buffEffect": "p_blood"},
               {"id": 103, "buffEffect": ""}],
      "skill": [{"type": 3, "level": 2, "skillEffect": "p_claw_attack"}]})");
  engine::Engine engine(engine::EngineConfig{1, content.Path(), "unused", 1.f / 60.f});

  const std::vector<std::string> problems = CheckEffectNames(engine.Assets(), config, "c_base.json");
  EXPECT_NE(Contains(problems, "c_base.json: buff: 101: buffEffect: no effect \"p_buff_poison\""), "");
  EXPECT_NE(Contains(problems, "c_base.json: skill: type 3 level 2: skillEffect: no effect \"p_claw_attack\""), "");
  EXPECT_NE(Contains(problems, "thrower.json: Thrower/Hand: GameFireballEmitter._explosion: no effect \"p_big_bang\""),
            "");
  EXPECT_NE(Contains(problems, "effect \"p_blood\" is also the name of"), "");
  // Three missing names and one duplicate make four. The lambda is called on the spot, and only
  // when the check fails, to list what was reported.
  EXPECT_EQ(problems.size(), 4u) << [&] {
    std::string all;
    for (const auto& p : problems) all += p + "\n";
    return all;
  }();
}

// The whole content check fails on an effect name the configuration uses but no template has.
TEST(EffectNameCheck, CheckContentFailsOnAConfiguredEffectThatDoesNotExist) {
  testsupport::LogCapture log;
  TempContent copy{"check_content"};
  // The check needs a complete folder, and working on a copy leaves the source tree untouched when
  // the configuration is changed.
  std::filesystem::copy(std::string(TOLVEK_SOURCE_DIR) + "/content", copy.Path(),
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  const std::string file = copy.Path() + "/config/c_base.json";
  std::ifstream in(file);
  nlohmann::json config = nlohmann::json::parse(in);
  // Closed before the same file is opened for writing below; the temporary output stream there is
  // flushed and closed at the end of its statement, before the check reads the file.
  in.close();
  config["buff"][0]["buffEffect"] = "p_buff_gone";
  std::ofstream(file) << config.dump();

  const ContentCheckResult r = CheckContent(copy.Path());
  ASSERT_FALSE(r.Ok());
  std::string all;
  for (const std::string& p : r.Problems) all += p + "\n";
  EXPECT_NE(all.find("buffEffect: no effect \"p_buff_gone\""), std::string::npos) << all;
  // Exactly one problem also means that the check finds none in the rest of the shipped content.
  EXPECT_EQ(r.Problems.size(), 1u) << all;
}

// Every shipped effect loads, and each of its emitters shows particles; one-shots end within a few seconds,
// while buffs and the stun loop for as long as they are shown.
TEST(ShippedEffects, EachLoadsEmitsAndOneShotsPlayOut) {
  testsupport::LogCapture log;
  engine::RegisterRenderComponents();
  engine::Engine engine(engine::EngineConfig{3, std::string(TOLVEK_SOURCE_DIR) + "/content", "unused", 0.05f});
  engine::RegisterRenderAssetKinds(engine.Assets());
  const std::string config = *engine.Assets().ReadContentFile("config/c_base.json");
  EXPECT_TRUE(CheckEffectNames(engine.Assets(), nlohmann::json::parse(config), "c_base.json").empty());

  const auto effects = engine.Assets().WithLabel(GameEffectManager::C_EFFECT_LABEL);
  // A lower bound: new effects can be added freely, but a list that shrinks below it fails instead
  // of being looped over quietly.
  ASSERT_GE(effects.size(), 19u);
  for (const engine::Asset* a : effects) {
    SCOPED_TRACE(a->key);
    engine::GameObject* fx = engine.Assets().Instantiate(a->key);
    ASSERT_NE(fx, nullptr) << log.All();
    auto emitters = fx->GetComponentsInChildren<engine::ParticleSystem>();
    ASSERT_FALSE(emitters.empty());
    // One looping emitter is enough to make the whole effect count as looping.
    const bool looping = std::any_of(emitters.begin(), emitters.end(), [](auto* p) { return p->Loop; });
    std::vector<bool> shown(emitters.size(), false);
    for (int frame = 0; frame < 40; ++frame) {
      engine.Frame();
      // Remembers any frame with particles, since a short burst may be gone again by the end of
      // these 40 frames, which are 2 s.
      for (size_t i = 0; i < emitters.size(); ++i) shown[i] = shown[i] || emitters[i]->ParticleCount() > 0;
    }
    for (size_t i = 0; i < emitters.size(); ++i) EXPECT_TRUE(shown[i]) << emitters[i]->GetGameObject().Name();
    for (int frame = 0; frame < 60; ++frame) engine.Frame();  // 5 s in all
    const bool alive = std::any_of(emitters.begin(), emitters.end(), [](auto* p) { return p->IsAlive(); });
    EXPECT_EQ(alive, looping) << (looping ? "a looping effect stopped" : "a one-shot effect is still playing");
    engine::Destroy(fx);
    // Lets the destruction go through before the next effect is created.
    engine.Frame();
  }
}

// Every actor model carries the blood effect, idle until a hit restarts it.
TEST(ShippedEffects, ActorModelsBleedOnlyWhenHit) {
  testsupport::LogCapture log;
  GameApp::RegisterAllComponents();
  engine::Engine engine(engine::EngineConfig{3, std::string(TOLVEK_SOURCE_DIR) + "/content", "unused", 0.05f});
  GameApp::RegisterAssetKinds(engine.Assets());
  int models = 0;
  for (const engine::Asset* a : engine.Assets().All()) {
    // Actor models are recognised by "_display" in their key; the minimum count at the end catches
    // a filter that no longer matches.
    if (a->kind != "template" || a->key.find("_display") == std::string::npos) continue;
    SCOPED_TRACE(a->key);
    ++models;
    engine::GameObject* actor = engine.Assets().Instantiate(a->key);
    ASSERT_NE(actor, nullptr) << log.All();
    // A display whose code is still a stand-in gets its blood restarted the way ShowBlood does it: off, then on.
    auto* display = actor->GetComponent<GameActorDisplay>();
    engine::Transform* blood = actor->GetTransform().Find("p_blood");
    ASSERT_NE(blood, nullptr);
    auto splashes = blood->GetGameObject().GetComponentsInChildren<engine::ParticleSystem>(true);
    ASSERT_FALSE(splashes.empty());
    // An effect that started on its own would get a frame to emit here, which gives the zero check
    // below its meaning.
    engine.Frame();
    auto count = [&] {
      size_t n = 0;
      for (auto* p : splashes) n += p->ParticleCount();
      return n;
    };
    EXPECT_EQ(count(), 0u) << "no blood before a hit";
    if (display) {
      display->ShowBlood();
    } else {
      blood->GetGameObject().SetActive(false);
      blood->GetGameObject().SetActive(true);
    }
    engine.Frame();
    EXPECT_GT(count(), 0u);
    engine::Destroy(actor);
    engine.Frame();
  }
  EXPECT_GE(models, 9);
}

TEST(ShippedEffects, TheCommittedTemplatesAreWhatTheGeneratorWrites) {
  TempContent out{"gen_effects"};
  const std::string src = TOLVEK_SOURCE_DIR;
  const std::string cmd = "python3 " + src + "/tools/gen_effects.py --out " + out.Path() + " > /dev/null";
  // The script's normal output is discarded but its error output stays visible. A generator that
  // fails stops the test before the folders are compared.
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  // A template changed by hand, or a generator changed without writing its files again, fails
  // here; the two have to change together.
  testsupport::ExpectSameFiles(src + "/content/effects", out.Path(), "tools/gen_effects.py");
}

}  // namespace
}  // namespace tolvek
