/*
 * Converts show outcomes to lower-case words and back, with parsing built on ToString so the two
 * directions agree.
 */
#include "engine/ads/AdShowResult.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace engine {

const char* ToString(AdShowResult result) {
  switch (result) {
    case AdShowResult::Failed:
      return "failed";
    case AdShowResult::Skipped:
      return "skipped";
    case AdShowResult::Finished:
      return "finished";
  }
  // Reached only by a value outside the enumerators.
  return "failed";
}

std::optional<AdShowResult> ParseAdShowResult(std::string_view text) {
  std::string lower(text);
  // The unsigned char parameter matters: std::tolower is undefined for negative values other than
  // EOF.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lower == "completed") return AdShowResult::Finished;
  for (AdShowResult r : {AdShowResult::Failed, AdShowResult::Skipped, AdShowResult::Finished}) {
    if (lower == ToString(r)) return r;
  }
  return std::nullopt;
}

}  // namespace engine
