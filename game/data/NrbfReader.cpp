/*
 * Turns a byte span holding one serialized object stream into an NrbfGraph, or into an error text
 * with the byte offset where reading stopped. NrbfReader::Read runs a Parser, which checks the
 * stream header, reads records up to the message end and then checks the collected references and
 * the root. ReadObject, ReadMembers, ReadElements and ReadValue call one another for nested
 * records and pass a depth along. They share the read position, the growing graph and the class
 * layouts that later records may reuse. A failed check throws a Failure carrying the current
 * position, often first moved back to the offending field.
 */
#include "game/data/NrbfReader.h"

#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace tolvek {

namespace {

using Value = NrbfGraph::Value;
using Object = NrbfGraph::Object;
using PrimitiveType = NrbfGraph::PrimitiveType;

// The numbers are the type bytes of the stream, so they must not be renumbered. Bytes are cast to
// this enum before they are checked, which the fixed underlying type permits; a switch over it
// therefore needs its default branch.
enum class RecordType : uint8_t {
  SerializedStreamHeader = 0,
  ClassWithId = 1,
  SystemClassWithMembers = 2,
  ClassWithMembers = 3,
  SystemClassWithMembersAndTypes = 4,
  ClassWithMembersAndTypes = 5,
  BinaryObjectString = 6,
  BinaryArray = 7,
  MemberPrimitiveTyped = 8,
  MemberReference = 9,
  ObjectNull = 10,
  MessageEnd = 11,
  BinaryLibrary = 12,
  ObjectNullMultiple256 = 13,
  ObjectNullMultiple = 14,
  ArraySinglePrimitive = 15,
  ArraySingleObject = 16,
  ArraySingleString = 17,
  MethodCall = 21,
  MethodReturn = 22,
};

// ReadElementType accepts every byte up to PrimitiveArray, so that one must stay the highest value
// and the range must have no gaps.
enum class BinaryType : uint8_t {
  Primitive = 0,
  String = 1,
  Object = 2,
  SystemClass = 3,
  Class = 4,
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,
};

// How a member or an array element is stored: inline raw bytes for a primitive, a record for everything else.
struct ElementType {
  BinaryType Type = BinaryType::Object;
  PrimitiveType Primitive = PrimitiveType::Boolean;
};

// The layout of a class, kept under the id of the object that declared it, so that a ClassWithId
// record can name that id and carry values only.
struct Metadata {
  std::shared_ptr<const NrbfGraph::ClassInfo> Info;
  // Null for records without member types: every member is then a record. Shared, so that the many objects of
  // one class cost no copy of it.
  std::shared_ptr<const std::vector<ElementType>> Types;
};

// Thrown by Parser::Fail, with Offset taken from the read position at that moment, and caught in
// NrbfReader::Read.
struct Failure {
  size_t Offset;
  std::string Message;
};

constexpr int32_t C_MAX_RANK = 32;

// The least number of bytes one value takes in the stream. ReadElements uses it to refuse an
// impossible length before reserving memory; a figure set too high here would refuse valid arrays.
size_t MinSize(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16:
      return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single:
      return 4;
    case PrimitiveType::Double:
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime:
      return 8;
    default:
      return 1;  // one-byte types, and the least a Char or a Decimal's length prefix takes
  }
}

// Good for one Run, which moves the graph out at the end. It keeps a view of the bytes, not a
// copy, so they must outlive the call. The position never passes the end of the bytes, because
// each advance follows a Need check; Remaining depends on that, as its subtraction would wrap
// otherwise.
class Parser {
 public:
  explicit Parser(std::span<const uint8_t> bytes) : _bytes(bytes) {}

  NrbfGraph Run() {
    if (U8("the stream header") != static_cast<uint8_t>(RecordType::SerializedStreamHeader)) {
      // U8 has already moved past the byte, so the position is put back for the error to name byte
      // 0.
      _pos = 0;
      Fail("not a serialized object stream: it does not begin with a stream header");
    }
    _graph.RootId = I32("the root id");
    I32("the header id");
    const size_t versionAt = _pos;
    const int32_t major = I32("the major version");
    const int32_t minor = I32("the minor version");
    if (major != 1 || minor != 0) {
      _pos = versionAt;
      Fail("format version " + std::to_string(major) + "." + std::to_string(minor) + ", only 1.0 is read");
    }
    for (;;) {
      const size_t at = _pos;
      const uint8_t type = U8("a record (the stream ends without its message end)");
      if (type == static_cast<uint8_t>(RecordType::MessageEnd)) break;
      ReadTopLevel(type, at);
    }
    // References are checked only after the last record, because a member may point to an object
    // declared further on in the stream.
    for (const auto& [id, at] : _references) {
      if (_graph.Objects.count(id) == 0) {
        _pos = at;
        Fail("reference to object " + std::to_string(id) + ", which the stream never declares");
      }
    }
    if (_graph.Root() == nullptr) {
      Fail("the root object " + std::to_string(_graph.RootId) + " is not in the stream");
    }
    return std::move(_graph);
  }

