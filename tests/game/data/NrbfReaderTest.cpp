/*
 * Feeds NrbfReader::Read byte streams, built record by record or loaded from fixtures, and checks
 * that it gives either a graph or an error with an offset. Accepted streams go through ReadOk and
 * ExpectWellFormed first, and the tests then walk from the root by member name and array index.
 * Refusal is tested with truncated prefixes, random damage and a table of malformed streams. The
 * last test goes one layer up, to LegacyGameData::Parse, which must turn such bytes into a level
 * position or a reason. The tests share the fixture list, whose order matters, but no mutable
 * state.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "game/data/LegacyGameData.h"
#include "game/data/NrbfGraph.h"
#include "game/data/NrbfReader.h"
#include "tests/game/data/NrbfTestStream.h"

namespace tolvek {
namespace {

using test::GameDataStream;
using test::NrbfFixture;
using S = test::NrbfTestStream;
using Kind = NrbfGraph::Object::Kind;

constexpr uint8_t C_OBJECT = 2;  // member type: any record

// The tests pick fixtures by index, so the order is fixed: a new file belongs at the end.
// EveryTruncationIsRefused also depends on it, through a position shifted by one.
const char* const C_FIXTURES[] = {
    "list_of_user_class_nested_struct_array.b64",
    "enum_members_system_drawing_font_net481.b64",
    "all_primitives_int64_decimal_trailing_bytes.b64",
    "string_array_nulls_and_references.b64",
};

// A refused stream is a non-fatal failure here, and the caller goes on with a default-constructed
// graph. That is why the tests assert on the root before they look inside it.
NrbfGraph ReadOk(const std::vector<uint8_t>& bytes) {
  NrbfReader::Result r = NrbfReader::Read(bytes);
  EXPECT_TRUE(r.Ok()) << r.Error;
  return r.Ok() ? std::move(*r.Graph) : NrbfGraph{};
}

// What the reader promises of any graph it hands back: the root exists and every reference names an object.
void ExpectWellFormed(const NrbfGraph& graph) {
  // A fatal assertion leaves this helper but not the test that called it, so callers that
  // dereference the root check it again themselves.
  ASSERT_NE(graph.Root(), nullptr);
  for (const auto& [id, object] : graph.Objects) {
    EXPECT_EQ(object.Id, id);
    if (object.ObjectKind == Kind::Class) {
      ASSERT_TRUE(object.Class);
      // Values and member names must match in number, because a class object takes its names from
      // a layout that several objects may share while it holds its own values.
      EXPECT_EQ(object.Values.size(), object.Class->MemberNames.size()) << "object " << id;
    }
    // Runs for arrays as well as classes, so a dangling reference in an array slot is caught too.
    // It goes through the stored objects and follows no chain of references, so a cycle cannot
    // keep it running.
    for (const NrbfGraph::Value& v : object.Values) {
      if (v.ValueKind == NrbfGraph::Value::Kind::Reference) {
        EXPECT_NE(graph.Resolve(v), nullptr) << "object " << id;
      }
    }
  }
}

// Null stands both for a missing member and for a value that resolves to no object, so one
// assertion in the caller covers both. The graph is needed because a reference value can be
// followed only through it.
const NrbfGraph::Object* MemberObject(const NrbfGraph& graph, const NrbfGraph::Object& o, const char* name) {
  const NrbfGraph::Value* v = NrbfGraph::Member(o, name);
  return v != nullptr ? graph.Resolve(*v) : nullptr;
}

TEST(NrbfReaderTest, HandBuiltGameDataGraphIsWalkedToTheEnd) {
  const NrbfGraph graph = ReadOk(GameDataStream(3, 1));
  ExpectWellFormed(graph);
  const NrbfGraph::Object* root = graph.Root();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Class->Name, "GameData");
  // The amount does not fit in 32 bits, so a reader that narrowed the member would fail here.
  EXPECT_EQ(NrbfGraph::Member(*root, "Gold")->AsInt64(), 123456789012);
  const NrbfGraph::Object* level = MemberObject(graph, *root, "Level");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(NrbfGraph::Member(*level, "LevelId")->AsInt32(), 3);
  EXPECT_EQ(NrbfGraph::Member(*level, "SubLevelId")->AsInt32(), 1);

  // The second skill reuses the first one's layout, and its enum kind is an inline record reusing one too.
  const NrbfGraph::Object* list = MemberObject(graph, *level, "Skills");
  ASSERT_NE(list, nullptr);
  const NrbfGraph::Object* items = MemberObject(graph, *list, "_items");
  ASSERT_NE(items, nullptr);
  ASSERT_EQ(items->Length(), 4u);
  const NrbfGraph::Object* second = graph.Resolve(*NrbfGraph::Element(*items, 1));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->Class->Name, "GameSkill");
  EXPECT_EQ(NrbfGraph::Member(*second, "Level")->AsInt32(), 2);
  const NrbfGraph::Object* kind = MemberObject(graph, *second, "Type");
  ASSERT_NE(kind, nullptr);
  EXPECT_EQ(NrbfGraph::Member(*kind, "value__")->AsInt32(), 8);
  // Two kinds of nothing are kept apart: slot 3 exists and holds a null value, while index 4 is
  // past the length of 4 and gives a null pointer.
  EXPECT_TRUE(NrbfGraph::Element(*items, 3)->IsNull());
  EXPECT_EQ(NrbfGraph::Element(*items, 4), nullptr);
}

TEST(NrbfReaderTest, RealSerializerOutputsAreRead) {
  {
    SCOPED_TRACE("user classes, a 2-D struct array and forward references");
    const NrbfGraph g = ReadOk(NrbfFixture(C_FIXTURES[0]));
    ExpectWellFormed(g);
    ASSERT_NE(g.Root(), nullptr);
    EXPECT_EQ(g.Root()->Class->Name, "TestData.GameData");
    const NrbfGraph::Object* map = MemberObject(g, *g.Root(), "map");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(NrbfGraph::Member(*map, "width")->AsUInt64(), 10u);
    EXPECT_EQ(NrbfGraph::Member(*map, "height")->AsUInt64(), 10u);
    const NrbfGraph::Object* entities = MemberObject(g, *g.Root(), "entities");
    ASSERT_NE(entities, nullptr);
    EXPECT_EQ(NrbfGraph::Member(*entities, "_size")->AsInt32(), 2);

    const NrbfGraph::Object* tiles = MemberObject(g, *map, "tiles");
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(tiles->Lengths, (std::vector<int32_t>{10, 10}));
    // Elements of a rectangular array lie row after row in one flat list, so with 10 columns the
    // tile at row 8, column 9 is element 89.
    auto tile = [&](int row, int column) {
      return g.Resolve(*NrbfGraph::Element(*tiles, static_cast<uint64_t>(row * 10 + column)));
    };
    // Entries are row, column and expected tile_id. Pairs such as (0,1) with 1 and (1,0) with 3
    // differ on purpose of the check: swapping rows and columns would make them fail.
    const int corners[][3] = {{0, 0, 5}, {0, 1, 1}, {0, 9, 6}, {1, 0, 3}, {5, 5, 0}, {8, 9, 4}, {9, 0, 7}, {9, 9, 8}};
    for (const auto& c : corners) {
      const NrbfGraph::Object* t = tile(c[0], c[1]);
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(NrbfGraph::Member(*t, "tile_id")->AsInt32(), c[2]) << c[0] << "," << c[1];
    }
    const NrbfGraph::Object* forward = MemberObject(g, *tile(2, 3), "entity");
    ASSERT_NE(forward, nullptr);
    // The id shows that the reference reached the intended record and not merely some entity. The
    // next tile in the row has a null entity, so a value read one slot off would also show.
    EXPECT_EQ(forward->Id, 31);
    EXPECT_EQ(forward->Class->Name, "TestData.Entity");
    EXPECT_TRUE(NrbfGraph::Member(*tile(2, 4), "entity")->IsNull());
    const NrbfGraph::Object* reused = MemberObject(g, *tile(7, 7), "entity");
    ASSERT_NE(reused, nullptr);
    ASSERT_NE(g.StringOf(*NrbfGraph::Member(*reused, "entityName")), nullptr);
    EXPECT_EQ(*g.StringOf(*NrbfGraph::Member(*reused, "entityName")), "");
  }
  {
    SCOPED_TRACE("enum members stored inline");
    const NrbfGraph g = ReadOk(NrbfFixture(C_FIXTURES[1]));
    ExpectWellFormed(g);
    ASSERT_NE(g.Root(), nullptr);
    EXPECT_EQ(g.Root()->Class->Name, "System.Drawing.Font");
    ASSERT_NE(g.StringOf(*NrbfGraph::Member(*g.Root(), "Name")), nullptr);
    EXPECT_EQ(*g.StringOf(*NrbfGraph::Member(*g.Root(), "Name")), "Microsoft Sans Serif");
    EXPECT_EQ(NrbfGraph::Member(*g.Root(), "Size")->AsDouble(), 10.0);
    const NrbfGraph::Object* unit = MemberObject(g, *g.Root(), "Unit");
    ASSERT_NE(unit, nullptr);
    // The inline enum record has a negative id, yet it is an object of the graph like the others
    // and is reached through the same Resolve call.
    EXPECT_EQ(unit->Id, -5);
    EXPECT_EQ(NrbfGraph::Member(*unit, "value__")->AsInt32(), 3);
    EXPECT_EQ(NrbfGraph::Member(*MemberObject(g, *g.Root(), "Style"), "value__")->AsInt32(), 0);
  }
  {
    SCOPED_TRACE("every primitive, then stale bytes after the message end");
    const NrbfGraph g = ReadOk(NrbfFixture(C_FIXTURES[2]));
    ExpectWellFormed(g);
    ASSERT_NE(g.Root(), nullptr);
    const NrbfGraph::Object& p = *g.Root();
    EXPECT_EQ(NrbfGraph::Member(p, "bool_v")->AsBool(), true);
    EXPECT_EQ(NrbfGraph::Member(p, "byte_v")->AsUInt64(), 75u);
    // Signed members of different widths are read through AsInt64 and must keep their sign, so the
    // byte behind -39 may not come out as 217. Unsigned ones go through AsUInt64.
    EXPECT_EQ(NrbfGraph::Member(p, "sbyte_v")->AsInt64(), -39);
    EXPECT_EQ(NrbfGraph::Member(p, "short_v")->AsInt64(), -30754);
    EXPECT_EQ(NrbfGraph::Member(p, "ushort_v")->AsUInt64(), 61937u);
    EXPECT_EQ(NrbfGraph::Member(p, "int_v")->AsInt32(), -2019964829);
    EXPECT_EQ(NrbfGraph::Member(p, "uint_v")->AsUInt64(), 4082738291u);
    EXPECT_EQ(NrbfGraph::Member(p, "long_v")->AsInt64(), -9122372936854775843);
    // This value is above the largest signed 64-bit integer, 9223372036854775807, so it needs the
    // unsigned accessor to come out right.
    EXPECT_EQ(NrbfGraph::Member(p, "ulong_v")->AsUInt64(), 17446744973709521615u);
    // The expected value starts as a float and is then widened, because 745.01 written as a double
    // is a slightly different number and the comparison is exact.
    EXPECT_EQ(NrbfGraph::Member(p, "float_v")->AsDouble(), static_cast<double>(745.01f));
    EXPECT_EQ(NrbfGraph::Member(p, "double_v")->AsDouble(), 829.0192);
    // The decimal has 28 significant digits, more than a double can hold, so it is compared as
    // text.
    ASSERT_NE(NrbfGraph::Member(p, "decimal_v")->AsText(), nullptr);
    EXPECT_EQ(*NrbfGraph::Member(p, "decimal_v")->AsText(), "4310865659943.575646355933126");
    // The date is compared as its raw 64 bits. The top bit is set, so the literal is written
    // unsigned and cast, and the signed value is negative.
    EXPECT_EQ(NrbfGraph::Member(p, "datetime_v")->AsInt64(), static_cast<int64_t>(0x800000003C34EB12ull));
    EXPECT_EQ(NrbfGraph::Member(p, "timespan_v")->AsInt64(), 324161010);
    EXPECT_EQ(NrbfGraph::Member(p, "int_v")->AsInt64(), -2019964829) << "an Int32 reads as a signed integer too";
    EXPECT_FALSE(NrbfGraph::Member(p, "long_v")->AsInt32()) << "an Int64 member is not taken for an Int32";
  }
  {
    SCOPED_TRACE("a string array with null runs and references back");
    const NrbfGraph g = ReadOk(NrbfFixture(C_FIXTURES[3]));
    ExpectWellFormed(g);
    ASSERT_NE(g.Root(), nullptr);
    ASSERT_EQ(g.Root()->ObjectKind, Kind::Array);
    ASSERT_EQ(g.Root()->Length(), 9u);
    // Slots 2 and 4 to 6 are null, and slot 7 repeats the text of slot 0. A null run expanded by
    // one slot too many or too few would shift the later entries and fail the comparison.
    const char* expected[] = {"Hello World", "This is a test string", nullptr, "", nullptr, nullptr,
                              nullptr,       "Hello World",           ""};
    for (uint64_t i = 0; i < 9; ++i) {
      const NrbfGraph::Value* v = NrbfGraph::Element(*g.Root(), i);
      ASSERT_NE(v, nullptr) << i;
      const std::string* text = g.StringOf(*v);
      if (expected[i] == nullptr) {
        EXPECT_TRUE(v->IsNull()) << i;
      } else {
        ASSERT_NE(text, nullptr) << i;
        EXPECT_EQ(*text, expected[i]) << i;
      }
    }
  }
}

// Every prefix that stops before the message end is refused with the offset where the bytes ran out, never read as
// a shorter graph; a prefix past it reads like the whole stream.
TEST(NrbfReaderTest, EveryTruncationIsRefused) {
  struct Case {
    std::string Name;
    std::vector<uint8_t> Bytes;
    size_t MessageEnd;  // offset of the message-end byte
  };
  std::vector<Case> cases = {{"hand-built", GameDataStream(2, 0), 0}};
  for (const char* f : C_FIXTURES) cases.push_back({f, NrbfFixture(f), 0});
  // For streams that stop at their message end, that byte is the last one. This replaces the zeros
  // given above.
  for (Case& c : cases) c.MessageEnd = c.Bytes.size() - 1;
  // Index 3 is C_FIXTURES[2], since the hand-built stream takes index 0. The line must follow the
  // loop above, which would otherwise overwrite the value.
  cases[3].MessageEnd = 351;  // stale bytes follow in that file

  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_GT(c.Bytes.size(), c.MessageEnd);
    // The upper bound is included because a prefix of MessageEnd bytes still lacks the end byte
    // itself. With MessageEnd 351, lengths 0 to 351 must be refused and 352, tried after the loop,
    // must be accepted.
    for (size_t n = 0; n <= c.MessageEnd; ++n) {
      const NrbfReader::Result r = NrbfReader::Read(std::span(c.Bytes.data(), n));
      ASSERT_FALSE(r.Ok()) << "a prefix of " << n << " bytes was read";
      // The offset may equal n, which is the position just past the last byte given.
      EXPECT_LE(r.ErrorOffset, n) << r.Error;
      EXPECT_NE(r.Error.find("byte "), std::string::npos) << r.Error;
    }
    EXPECT_TRUE(NrbfReader::Read(std::span(c.Bytes.data(), c.MessageEnd + 1)).Ok());
  }
}

// Random damage to real streams must end in a graph that keeps the reader's promises or in an error, quickly.
TEST(NrbfReaderTest, DamagedBytesGiveAnErrorOrASoundGraph) {
  engine::Random random(20240611);
  std::vector<std::vector<uint8_t>> inputs = {GameDataStream(2, 0)};
  for (const char* f : C_FIXTURES) inputs.push_back(NrbfFixture(f));
  int refused = 0;
  for (const std::vector<uint8_t>& input : inputs) {
    ASSERT_FALSE(input.empty());
    for (int round = 0; round < 400; ++round) {
      // A fresh copy per round keeps damage from piling up, so a round differs from the real
      // stream in at most four bytes.
      std::vector<uint8_t> bytes = input;
      // The upper bound has to be exclusive, as the index picks below rely on it: NextInt(0, 4)
      // selects from four extremes. Here it gives 1 to 4 changes.
      const int flips = random.NextInt(1, 5);
      for (int i = 0; i < flips; ++i) {
        const size_t at = static_cast<size_t>(random.NextInt(0, static_cast<int>(bytes.size())));
        // Bytes that are lengths, counts and record types do the most harm at the extremes.
        const uint8_t extremes[] = {0x00, 0x7F, 0x80, 0xFF};
        bytes[at] =
            random.NextInt(0, 2) == 0 ? extremes[random.NextInt(0, 4)] : static_cast<uint8_t>(random.NextInt(0, 256));
      }
      const NrbfReader::Result r = NrbfReader::Read(bytes);
      // Both outcomes are allowed, since a changed byte may lie in plain data such as a number or
      // even receive the value it already had.
      if (r.Ok()) {
        ExpectWellFormed(*r.Graph);
      } else {
        ++refused;
        EXPECT_FALSE(r.Error.empty());
      }
    }
  }
  // Guards the test itself: if none of the 2000 rounds, 400 for each of five inputs, were refused,
  // the error branch would have gone unchecked.
  EXPECT_GT(refused, 0);
}

struct MalformedCase {
  const char* Name;
  std::vector<uint8_t> Bytes;
  const char* Expect;  // part of the error
};

// Builds a chain by writing class records without closing them: the value of "next" is whatever
// record follows, so node 1 contains node 2 and so on, and the final null fills the innermost
// member.
std::vector<uint8_t> Nested(int depth) {
  S s;
  s.Header(1).Library(2, "lib");
  for (int i = 1; i <= depth; ++i) s.ClassWithTypes(i, "Node", {{"next", C_OBJECT, {}}}, 2);
  return s.Null().End().Bytes;
}

TEST(NrbfReaderTest, MalformedStreamsAreRefusedWithTheReason) {
  // The largest count a signed 32-bit field can declare. The cases using it supply almost no data,
  // so the expected error is about the bytes needed, not about the count itself.
  const int32_t kMax = std::numeric_limits<int32_t>::max();
  // Some sizes are chosen for their arithmetic. The length prefix FF FF FF FF 07 carries seven
  // bits per byte, lowest first: 28 one bits, then 7 shifted by 28, which makes 2147483647. The
  // rectangular array has 65536 times 65536 slots, or 2^32, a product that would wrap to 0 in 32
  // bits and pass a limit check made afterwards.
  const MalformedCase cases[] = {
      {"plain text", S().Append({'G', 'a', 'm', 'e', 'D', 'a', 't', 'a'}).Bytes, "does not begin with a stream header"},
      {"another format version", S().Header(1, 2, 0).End().Bytes, "format version 2.0"},
      {"string longer than the stream", S().Header(1).U8(6).I32(1).Append({0xFF, 0xFF, 0xFF, 0xFF, 0x07}).Bytes,
       "needs 2147483647 bytes"},
      {"length prefix of five continued bytes", S().Header(1).U8(6).I32(1).Append({0xFF, 0xFF, 0xFF, 0xFF, 0xFF}).Bytes,
       "runs past five bytes"},
      {"primitive array of 2^31-1 values with no data", S().Header(1).U8(15).I32(1).I32(kMax).U8(8).End().Bytes,
       "the array's values needs"},
      {"array length -1", S().Header(1).U8(16).I32(1).I32(-1).End().Bytes, "an array length is negative (-1)"},
      {"array rank 0", S().Header(1).U8(7).I32(1).U8(0).I32(0).End().Bytes, "array rank 0"},
      {"array rank -1", S().Header(1).U8(7).I32(1).U8(0).I32(-1).End().Bytes, "array rank -1"},
      {"rectangular array of 2^32 slots", S().Header(1).U8(7).I32(1).U8(2).I32(2).I32(65536).I32(65536).End().Bytes,
       "more than 2^31 slots"},
      {"more nulls than slots", S().Header(1).U8(16).I32(1).I32(2).Nulls256(3).End().Bytes,
       "a run of 3 nulls where 2 array slots are left"},
      {"a run of no nulls", S().Header(1).U8(16).I32(1).I32(2).Nulls(0).End().Bytes, "a run of 0 nulls"},
      {"a run of -1 nulls", S().Header(1).U8(16).I32(1).I32(2).Nulls(-1).End().Bytes, "a run of -1 nulls"},
      {"nulls outside an array", S().Header(1).ClassWithTypes(1, "C", {{"m", C_OBJECT, {}}}, 2).Nulls256(1).End().Bytes,
       "a run of nulls outside an array"},
      {"unknown record type", S().Header(1).U8(99).End().Bytes, "unknown record type 99"},
      {"method call", S().Header(1).U8(21).End().Bytes, "record type 21 cannot stand at the top"},
      {"reference to an id never declared",
       S().Header(1).Library(2, "lib").ClassWithTypes(1, "C", {{"m", C_OBJECT, {}}}, 2).Ref(42).End().Bytes,
       "reference to object 42, which the stream never declares"},
      {"10000 nested records", Nested(10000), "nest deeper than 64"},
      {"an id declared twice", S().Header(2).String(2, "a").String(2, "b").End().Bytes, "object id 2 declared twice"},
      {"layout of an unknown record", S().Header(1).ClassWithId(1, 7).End().Bytes,
       "reuses the layout of 7, which no earlier class record declares"},
      {"2^31-1 members", S().Header(1).U8(5).I32(1).Text("C").I32(kMax).End().Bytes, "the member names needs"},
      {"member type beyond the known ones", S().Header(1).ClassWithTypes(1, "C", {{"m", 8, {}}}, 2).End().Bytes,
       "member type 8 is unknown"},
      {"primitive type 4 (unused)", S().Header(1).ClassWithTypes(1, "C", {{"m", 0, {4}}}, 2).End().Bytes,
       "primitive type 4 cannot be stored here"},
      {"root not in the stream", S().Header(5).String(1, "x").End().Bytes, "the root object 5 is not in the stream"},
      {"no message end", S().Header(1).String(1, "x").Bytes, "the stream ends without its message end"},
  };
  for (const MalformedCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const NrbfReader::Result r = NrbfReader::Read(c.Bytes);
    ASSERT_FALSE(r.Ok());
    // Matching a part of the message pins the reason for the refusal, so a stream refused for some
    // other fault does not pass.
    EXPECT_NE(r.Error.find(c.Expect), std::string::npos) << r.Error;
    EXPECT_LE(r.ErrorOffset, c.Bytes.size());
  }
}

TEST(NrbfReaderTest, ACycleOfReferencesIsAGraphNotALoop) {
  S s;
  s.Header(1).Library(2, "lib");
  // Object 3 is referred to before its record appears, so the reference can be resolved only once
  // the later record has been read. Id 2 is taken by the library.
  s.ClassWithTypes(1, "A", {{"other", C_OBJECT, {}}}, 2).Ref(3);
  s.ClassWithTypes(3, "B", {{"other", C_OBJECT, {}}, {"self", C_OBJECT, {}}}, 2).Ref(1).Ref(3);
  s.End();
  const NrbfGraph g = ReadOk(s.Bytes);
  ExpectWellFormed(g);
  const NrbfGraph::Object* b = MemberObject(g, *g.Root(), "other");
  ASSERT_NE(b, nullptr);
  // Comparing addresses shows that the way back leads to the very same object and not to a copy of
  // it.
  EXPECT_EQ(MemberObject(g, *b, "other"), g.Root());
  EXPECT_EQ(MemberObject(g, *b, "self"), b);
}

TEST(LegacyGameDataTest, TakesTheLevelPositionOrSaysWhyNot) {
  const std::vector<S::Member> position = {S::Primitive("LevelId", S::C_INT32), S::Primitive("SubLevelId", S::C_INT32)};
  struct Case {
    const char* Name;
    std::vector<uint8_t> Bytes;
    int32_t LevelId;  // expected, when Expect is empty
    int32_t SubLevelId;
    const char* Expect;
  };
  // GameData whose Level refers forward to a LevelData of the given members.
  auto refLevel = [&](const std::string& root, const std::vector<S::Member>& members, std::vector<uint8_t> values) {
    // The values are appended as raw bytes after the LevelData record, so they must follow the
    // order and widths of the members passed in. In the root record, 9 fills Gold and the
    // reference to 3 fills Level.
    S s;
    s.Header(1).Library(2, "Old, Version=1.0.0.0");
    s.ClassWithTypes(1, root, {S::Primitive("Gold", S::C_INT64), S::Class("Level", "LevelData", 2)}, 2).I64(9).Ref(3);
    s.ClassWithTypes(3, "LevelData", members, 2).Append(values);
    s.End();
    return s.Bytes;
  };
  // The namespaced case lists SubLevelId first with values 2 and 4, so the result 4, 2 shows
  // lookup by name, not position. Its class name may carry a namespace before GameData, while
  // MyGameData is refused because no dot separates the prefix. In refused cases the two zeros are
  // fillers that are not compared.
  const std::vector<Case> cases = {
      {"the old game's graph", GameDataStream(3, 1), 3, 1, ""},
      {"a namespaced GameData, members in another order",
       refLevel("Old.Save.GameData", {position[1], position[0]}, S().I32(2).I32(4).Bytes), 4, 2, ""},
      {"a class that only ends in GameData", refLevel("MyGameData", position, S().I32(1).I32(0).Bytes), 0, 0,
       "the root object is class MyGameData, not GameData"},
      {"LevelId stored as a 64-bit integer",
       refLevel("GameData", {S::Primitive("LevelId", S::C_INT64), position[1]}, S().I64(3).I32(1).Bytes), 0, 0,
       "GameData.Level.LevelId is not a 32-bit integer"},
      {"no SubLevelId", refLevel("GameData", {position[0]}, S().I32(3).Bytes), 0, 0,
       "GameData.Level has no member SubLevelId"},
      {"a string array", NrbfFixture(C_FIXTURES[3]), 0, 0, "the root object is an array, not GameData"},
      {"another program's GameData", NrbfFixture(C_FIXTURES[0]), 0, 0, "GameData has no member Level"},
      {"Level that is null",
       S().Header(1)
           .Library(2, "l")
           .ClassWithTypes(1, "GameData", {S::Class("Level", "LevelData", 2)}, 2)
           .Null()
           .End()
           .Bytes,
       0, 0, "GameData.Level is not an object"},
      {"Level that refers back to GameData",
       S().Header(1)
           .Library(2, "l")
           .ClassWithTypes(1, "GameData", {S::Class("Level", "LevelData", 2)}, 2)
           .Ref(1)
           .End()
           .Bytes,
       0, 0, "GameData.Level has no member LevelId"},
      {"garbage", S().Append({0x00, 0x01, 0x02, 0x03, 0xFF}).Bytes, 0, 0, "byte "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Declared inside the loop so that a message left by an earlier case cannot satisfy the check
    // of a later one.
    std::string error;
    const std::optional<LegacyGameData> data = LegacyGameData::Parse(c.Bytes, error);
    if (std::string(c.Expect).empty()) {
      ASSERT_TRUE(data) << error;
      EXPECT_EQ(data->LevelId, c.LevelId);
      EXPECT_EQ(data->SubLevelId, c.SubLevelId);
    } else {
      ASSERT_FALSE(data);
      EXPECT_NE(error.find(c.Expect), std::string::npos) << error;
    }
  }
}

}  // namespace
}  // namespace tolvek
