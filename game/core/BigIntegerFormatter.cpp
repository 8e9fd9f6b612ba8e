/*
 * Shortens a decimal number by keeping its leading digits as text and naming the dropped groups of
 * three with a suffix. The suffix list is shared, built on first use and then extended on demand.
 */
#include "game/core/BigIntegerFormatter.h"

#include <cassert>

namespace tolvek {

std::string BigIntegerFormatter::FormatWithSuffix(int64_t number) {
  return FormatNumberWithSuffixString(std::to_string(number));
}

std::string BigIntegerFormatter::FormatNumberWithSuffixString(std::string_view s) {
  // A sign would otherwise be counted as a digit ("-123" as "-.12k").
  if (!s.empty() && s.front() == '-') return "-" + FormatNumberWithSuffixString(s.substr(1));
  if (s.size() < 4) return std::string(s);
  const size_t last = s.size() - 1;
  // "1234567" has last 6, so one head digit and group 2, giving "1.23M".
  const size_t headLength = last % 3 + 1;
  const int group = static_cast<int>(last / 3);
  // The point stops the zero trimming: "100000" goes from "100.00" to "100." to "100".
  std::string t = std::string(s.substr(0, headLength)) + "." + std::string(s.substr(headLength, 2));
  while (t.back() == '0') t.pop_back();
  while (t.back() == '.') t.pop_back();
  return t + GetSuffixForNumber(group);
}

const std::string& BigIntegerFormatter::GetSuffixForNumber(int i) {
  assert(i >= 0 && "GetSuffixForNumber: the group index counts from 0");
  BigIntegerFormatter& f = Instance();
  if (f.suffixes.empty()) {
    f.suffixes = {"", "k", "M", "B", "T"};
    for (char first : kLetters) {
      for (char second : kLetters) f.suffixes.push_back(std::string{first, second});
    }
  }
  // The list built above holds 681 entries and ends at "zz", so index 681 is the first to enter
  // this loop, which adds whole rounds of letters.
  while (static_cast<int>(f.suffixes.size()) <= i) {
    if (f.suffixesCounterForGeneration == 0) {
      for (char letter : kLetters) {
        if (letter != 'k') f.suffixes.push_back(std::string(1, letter));
      }
    } else {
      for (char letter : kLetters) {
        f.suffixes.push_back(std::string(static_cast<size_t>(f.suffixesCounterForGeneration) + 1, letter));
      }
    }
    ++f.suffixesCounterForGeneration;
  }
  return f.suffixes[static_cast<size_t>(i)];
}

}  // namespace tolvek
