#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tolvek {

// An object graph read from the old game-data file's binary format. Every object the stream
// declares (classes, strings, arrays, also the inline ones with negative ids) sits in Objects by id; member and
// element values refer to them by id, so cycles in the stream are plain ids here and walking never recurses.
class NrbfGraph {
 public:
  enum class PrimitiveType : uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
  };

  struct Value {
    enum class Kind : uint8_t { Null, Primitive, Reference };
    Kind ValueKind = Kind::Null;
    PrimitiveType Type = PrimitiveType::Boolean;  // of a primitive
    uint32_t NullCount = 1;                       // of a null: array slots it fills
    int32_t Ref = 0;                              // of a reference: the object id
    // Boolean, signed integers, TimeSpan and DateTime (raw 64 bits) as int64; unsigned integers as uint64;
    // Single and Double as double; Char (UTF-8) and Decimal (its text) as string.
    std::variant<std::monostate, int64_t, uint64_t, double, std::string> Data;

    bool IsNull() const { return ValueKind == Kind::Null; }
    // The value of an Int32 primitive only, so a member of another type is not taken for one.
    std::optional<int32_t> AsInt32() const;
    // Any signed integer primitive (Boolean excluded).
    std::optional<int64_t> AsInt64() const;
    std::optional<uint64_t> AsUInt64() const;
    std::optional<double> AsDouble() const;
    std::optional<bool> AsBool() const;
    // Char and Decimal primitives.
    const std::string* AsText() const;
  };

  struct ClassInfo {
    std::string Name;
    int32_t LibraryId = -1;  // -1 for a system class
    std::vector<std::string> MemberNames;
  };

  struct Object {
    enum class Kind : uint8_t { Class, String, Array };
    Kind ObjectKind = Kind::Class;
    int32_t Id = 0;
    std::shared_ptr<const ClassInfo> Class;  // of a class object; shared by the records that reuse it
    std::string Text;                        // of a string object
    std::vector<int32_t> Lengths;            // of an array: one per dimension
    // Class members in member order, or array elements in storage order with null runs kept as one value each.
    std::vector<Value> Values;

    // Total slots of an array (the product of its lengths).
    uint64_t Length() const;
  };

  int32_t RootId = 0;
  std::map<int32_t, Object> Objects;
  std::map<int32_t, std::string> Libraries;

  const Object* Find(int32_t id) const;
  const Object* Root() const { return Find(RootId); }
  // The object a reference value names, or nullptr for anything else.
  const Object* Resolve(const Value& value) const;
  // The member of a class object by name, or nullptr.
  static const Value* Member(const Object& object, std::string_view name);
  // An array's slot `index` (null runs spread out), or nullptr past its end.
  static const Value* Element(const Object& array, uint64_t index);
  // The text of a string object a value refers to, or nullptr (also for a null).
  const std::string* StringOf(const Value& value) const;
};

}  // namespace tolvek