 private:
  [[noreturn]] void Fail(std::string message) const { throw Failure{_pos, std::move(message)}; }

  size_t Remaining() const { return _bytes.size() - _pos; }

  // Compares the count with what remains instead of adding it to the position, so a huge count
  // cannot wrap around and pass.
  void Need(uint64_t count, const char* what) const {
    if (count > Remaining()) {
      Fail(std::string(what) + " needs " + std::to_string(count) + " bytes, " + std::to_string(Remaining()) + " left");
    }
  }

  // Reads up to eight bytes, least significant first: 10 01 00 00 gives 0x110, which is 272. The
  // callers narrow the result and so decide about the sign.
  uint64_t Raw(size_t size, const char* what) {
    Need(size, what);
    uint64_t v = 0;
    for (size_t i = 0; i < size; ++i) v |= static_cast<uint64_t>(_bytes[_pos + i]) << (8 * i);
    _pos += size;
    return v;
  }
  uint8_t U8(const char* what) { return static_cast<uint8_t>(Raw(1, what)); }
  int32_t I32(const char* what) { return static_cast<int32_t>(static_cast<uint32_t>(Raw(4, what))); }

  // A count or length field: negative values are refused here, sizes against the remaining bytes by the caller.
  int32_t Count(const char* what) {
    const int32_t n = I32(what);
    if (n < 0) {
      // Back over the four bytes just read, so the error points at the field itself.
      _pos -= 4;
      Fail(std::string(what) + " is negative (" + std::to_string(n) + ")");
    }
    return n;
  }

  // The length comes first, in groups of seven bits with the lowest group first; a set top bit
  // means another byte follows. AC 02 gives 0x2C + (2 << 7) = 300. A length of 0 gives an empty
  // string.
  std::string LengthPrefixed(const char* what) {
    uint32_t length = 0;
    for (int i = 0;; ++i) {
      const uint8_t b = U8(what);
      // The fifth byte starts at bit 28, so only its low three bits fit below 2^31. The mask also
      // covers the continuation bit, which ends the loop here at the latest.
      if (i == 4 && (b & 0xF8) != 0) {
        --_pos;
        Fail(std::string("the length of ") + what + " runs past five bytes or 2^31");
      }
      length |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
      if ((b & 0x80) == 0) break;
    }
    Need(length, what);
    std::string s(reinterpret_cast<const char*>(_bytes.data() + _pos), length);
    _pos += length;
    return s;
  }

  // The check comes before the cast, so that ReadPrimitive is handed a type from the accepted set;
  // a type matching none of its cases would consume no bytes and put the reader out of step.
  PrimitiveType ReadPrimitiveType() {
    const uint8_t t = U8("a primitive type");
    const bool known = t >= 1 && t <= 16 && t != 4;
    if (!known) {
      --_pos;
      Fail("primitive type " + std::to_string(t) + " cannot be stored here");
    }
    return static_cast<PrimitiveType>(t);
  }

