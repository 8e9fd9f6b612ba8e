#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tolvek::test {

// Writes record streams byte by byte, for hand-built graphs and for malformed ones.
class NrbfTestStream {
 public:
  // A member's name with its member type byte and the type information that follows the type list.
  struct Member {
    std::string Name;
    uint8_t Type;
    std::vector<uint8_t> Info;
  };

  static constexpr uint8_t C_INT32 = 8;
  static constexpr uint8_t C_INT64 = 9;

  static Member Primitive(std::string name, uint8_t primitiveType) { return {std::move(name), 0, {primitiveType}}; }
  static Member Class(std::string name, const std::string& className, int32_t library) {
    NrbfTestStream info;
    info.Text(className).I32(library);
    return {std::move(name), 4, info.Bytes};
  }
  static Member SystemClass(std::string name, const std::string& className) {
    NrbfTestStream info;
    info.Text(className);
    return {std::move(name), 3, info.Bytes};
  }

  NrbfTestStream& U8(uint8_t v) {
    Bytes.push_back(v);
    return *this;
  }
  NrbfTestStream& I32(int32_t v) { return Raw(static_cast<uint32_t>(v), 4); }
  NrbfTestStream& I64(int64_t v) { return Raw(static_cast<uint64_t>(v), 8); }
  NrbfTestStream& Raw(uint64_t v, int size) {
    for (int i = 0; i < size; ++i) Bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  NrbfTestStream& Append(const std::vector<uint8_t>& bytes) {
    Bytes.insert(Bytes.end(), bytes.begin(), bytes.end());
    return *this;
  }
  // A length-prefixed string (7 bits of length per byte, low bits first).
  NrbfTestStream& Text(const std::string& s) {
    uint32_t n = static_cast<uint32_t>(s.size());
    do {
      uint8_t b = n & 0x7F;
      n >>= 7;
      if (n != 0) b |= 0x80;
      U8(b);
    } while (n != 0);
    Bytes.insert(Bytes.end(), s.begin(), s.end());
    return *this;
  }

  NrbfTestStream& Header(int32_t root = 1, int32_t major = 1, int32_t minor = 0) {
    return U8(0).I32(root).I32(-1).I32(major).I32(minor);
  }
  NrbfTestStream& End() { return U8(11); }
  NrbfTestStream& Library(int32_t id, const std::string& name) { return U8(12).I32(id).Text(name); }
  NrbfTestStream& String(int32_t id, const std::string& text) { return U8(6).I32(id).Text(text); }
  NrbfTestStream& Ref(int32_t id) { return U8(9).I32(id); }
  NrbfTestStream& Null() { return U8(10); }
  NrbfTestStream& Nulls256(uint8_t count) { return U8(13).U8(count); }
  NrbfTestStream& Nulls(int32_t count) { return U8(14).I32(count); }
  NrbfTestStream& ClassWithId(int32_t id, int32_t metadata) { return U8(1).I32(id).I32(metadata); }
  // The record's head; the member values follow.
  NrbfTestStream& ClassWithTypes(int32_t id, const std::string& name, const std::vector<Member>& members,
                                 int32_t library) {
    U8(5);
    ClassInfo(id, name, members);
    return I32(library);
  }
  NrbfTestStream& SystemClassWithTypes(int32_t id, const std::string& name, const std::vector<Member>& members) {
    U8(4);
    return ClassInfo(id, name, members);
  }

  std::vector<uint8_t> Bytes;

 private:
  NrbfTestStream& ClassInfo(int32_t id, const std::string& name, const std::vector<Member>& members) {
    I32(id).Text(name).I32(static_cast<int32_t>(members.size()));
    for (const Member& m : members) Text(m.Name);
    for (const Member& m : members) U8(m.Type);
    for (const Member& m : members) Append(m.Info);
    return *this;
  }
};

// A stored serializer output from tests/fixtures/nrbf, decoded from its base64 text (line breaks skipped). Empty
// when the file is missing, which the tests report as a failure of their own.
inline std::vector<uint8_t> NrbfFixture(const std::string& name) {
  std::ifstream in(std::string(TOLVEK_SOURCE_DIR) + "/tests/fixtures/nrbf/" + name, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<uint8_t> out;
  uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    int v = -1;
    if (c >= 'A' && c <= 'Z') v = c - 'A';
    if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
    if (c >= '0' && c <= '9') v = c - '0' + 52;
    if (c == '+') v = 62;
    if (c == '/') v = 63;
    if (v < 0) continue;  // padding and line breaks
    bits = (bits << 6) | static_cast<uint32_t>(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out.push_back(static_cast<uint8_t>(bits >> count));
    }
  }
  return out;
}

// The old game's save graph as its serializer wrote it: GameData -> LevelData -> (GameActorAttr, List<GameSkill>
// with two skills whose kinds are enums stored inline), objects in the order they were first referenced.
inline std::vector<uint8_t> GameDataStream(int32_t levelId, int32_t subLevelId) {
  using S = NrbfTestStream;
  const std::string lib = "Tolvek.Game, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
  S s;
  s.Header(1).Library(2, lib);
  s.ClassWithTypes(1, "GameData",
                   {S::Primitive("HpLevel", S::C_INT32), S::Primitive("AtkLevel", S::C_INT32),
                    S::Primitive("Gold", S::C_INT64), S::Class("Level", "LevelData", 2)},
                   2)
      .I32(4)
      .I32(6)
      .I64(123456789012)
      .Ref(3);
  s.ClassWithTypes(3, "LevelData",
                   {S::Primitive("LevelId", S::C_INT32), S::Primitive("SubLevelId", S::C_INT32),
                    S::Class("PlayerAttr", "GameActorAttr", 2),
                    S::SystemClass("Skills", "System.Collections.Generic.List`1[[GameSkill, " + lib + "]]")},
                   2)
      .I32(levelId)
      .I32(subLevelId)
      .Ref(4)
      .Ref(5);
  s.ClassWithTypes(4, "GameActorAttr",
                   {S::Primitive("HP", S::C_INT64), S::Primitive("ATK", S::C_INT64), S::Primitive("MaxHP", S::C_INT64)},
                   2)
      .I64(800)
      .I64(120)
      .I64(1000);
  s.SystemClassWithTypes(
       5, "System.Collections.Generic.List`1[[GameSkill, " + lib + "]]",
       {S::Class("_items", "GameSkill[]", 2), S::Primitive("_size", S::C_INT32), S::Primitive("_version", S::C_INT32)})
      .Ref(6)
      .I32(2)
      .I32(2);
  // Single-dimension array of class GameSkill with spare capacity.
  s.U8(7).I32(6).U8(0).I32(1).I32(4).U8(4).Text("GameSkill").I32(2);
  s.Ref(7).Ref(8).Nulls256(2);
  s.ClassWithTypes(7, "GameSkill", {S::Class("Type", "GameSkillType", 2), S::Primitive("Level", S::C_INT32)}, 2);
  s.ClassWithTypes(-9, "GameSkillType", {S::Primitive("value__", S::C_INT32)}, 2).I32(6);
  s.I32(1);
  s.ClassWithId(8, 7);
  s.ClassWithId(-10, -9).I32(8);
  s.I32(2);
  s.End();
  return s.Bytes;
}

}  // namespace tolvek::test
