#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace tolvek::detail {

// The document's three number readers. Each accepts only JSON numbers and gives 0 for any other kind.
// An integer too wide for 32 bits keeps its low 32 bits; a number written with a fraction or exponent gives 0.
int32_t ReadInteger(const nlohmann::json& value);
// Any JSON integer as 64 bits (an unsigned one past the signed range wraps); a number with a fraction gives 0.
int64_t ReadLong(const nlohmann::json& value);
// Any JSON number as the nearest 32-bit float.
float ReadFloat(const nlohmann::json& value);

// The text of a text cell: a string as written, a number as its decimal text. nullopt for other kinds.
std::optional<std::string> ReadText(const nlohmann::json& value);

// An id-list cell ("3;5;" or the number 7), split at ';'. Empty pieces add nothing.
struct IdListResult {
  std::vector<int32_t> Ids;
  std::optional<std::string> BadPiece;  // the first piece that is not a decimal 32-bit integer
  bool NotText = false;                 // the cell is neither text nor a number
};
IdListResult ReadIdList(const nlohmann::json& value);

}  // namespace tolvek::detail