  // Widens the value for storage: Boolean and the signed types to int64_t, the unsigned ones to
  // uint64_t, Single and Double to double, while Char and Decimal stay text. Signed types pass
  // through their own width first, so an Int16 of FF FF becomes -1 and not 65535.
  Value ReadPrimitive(PrimitiveType type) {
    Value v;
    v.ValueKind = Value::Kind::Primitive;
    v.Type = type;
    switch (type) {
      case PrimitiveType::Boolean:
        v.Data = static_cast<int64_t>(U8("a Boolean") != 0);
        break;
      case PrimitiveType::Byte:
        v.Data = static_cast<uint64_t>(U8("a Byte"));
        break;
      case PrimitiveType::SByte:
        v.Data = static_cast<int64_t>(static_cast<int8_t>(U8("an SByte")));
        break;
      case PrimitiveType::Int16:
        v.Data = static_cast<int64_t>(static_cast<int16_t>(Raw(2, "an Int16")));
        break;
      case PrimitiveType::UInt16:
        v.Data = Raw(2, "a UInt16");
        break;
      case PrimitiveType::Int32:
        v.Data = static_cast<int64_t>(static_cast<int32_t>(Raw(4, "an Int32")));
        break;
      case PrimitiveType::UInt32:
        v.Data = Raw(4, "a UInt32");
        break;
      case PrimitiveType::Int64:
      case PrimitiveType::TimeSpan:
      case PrimitiveType::DateTime:
        v.Data = static_cast<int64_t>(Raw(8, "a 64-bit value"));
        break;
      case PrimitiveType::UInt64:
        v.Data = Raw(8, "a UInt64");
        break;
      case PrimitiveType::Single: {
        const auto bits = static_cast<uint32_t>(Raw(4, "a Single"));
        float f;
        // Copies the bit pattern, where a cast would convert the integer's value: 0x3F800000 must
        // become 1.0.
        std::memcpy(&f, &bits, sizeof f);
        v.Data = static_cast<double>(f);
        break;
      }
      case PrimitiveType::Double: {
        const uint64_t bits = Raw(8, "a Double");
        double d;
        std::memcpy(&d, &bits, sizeof d);
        v.Data = d;
        break;
      }
      case PrimitiveType::Decimal:
        v.Data = LengthPrefixed("a Decimal");
        break;
      case PrimitiveType::Char: {
        const size_t at = _pos;
        const uint8_t lead = U8("a Char");
        // The high bits of the first byte give the length of the UTF-8 sequence: 0xC3 & 0xE0 is
        // 0xC0, so two bytes. A continuation byte such as 0x82 matches no pattern and gives 0.
        const size_t size = lead < 0x80             ? 1
                            : (lead & 0xE0) == 0xC0 ? 2
                            : (lead & 0xF0) == 0xE0 ? 3
                            : (lead & 0xF8) == 0xF0 ? 4
                                                    : 0;
        if (size == 0) {
          _pos = at;
          Fail("a Char that is not UTF-8");
        }
        Need(size - 1, "a Char");
        for (size_t i = 1; i < size; ++i) {
          // The position is already past the first byte, so byte i of the sequence lies at _pos +
          // i - 1. Each one must have the form 10xxxxxx.
          if ((_bytes[_pos + i - 1] & 0xC0) != 0x80) {
            _pos = at;
            Fail("a Char that is not UTF-8");
          }
        }
        _pos += size - 1;
        v.Data = std::string(reinterpret_cast<const char*>(_bytes.data() + at), size);
        break;
      }
    }
    return v;
  }

  ElementType ReadElementType() {
    ElementType e;
    const uint8_t t = U8("a member type");
    if (t > static_cast<uint8_t>(BinaryType::PrimitiveArray)) {
      --_pos;
      Fail("member type " + std::to_string(t) + " is unknown");
    }
    e.Type = static_cast<BinaryType>(t);
    return e;
  }

