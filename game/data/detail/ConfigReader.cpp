/*
 * Reads single cells of a JSON document into plain numbers, text and id lists without throwing on
 * a wrong kind. The number readers fall back to 0, ReadText to nullopt, and ReadIdList reports the
 * trouble in its result. ReadIdList builds on ReadText, so a bare number and a string take the
 * same path.
 */
#include "game/data/detail/ConfigReader.h"

#include <charconv>
#include <string>

namespace tolvek::detail {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::optional<int32_t> ParseDecimal(std::string_view piece) {
  // from_chars takes a leading '-' but not '+'.
  if (!piece.empty() && piece.front() == '+') {
    piece.remove_prefix(1);
    // Without the second test "+-5" would lose its plus and parse as -5.
    if (piece.empty() || piece.front() == '-') return std::nullopt;
  }
  int32_t value = 0;
  const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value, 10);
  // Stopping early is a failure too, so "12a" is refused just like a value beyond 32 bits.
  if (ec != std::errc() || end != piece.data() + piece.size()) return std::nullopt;
  return value;
}

}  // namespace

int32_t ReadInteger(const nlohmann::json& value) {
  // The unsigned test comes first because is_number_integer is also true for unsigned values.
  // Going through uint32_t keeps the low bits: 4294967295 becomes -1.
  if (value.is_number_unsigned()) return static_cast<int32_t>(static_cast<uint32_t>(value.get<uint64_t>()));
  if (value.is_number_integer()) return static_cast<int32_t>(static_cast<uint32_t>(value.get<int64_t>()));
  return 0;
}

int64_t ReadLong(const nlohmann::json& value) {
  if (value.is_number_unsigned()) return static_cast<int64_t>(value.get<uint64_t>());
  if (value.is_number_integer()) return value.get<int64_t>();
  return 0;
}

float ReadFloat(const nlohmann::json& value) {
  if (value.is_number_unsigned()) return static_cast<float>(value.get<uint64_t>());
  if (value.is_number_integer()) return static_cast<float>(value.get<int64_t>());
  if (value.is_number_float()) return static_cast<float>(value.get<double>());
  return 0.f;
}

std::optional<std::string> ReadText(const nlohmann::json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_unsigned()) return std::to_string(value.get<uint64_t>());
  if (value.is_number_integer()) return std::to_string(value.get<int64_t>());
  // A fraction keeps its point, so a cell holding 7.0 reads as "7.0" and ReadIdList then reports
  // it as a bad piece.
  if (value.is_number_float()) return value.dump();
  return std::nullopt;
}

IdListResult ReadIdList(const nlohmann::json& value) {
  IdListResult result;
  const std::optional<std::string> text = ReadText(value);
  if (!text) {
    result.NotText = true;
    return result;
  }
  // The views below point into text, which has to stay alive until the loop ends.
  std::string_view rest = Trim(*text);
  while (!rest.empty()) {
    const size_t split = rest.find(';');
    const std::string_view piece = Trim(rest.substr(0, split));
    rest = split == std::string_view::npos ? std::string_view() : rest.substr(split + 1);
    if (piece.empty()) continue;
    const std::optional<int32_t> id = ParseDecimal(piece);
    if (!id) {
      result.BadPiece = std::string(piece);
      // One bad piece voids the list: "3;x;5" gives BadPiece "x" and no ids, not a partial list
      // with 3 in it.
      result.Ids.clear();
      return result;
    }
    result.Ids.push_back(*id);
  }
  return result;
}

}  // namespace tolvek::detail
