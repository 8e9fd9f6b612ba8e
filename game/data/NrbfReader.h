#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "game/data/NrbfGraph.h"

namespace tolvek {

// Reads one object graph in the binary format published as [MS-NRBF] (header, records, message end). It takes the
// class, system-class, class-with-id, string, primitive, member-reference, null, library and array records and
// stops at the message end; bytes after it are ignored. Method-call records are refused.
//
// The bytes are untrusted: every length and count is checked against the bytes that remain before anything is
// read or reserved, inline records nest at most C_MAX_DEPTH deep, ids must be unique and every reference must
// name an object of the stream. A graph held in memory therefore stays within a small multiple of the input size.
class NrbfReader {
 public:
  static constexpr int C_MAX_DEPTH = 64;

  struct Result {
    std::optional<NrbfGraph> Graph;
    std::string Error;  // "byte 17: ..." when Graph is empty
    size_t ErrorOffset = 0;

    bool Ok() const { return Graph.has_value(); }
  };

  static Result Read(std::span<const uint8_t> bytes);
};

}  // namespace tolvek
