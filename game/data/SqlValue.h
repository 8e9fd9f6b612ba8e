#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

namespace tolvek {

// One value bound to or read from a statement. Blobs are not used by the save store and read as text.
using SqlValue = std::variant<std::nullptr_t, int64_t, double, std::string>;

}  // namespace tolvek