  // The extra type information that follows the list of member types (or an array's element type).
  void ReadAdditionalInfo(ElementType& e) {
    switch (e.Type) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray:
        e.Primitive = ReadPrimitiveType();
        break;
      case BinaryType::SystemClass:
        // The name is not kept, but it must be read to bring the position to the next entry.
        LengthPrefixed("a system class name");
        break;
      case BinaryType::Class:
        LengthPrefixed("a class name");
        I32("a class's library id");
        break;
      default:
        break;
    }
  }

  void ReadLibrary() {
    const size_t at = _pos;
    const int32_t id = I32("a library id");
    std::string name = LengthPrefixed("a library name");
    // emplace leaves an existing entry alone and returns false, which is how a repeated id is
    // noticed.
    if (!_graph.Libraries.emplace(id, std::move(name)).second) {
      _pos = at;
      Fail("library id " + std::to_string(id) + " declared twice");
    }
  }

  // Adds an empty object to the graph and returns it for the caller to fill. The id must be new
  // and not 0. The argument at is the offset of the id field, since callers may have read well
  // past it before a bad id is reported.
  Object& Register(int32_t id, Object::Kind kind, size_t at) {
    if (id == 0 || _graph.Objects.count(id) != 0) {
      _pos = at;
      Fail(id == 0 ? std::string("object id 0") : "object id " + std::to_string(id) + " declared twice");
    }
    Object& o = _graph.Objects[id];
    o.Id = id;
    o.ObjectKind = kind;
    return o;
  }

  void ReadTopLevel(uint8_t type, size_t at) {
    switch (static_cast<RecordType>(type)) {
      case RecordType::BinaryLibrary:
        ReadLibrary();
        return;
      case RecordType::ClassWithId:
      case RecordType::SystemClassWithMembers:
      case RecordType::ClassWithMembers:
      case RecordType::SystemClassWithMembersAndTypes:
      case RecordType::ClassWithMembersAndTypes:
      case RecordType::BinaryObjectString:
      case RecordType::BinaryArray:
      case RecordType::ArraySinglePrimitive:
      case RecordType::ArraySingleObject:
      case RecordType::ArraySingleString:
        // Depth counts from 1 here; ReadValue adds 1 for each record nested inside another.
        ReadObject(static_cast<RecordType>(type), 1);
        return;
      default:
        _pos = at;
        Fail(DescribeType(type) + " cannot stand at the top of the stream");
    }
  }

  static std::string DescribeType(uint8_t type) {
    // The numbers 18 to 20 have no entry in RecordType, hence the gap.
    const bool known = type <= 17 || type == 21 || type == 22;
    return (known ? "record type " : "unknown record type ") + std::to_string(type);
  }

  // A member value or array element given as a record. In an array, `slotsLeft` bounds a run of nulls.
  Value ReadValue(int depth, bool inArray, uint64_t slotsLeft) {
    size_t at = _pos;
    uint8_t type = U8("a member value");
    // Library records may stand in front of a value. They fill no slot, so they are taken in here
    // until the value itself comes, and the offset moves along with them.
    while (type == static_cast<uint8_t>(RecordType::BinaryLibrary)) {
      ReadLibrary();
      at = _pos;
      type = U8("a member value");
    }
    Value v;
    switch (static_cast<RecordType>(type)) {
      case RecordType::ClassWithId:
      case RecordType::SystemClassWithMembers:
      case RecordType::ClassWithMembers:
      case RecordType::SystemClassWithMembersAndTypes:
      case RecordType::ClassWithMembersAndTypes:
      case RecordType::BinaryObjectString:
      case RecordType::BinaryArray:
      case RecordType::ArraySinglePrimitive:
      case RecordType::ArraySingleObject:
      case RecordType::ArraySingleString:
        v.ValueKind = Value::Kind::Reference;
        // The nested object goes into the graph under its own id, and the parent holds only that
        // id, just as for a MemberReference.
        v.Ref = ReadObject(static_cast<RecordType>(type), depth + 1);
        return v;
      case RecordType::MemberPrimitiveTyped:
        return ReadPrimitive(ReadPrimitiveType());
      case RecordType::MemberReference: {
        const size_t refAt = _pos;
        v.ValueKind = Value::Kind::Reference;
        v.Ref = I32("a referenced id");
        if (v.Ref == 0) {
          _pos = refAt;
          Fail("reference to object id 0");
        }
        // Only noted here with its offset; Run looks the id up once all objects are known.
        _references.emplace_back(v.Ref, refAt);
        return v;
      }
      case RecordType::ObjectNull:
        return v;
      case RecordType::ObjectNullMultiple256:
      case RecordType::ObjectNullMultiple: {
        if (!inArray) {
          _pos = at;
          Fail("a run of nulls outside an array");
        }
        const size_t countAt = _pos;
        const int64_t n = type == static_cast<uint8_t>(RecordType::ObjectNullMultiple256)
                              ? static_cast<int64_t>(U8("a null count"))
                              : static_cast<int64_t>(I32("a null count"));
        // A count of 0 would let the loop in ReadElements make no progress, and a count above the
        // free slots would overfill the array. With 3 slots left, 1 to 3 are accepted.
        if (n < 1 || static_cast<uint64_t>(n) > slotsLeft) {
          _pos = countAt;
          Fail("a run of " + std::to_string(n) + " nulls where " + std::to_string(slotsLeft) + " array slots are left");
        }
        v.NullCount = static_cast<uint32_t>(n);
        return v;
      }
      default:
        _pos = at;
        Fail(DescribeType(type) + " where a value belongs");
    }
  }

  // Reads the record after its type byte; returns the id of the object it declares.
  int32_t ReadObject(RecordType type, int depth) {
    // Bounds the recursion and with it the stack used. The type byte is the last one read, so one
    // step back points at the record.
    if (depth > NrbfReader::C_MAX_DEPTH) {
      --_pos;
      Fail("objects nest deeper than " + std::to_string(NrbfReader::C_MAX_DEPTH) + " levels");
    }
    switch (type) {
      case RecordType::BinaryObjectString: {
        const size_t at = _pos;
        const int32_t id = I32("a string id");
        std::string text = LengthPrefixed("a string");
        Register(id, Object::Kind::String, at).Text = std::move(text);
        return id;
      }
      case RecordType::ClassWithId: {
        const size_t at = _pos;
        const int32_t id = I32("an object id");
        const size_t metaAt = _pos;
        const int32_t metadataId = I32("a metadata id");
        auto meta = _metadata.find(metadataId);
        if (meta == _metadata.end()) {
          _pos = metaAt;
          Fail("object " + std::to_string(id) + " reuses the layout of " + std::to_string(metadataId) +
               ", which no earlier class record declares");
        }
        // Copies two shared pointers, not the lists behind them. ReadMembers stores the layout
        // again under this object's id, so a later record may name either id.
        const Metadata layout = meta->second;
        ReadMembers(id, layout, at, depth);
        return id;
      }
      case RecordType::SystemClassWithMembers:
      case RecordType::ClassWithMembers:
      case RecordType::SystemClassWithMembersAndTypes:
      case RecordType::ClassWithMembersAndTypes:
        return ReadClass(type, depth);
      case RecordType::ArraySingleObject:
      case RecordType::ArraySingleString: {
        const size_t at = _pos;
        const int32_t id = I32("an array id");
        const int32_t length = Count("an array length");
        Object& array = Register(id, Object::Kind::Array, at);
        array.Lengths = {length};
        // A default ElementType is not Primitive, so each element is read as a record.
        ReadElements(array, ElementType{}, static_cast<uint64_t>(length), depth);
        return id;
      }
      case RecordType::ArraySinglePrimitive: {
        const size_t at = _pos;
        const int32_t id = I32("an array id");
        const int32_t length = Count("an array length");
        ElementType e{BinaryType::Primitive, ReadPrimitiveType()};
        Object& array = Register(id, Object::Kind::Array, at);
        array.Lengths = {length};
        ReadElements(array, e, static_cast<uint64_t>(length), depth);
        return id;
      }
      case RecordType::BinaryArray:
        return ReadBinaryArray(depth);
      default:
        Fail("record type " + std::to_string(static_cast<int>(type)) + " declares no object");
    }
  }

  // Reads in stream order: id, class name, member count, names, member types, library id, values.
  // The types are present only in the two AndTypes records, and the library id only in the two
  // records that are not system classes.
  int32_t ReadClass(RecordType type, int depth) {
    const size_t at = _pos;
    const int32_t id = I32("an object id");
    auto info = std::make_shared<NrbfGraph::ClassInfo>();
    info->Name = LengthPrefixed("a class name");
    const int32_t members = Count("a member count");
    Need(static_cast<uint64_t>(members), "the member names");  // each takes at least its length byte
    info->MemberNames.reserve(static_cast<size_t>(members));
    for (int32_t i = 0; i < members; ++i) info->MemberNames.push_back(LengthPrefixed("a member name"));
    Metadata layout;
    const bool typed =
        type == RecordType::SystemClassWithMembersAndTypes || type == RecordType::ClassWithMembersAndTypes;
    if (typed) {
      Need(static_cast<uint64_t>(members), "the member types");
      auto types = std::make_shared<std::vector<ElementType>>();
      types->reserve(static_cast<size_t>(members));
      for (int32_t i = 0; i < members; ++i) types->push_back(ReadElementType());
      // A second pass, because all type bytes come first and their details follow as a block. For
      // a primitive, a string and a system class that is three type bytes, then one primitive
      // type, nothing for the string, and one class name.
      for (ElementType& e : *types) ReadAdditionalInfo(e);
      layout.Types = std::move(types);
    }
    if (type == RecordType::ClassWithMembers || type == RecordType::ClassWithMembersAndTypes) {
      info->LibraryId = I32("a library id");
    }
    layout.Info = std::move(info);
    ReadMembers(id, layout, at, depth);
    return id;
  }

  // Shared by new and reused layouts. The object is registered before its members are read, so a
  // nested record that repeats its id is refused.
  void ReadMembers(int32_t id, const Metadata& layout, size_t at, int depth) {
    Object& object = Register(id, Object::Kind::Class, at);
    object.Class = layout.Info;
    // Stored before the members are read, so that a nested object of the same class, such as the
    // next node of a list, can already reuse the layout.
    _metadata.emplace(id, layout);
    // No reserve: a reused layout may name many members, but each value must still be paid for in bytes.
    const size_t count = layout.Info->MemberNames.size();
    for (size_t i = 0; i < count; ++i) {
      // A member typed as primitive has no type byte in front of its value; anything else starts
      // with one.
      Value v = layout.Types && (*layout.Types)[i].Type == BinaryType::Primitive
                    ? ReadPrimitive((*layout.Types)[i].Primitive)
                    : ReadValue(depth, false, 0);
      // `object` stays valid: map nodes do not move when nested records add objects.
      object.Values.push_back(std::move(v));
    }
  }

  // Reads the general array record, which can have several dimensions. The elements are kept as
  // one flat list, and the lengths hold the shape: 2 by 3 gives 6 slots.
  int32_t ReadBinaryArray(int depth) {
    const size_t at = _pos;
    const int32_t id = I32("an array id");
    const size_t kindAt = _pos;
    const uint8_t kind = U8("an array kind");
    if (kind > 5) {
      _pos = kindAt;
      Fail("array kind " + std::to_string(kind) + " is unknown");
    }
    const size_t rankAt = _pos;
    const int32_t rank = I32("an array rank");
    if (rank < 1 || rank > C_MAX_RANK) {
      _pos = rankAt;
      Fail("array rank " + std::to_string(rank));
    }
    std::vector<int32_t> lengths;
    uint64_t total = 1;
    Need(static_cast<uint64_t>(rank) * 4, "the array lengths");
    for (int32_t i = 0; i < rank; ++i) {
      lengths.push_back(Count("an array length"));
      // Cannot overflow 64 bits: both factors are below 2^31, because the total is checked after
      // every step. 65536 by 65536 gives 2^32 and is refused. A length of 0 makes the total 0, and
      // no element is read.
      total *= static_cast<uint64_t>(lengths.back());
      if (total > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
        Fail("an array of more than 2^31 slots");
      }
    }
    const bool offset = kind >= 3;  // SingleOffset, JaggedOffset, RectangularOffset carry lower bounds
    if (offset) {
      Need(static_cast<uint64_t>(rank) * 4, "the array lower bounds");
      // The lower bounds are passed over and not kept in the graph.
      _pos += static_cast<size_t>(rank) * 4;
    }
    ElementType e = ReadElementType();
    ReadAdditionalInfo(e);
    Object& array = Register(id, Object::Kind::Array, at);
    array.Lengths = std::move(lengths);
    ReadElements(array, e, total, depth);
    return id;
  }

  // Fills the array's slots in stream order. The total must be the product of its lengths, below
  // 2^31, so that the multiplication by at most 8 bytes stays far within 64 bits.
  void ReadElements(Object& array, const ElementType& e, uint64_t total, int depth) {
    if (e.Type == BinaryType::Primitive) {
      // Raw values of a known least size: the whole array must fit in what is left before any is stored.
      Need(total * MinSize(e.Primitive), "the array's values");
      array.Values.reserve(static_cast<size_t>(total));
      for (uint64_t i = 0; i < total; ++i) array.Values.push_back(ReadPrimitive(e.Primitive));
      return;
    }
    uint64_t filled = 0;
    while (filled < total) {
      Value v = ReadValue(depth, true, total - filled);
      // A run of nulls is stored as one entry that covers several slots, so Values can be shorter
      // than the array. Five slots holding one string and a run of four nulls give two entries;
      // index by adding up NullCount, not by position.
      filled += v.IsNull() ? v.NullCount : 1;
      array.Values.push_back(std::move(v));
    }
  }

  std::span<const uint8_t> _bytes;
  // Offset of the next unread byte, and the offset that Fail reports.
  size_t _pos = 0;
  NrbfGraph _graph;
  std::map<int32_t, Metadata> _metadata;                // class layouts by the id of the record that declared them
  std::vector<std::pair<int32_t, size_t>> _references;  // (id, offset) of every member reference, checked at the end
};

}  // namespace

// The graph is set only when Run returns, so a failed read leaves no partial graph. Only Failure
// is caught here; other exceptions, such as std::bad_alloc, reach the caller.
NrbfReader::Result NrbfReader::Read(std::span<const uint8_t> bytes) {
  Result result;
  try {
    result.Graph = Parser(bytes).Run();
  } catch (const Failure& f) {
    result.ErrorOffset = f.Offset;
    result.Error = "byte " + std::to_string(f.Offset) + ": " + f.Message;
  }
  return result;
}

}  // namespace tolvek
