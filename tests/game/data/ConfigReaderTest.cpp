/*
 * Pins down how one config cell becomes a value and how a number becomes display text. The reader
 * cases parse a scrap of JSON with Cell, pass it to one reader and compare the result exactly; the
 * formatter cases pass a float or a pattern straight to one function. No state is shared between
 * the cases, so they can run in any order. The loops print the cell text or the input on failure,
 * which tells the failing row from the others.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/data/detail/ConfigFormat.h"
#include "game/data/detail/ConfigReader.h"

namespace tolvek::detail {
namespace {

using nlohmann::json;

// Cells are written as JSON text so the cases show exactly what the document holds.
json Cell(const char* text) { return json::parse(text); }

// Values too large are cut to their low 32 bits, not clamped: 4294967297 is 2^32 + 1 and leaves 1.
// Other kinds of cell give 0, so a 0 alone does not tell a rejected cell from a written 0. The
// parser stores 2.0 and 1e3 as floating-point numbers, which is why they count as rejected.
TEST(ConfigNumberReaders, IntegerKeepsLow32BitsAndRejectsFractionsAndOtherKinds) {
  struct Case {
    const char* cell;
    int32_t expected;
  } cases[] = {
      {"5", 5},
      {"-5", -5},
      {"0", 0},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", INT32_MIN},     // low 32 bits of 2^31
      {"4294967297", 1},             // 2^32 + 1
      {"-4294967295", 1},            // -(2^32 - 1)
      {"18446744073709551615", -1},  // largest unsigned 64-bit
      {"-9223372036854775808", 0},   // low 32 bits are all zero
      {"12.5", 0},
      {"2.0", 0},  // written with a fraction, so a fraction as far as the document is concerned
      {"1e3", 0},
      {"\"5\"", 0},
      {"true", 0},
      {"null", 0},
      {"[1]", 0},
      {"{\"a\":1}", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadInteger(Cell(c.cell)), c.expected) << c.cell;
}

// 9007199254740993 is 2^53 + 1, which a double would round to 9007199254740992. 2^64 - 1 has all
// 64 bits set, so it reads as -1.
TEST(ConfigNumberReaders, LongTakesEveryIntegerExactly) {
  struct Case {
    const char* cell;
    int64_t expected;
  } cases[] = {
      {"12", 12},
      {"-12", -12},
      {"9007199254740993", 9007199254740993LL},  // not representable as a double: proves no detour through one
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"18446744073709551615", -1},  // past the signed range: wraps
      {"12.5", 0},
      {"3.0", 0},
      {"\"12\"", 0},
      {"false", 0},
      {"[]", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadLong(Cell(c.cell)), c.expected) << c.cell;
}

// The comparison has no tolerance, so the reader must land on the very float the literal names.
// 16777217 lies midway between 16777216 and 16777218.
TEST(ConfigNumberReaders, FloatTakesAnyNumberAsNearestFloat) {
  struct Case {
    const char* cell;
    float expected;
  } cases[] = {
      {"2", 2.0f},
      {"-3", -3.0f},
      {"0.1", 0.1f},
      {"2.5", 2.5f},
      {"1e-3", 0.001f},
      {"16777217", 16777216.0f},  // 2^24 + 1 has no float; ties go to even
      {"4294967296", 4294967296.0f},
      {"\"2.5\"", 0.f},
      {"true", 0.f},
      {"{}", 0.f},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadFloat(Cell(c.cell)), c.expected) << c.cell;
}

// An empty string is a value of its own and must stay distinct from nullopt, which marks a cell
// that has no text.
TEST(ConfigNumberReaders, TextTakesStringsAndNumberText) {
  EXPECT_EQ(ReadText(Cell("\"守卫\"")), "守卫");
  EXPECT_EQ(ReadText(Cell("\"\"")), "");
  EXPECT_EQ(ReadText(Cell("12")), "12");
  EXPECT_EQ(ReadText(Cell("-3")), "-3");
  EXPECT_EQ(ReadText(Cell("2.5")), "2.5");
  EXPECT_EQ(ReadText(Cell("true")), std::nullopt);
  EXPECT_EQ(ReadText(Cell("[\"a\"]")), std::nullopt);
  EXPECT_EQ(ReadText(Cell("{}")), std::nullopt);
}

// The closing separator in "3;5;" yields an empty piece, which is dropped. The doubled backslashes
// leave \t and \n for the JSON parser, so the reader has a real tab and line break to trim.
TEST(ConfigIdLists, SplitsTrimsAndSkipsEmptyPieces) {
  struct Case {
    const char* cell;
    std::vector<int32_t> expected;
  } cases[] = {
      {"\"3;5;\"", {3, 5}},
      {"7", {7}},
      {"\"7\"", {7}},
      {"\" 3 ; 5 \"", {3, 5}},
      {"\"1;\\t2\\n\"", {1, 2}},
      {"\"3;;5\"", {3, 5}},
      {"\"\"", {}},
      {"\";;\"", {}},
      {"\"  \"", {}},
      {"\"-2;+4\"", {-2, 4}},
      {"\"2147483647;-2147483648\"", {2147483647, INT32_MIN}},
      {"\"99;1;99\"", {99, 1, 99}},  // repeats are the table's business, not the list's
  };
  for (const Case& c : cases) {
    const IdListResult result = ReadIdList(Cell(c.cell));
    EXPECT_FALSE(result.NotText) << c.cell;
    EXPECT_EQ(result.BadPiece, std::nullopt) << c.cell;
    EXPECT_EQ(result.Ids, c.expected) << c.cell;
  }
}

// One bad piece voids the whole list: "3;x" holds a good 3, yet Ids stays empty. The first bad
// piece wins, so "3;5.5;x" reports 5.5. Unlike ReadInteger, 2147483648 is refused here and not
// wrapped.
TEST(ConfigIdLists, NamesTheFirstPieceThatIsNotADecimalInteger) {
  struct Case {
    const char* cell;
    const char* badPiece;
  } cases[] = {
      {"\"3;x\"", "x"},   {"\"3;5.5;x\"", "5.5"}, {"\"2147483648\"", "2147483648"},  // past 32 bits
      {"\"3 4\"", "3 4"}, {"\"+-1\"", "+-1"},     {"\"0x10\"", "0x10"},
      {"\"3,4\"", "3,4"}, {"\"-\"", "-"},         {"7.5", "7.5"},  // a number with a fraction is no id
  };
  for (const Case& c : cases) {
    const IdListResult result = ReadIdList(Cell(c.cell));
    EXPECT_EQ(result.BadPiece, std::optional<std::string>(c.badPiece)) << c.cell;
    EXPECT_TRUE(result.Ids.empty()) << c.cell;
  }
  EXPECT_TRUE(ReadIdList(Cell("true")).NotText);
  EXPECT_TRUE(ReadIdList(Cell("[3]")).NotText);
}

// 0.125 gives 12.5 and goes down to 12, while 0.375 gives 37.5 and goes up to 38. A small negative
// such as -0.001 rounds to zero and must print without a sign.
TEST(ConfigNumberText, PercentRoundsHalvesToEven) {
  struct Case {
    float x;
    const char* expected;
  } cases[] = {
      {0.15f, "15"},
      {0.125f, "12"},
      {0.375f, "38"},
      {0.625f, "62"},
      {1.5f, "150"},
      {0.f, "0"},
      {-0.125f, "-12"},
      {-0.001f, "0"},
      {0.2f, "20"},
      // The product is taken in 32-bit float, where these land exactly on a half.
      {0.005f, "0"},
      {0.285f, "28"},
      {2.345f, "234"},
      {2.335f, "234"},
      {0.015f, "2"},
  };
  for (const Case& c : cases) EXPECT_EQ(PercentText(c.x), c.expected) << c.x;
}

// 0.1f + 0.2f is slightly above 0.3; cut to seven digits it is 0.3000000, and dropping the zeros
// leaves 0.3.
TEST(ConfigNumberText, GeneralFormatKeepsSevenSignificantDigitsWithoutTrailingZeros) {
  struct Case {
    float x;
    const char* expected;
  } cases[] = {
      {2.5f, "2.5"}, {3.f, "3"},  {0.1f, "0.1"},  {0.1f + 0.2f, "0.3"}, {1234567.f, "1234567"},   {-1.5f, "-1.5"},
      {0.f, "0"},    {-0.f, "0"}, {100.f, "100"}, {0.0001f, "0.0001"},  {1.f / 3.f, "0.3333333"},
  };
  for (const Case& c : cases) EXPECT_EQ(GeneralNumberText(c.x), c.expected) << c.x;
}

// The cut goes toward zero: -2.5 gives -2, where rounding down would give -3.
TEST(ConfigNumberText, WholeNumberDropsTheFraction) {
  EXPECT_EQ(WholeNumberText(5.f), "5");
  EXPECT_EQ(WholeNumberText(5.9f), "5");
  EXPECT_EQ(WholeNumberText(-2.5f), "-2");
  EXPECT_EQ(WholeNumberText(0.4f), "0");
}

// Doubled braces turn into single literal ones, so "{{0}}" comes out as "{0}" and is not filled.
// An index past the arguments is copied unchanged.
TEST(ConfigCompositeFormat, FillsPlaceholdersAndKeepsWhatItCannotFill) {
  EXPECT_EQ(FormatComposite("造成{0}伤害", {"15%"}), "造成15%伤害");
  EXPECT_EQ(FormatComposite("{1} then {0} and {0}", {"a", "b"}), "b then a and a");
  EXPECT_EQ(FormatComposite("{{0}} is {0}", {"x"}), "{0} is x");
  EXPECT_EQ(FormatComposite("missing {1}", {"x"}), "missing {1}");
  EXPECT_EQ(FormatComposite("odd { and } and {x} and {", {"x"}), "odd { and } and {x} and {");
  EXPECT_EQ(FormatComposite("", {"x"}), "");
}

}  // namespace
}  // namespace tolvek::detail
