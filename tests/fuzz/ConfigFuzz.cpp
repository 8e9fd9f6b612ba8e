// The configuration document from arbitrary bytes: it loads or names what is wrong, and never crashes.
#include <cstdint>
#include <string_view>

#include "engine/core/Log.h"
#include "game/data/ConfigCtl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Log::SetQuiet(true);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  tolvek::ConfigCtl& config = tolvek::ConfigCtl::Instance();
  const tolvek::ConfigLoadResult result = config.LoadFromText(text, "c_base.json");
  if (!result.Ok()) {
    // The message is what a person reads; building it must hold up too.
    volatile size_t length = result.Error->Message().size();
    (void)length;
    return 0;
  }
  // A document that loads answers the lookups the game makes.
  for (int32_t level = 1; level <= config.GetMaxLevelIndex(); ++level) {
    if (const auto* list = config.FindLevelConfigs(level)) {
      for (size_t i = 0; i < list->size(); ++i) {
        const tolvek::LevelConfig& sub = (*list)[i];
        config.FindBossConfig(sub.Id);
        config.FindLevelConfig(level, static_cast<int32_t>(i));
      }
    }
  }
  for (int type = 0; type <= 16; ++type) {
    if (const auto* skill = config.FindLevelSkillConfig(static_cast<tolvek::GameSkillType>(type))) {
      for (const auto& [level, value] : skill->Values) skill->GetDesc(level);
    }
  }
  for (const tolvek::PlayerInnate* innate : config.GetInnateConfigs()) {
    for (int32_t level = 1; level <= 3; ++level) innate->GetDesc(level);
  }
  config.FindInnateConsume(0);
  config.FindPlayerConfig(0);
  return 0;
}
