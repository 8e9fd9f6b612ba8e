/*
 * Pulls the level position out of an old serialized save. ReadFile checks the size, loads the
 * whole file and hands the bytes to Parse, which decodes them into a graph and goes from the root
 * through Level to two integers. Failures found here leave through a local Failed helper that sets
 * the error text and returns an empty optional; on success the error text is left untouched.
 */
#include "game/data/LegacyGameData.h"

#include <fstream>
#include <system_error>
#include <vector>

#include "game/data/NrbfGraph.h"
#include "game/data/NrbfReader.h"

namespace tolvek {

namespace {

// With the name GameData, "X.GameData" matches but "OldGameData" does not, because a dot must
// stand before the suffix. The size test runs first so that the subtractions cannot wrap.
bool IsClass(const NrbfGraph::Object* o, std::string_view name) {
  if (o == nullptr || o->ObjectKind != NrbfGraph::Object::Kind::Class || !o->Class) return false;
  const std::string& n = o->Class->Name;
  // The class may sit in a namespace; compare the last part of its full name.
  return n == name || (n.size() > name.size() && n.compare(n.size() - name.size(), name.size(), name) == 0 &&
                       n[n.size() - name.size() - 1] == '.');
}

}  // namespace

std::optional<LegacyGameData> LegacyGameData::Parse(std::span<const uint8_t> bytes, std::string& error) {
  auto Failed = [&error](std::string why) {
    error = std::move(why);
    return std::optional<LegacyGameData>();
  };
  NrbfReader::Result read = NrbfReader::Read(bytes);
  if (!read.Ok()) return Failed(read.Error);
  const NrbfGraph& graph = *read.Graph;
  const NrbfGraph::Object* root = graph.Root();
  if (!IsClass(root, "GameData")) {
    const std::string kind = root->ObjectKind == NrbfGraph::Object::Kind::Class   ? "class " + root->Class->Name
                             : root->ObjectKind == NrbfGraph::Object::Kind::Array ? std::string("an array")
                                                                                  : std::string("a string");
    return Failed("the root object is " + kind + ", not GameData");
  }
  const NrbfGraph::Value* levelRef = NrbfGraph::Member(*root, "Level");
  if (levelRef == nullptr) return Failed("GameData has no member Level");
  // Resolve gives nullptr for a null or a primitive as well as for an unknown id, so one test
  // covers them all.
  const NrbfGraph::Object* level = graph.Resolve(*levelRef);
  if (level == nullptr || level->ObjectKind != NrbfGraph::Object::Kind::Class) {
    return Failed("GameData.Level is not an object");
  }
  LegacyGameData data;
  // Pairs each member name with the field it fills so that both pass the same checks. If the
  // second fails, data is dropped and no half-filled position gets out.
  const struct {
    const char* Name;
    int32_t* Into;
  } fields[] = {{"LevelId", &data.LevelId}, {"SubLevelId", &data.SubLevelId}};
  for (const auto& f : fields) {
    const NrbfGraph::Value* v = NrbfGraph::Member(*level, f.Name);
    if (v == nullptr) return Failed(std::string("GameData.Level has no member ") + f.Name);
    const std::optional<int32_t> n = v->AsInt32();
    if (!n) return Failed(std::string("GameData.Level.") + f.Name + " is not a 32-bit integer");
    *f.Into = *n;
  }
  return data;
}

std::optional<LegacyGameData> LegacyGameData::ReadFile(const std::filesystem::path& path, std::string& error) {
  auto Failed = [&error](std::string why) {
    error = std::move(why);
    return std::optional<LegacyGameData>();
  };
  std::error_code ec;
  // The error_code overload reports a missing file through ec instead of throwing.
  const uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) return Failed("cannot read its size: " + ec.message());
  // Tested before the buffer is allocated; a file of exactly 1,048,576 bytes still passes.
  if (size > C_MAX_FILE_SIZE) {
    return Failed(std::to_string(size) + " bytes, more than any game-data file (" + std::to_string(C_MAX_FILE_SIZE) +
                  ")");
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return Failed("cannot open it for reading");
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A file that shrank after it was measured fails here; otherwise Parse would get the buffer's
  // trailing zeros as data.
  if (in.gcount() != static_cast<std::streamsize>(bytes.size())) return Failed("it could not be read to its end");
  return Parse(bytes, error);
}

}  // namespace tolvek
