#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/Singleton.h"

namespace tolvek {

// Big numbers (gold) as three significant digits and a suffix: 1234 is "1.23k", 10^15 is "1aa". Digits past the
// two after the point are cut, not rounded.
class BigIntegerFormatter : public Singleton<BigIntegerFormatter> {
 public:
  static std::string FormatWithSuffix(int64_t number);
  // The same for a number already written as decimal digits (an optional leading '-').
  static std::string FormatNumberWithSuffixString(std::string_view digits);
  // Suffix of the i-th group of three digits: "", "k", "M", "B", "T", "aa" ... "zz", then "a" ... "z" without "k",
  // then doubled, tripled ... letters; the list grows as far as asked and never shrinks.
  static const std::string& GetSuffixForNumber(int i);

 private:
  friend class Singleton<BigIntegerFormatter>;
  BigIntegerFormatter() = default;

  static constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz";
  std::vector<std::string> suffixes;
  int suffixesCounterForGeneration = 0;
};

}  // namespace tolvek
