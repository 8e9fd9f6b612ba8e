#pragma once

#include <optional>
#include <string_view>

namespace engine {

// How a shown advert ended: cut off by an error, skipped by the viewer, or watched to the end.
enum class AdShowResult { Failed, Skipped, Finished };

const char* ToString(AdShowResult result);
// "failed", "skipped" or "finished" ("completed" too; any case); nothing for other words. Scripts name outcomes
// this way.
std::optional<AdShowResult> ParseAdShowResult(std::string_view text);

}  // namespace engine
