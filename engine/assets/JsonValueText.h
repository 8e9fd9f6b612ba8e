#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace engine {

// A content value as an error message shows it: a plain value as written, an array or an object by its kind only.
// Printing a container recurses as deep as the file nests it, and a damaged file may nest deeper than the stack.
inline std::string JsonValueText(const nlohmann::json& j) {
  if (j.is_primitive()) return j.dump();
  return j.is_array() ? "an array" : "an object";
}

}  // namespace engine
