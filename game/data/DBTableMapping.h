#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "game/data/DBTableSchema.h"
#include "game/data/SqlValue.h"

namespace tolvek {

// Maps the fields of record class T to the columns of its table, in field order. Supported field types:
// int32_t and enums over it ("integer"), int64_t ("bigint"), std::string and std::optional<std::string>
// ("varchar(140)"). Records declare theirs once:
//   DBTableMapping<Innate>("Innate").Column("Id", &Innate::Id, {.PrimaryKey = true, .NotNull = true})...
template <class T>
class DBTableMapping {
 public:
  static constexpr int C_TEXT_LENGTH = 140;

  explicit DBTableMapping(std::string table) { _schema.Name = std::move(table); }

  template <class M>
  DBTableMapping&& Column(std::string name, M T::*member, DBTableSchema::Constraints constraints = {}) && {
    _schema.Columns.push_back({std::move(name), DeclaredType<M>(), constraints});
    Accessor a;
    a.Get = [member](const T& record) { return ToSql(record.*member); };
    a.Set = [member](T& record, const SqlValue& value) { return FromSql(record.*member, value); };
    a.Is = [member](const std::type_info& type, const void* pointer) {
      return type == typeid(M T::*) && *static_cast<M T::*const*>(pointer) == member;
    };
    _accessors.push_back(std::move(a));
    return std::move(*this);
  }

  const DBTableSchema& Schema() const { return _schema; }

  SqlValue Get(const T& record, size_t column) const { return _accessors[column].Get(record); }
  // Stores a row value into the record. NULL leaves the field as a new record has it (a column added by a
  // migration is NULL in the rows that were there before). Returns why the value does not fit, or "".
  std::string Set(T& record, size_t column, const SqlValue& value) const {
    return _accessors[column].Set(record, value);
  }

  // Position of the column bound to `member`, or -1.
  template <class M>
  int Find(M T::*member) const {
    for (size_t i = 0; i < _accessors.size(); ++i) {
      if (_accessors[i].Is(typeid(M T::*), &member)) return static_cast<int>(i);
    }
    return -1;
  }

  template <class M>
  static SqlValue ToSql(const M& value) {
    if constexpr (std::is_enum_v<M>) {
      static_assert(std::is_same_v<std::underlying_type_t<M>, int32_t>, "enum columns are 32-bit");
      return static_cast<int64_t>(value);
    } else if constexpr (std::is_same_v<M, int32_t> || std::is_same_v<M, int64_t>) {
      return static_cast<int64_t>(value);
    } else if constexpr (std::is_same_v<M, std::string>) {
      return value;
    } else {
      static_assert(std::is_same_v<M, std::optional<std::string>>, "unsupported column type");
      return value ? SqlValue(*value) : SqlValue(nullptr);
    }
  }

 private:
  struct Accessor {
    std::function<SqlValue(const T&)> Get;
    std::function<std::string(T&, const SqlValue&)> Set;
    std::function<bool(const std::type_info&, const void*)> Is;
  };

  template <class M>
  static std::string DeclaredType() {
    if constexpr (std::is_same_v<M, int64_t>) {
      return "bigint";
    } else if constexpr (std::is_same_v<M, int32_t> || std::is_enum_v<M>) {
      return "integer";
    } else {
      return "varchar(" + std::to_string(C_TEXT_LENGTH) + ")";
    }
  }

  template <class M>
  static std::string FromSql(M& field, const SqlValue& value) {
    if (std::holds_alternative<std::nullptr_t>(value)) {
      if constexpr (std::is_same_v<M, std::optional<std::string>>) field.reset();
      return "";
    }
    if constexpr (std::is_same_v<M, std::string> || std::is_same_v<M, std::optional<std::string>>) {
      if (const auto* s = std::get_if<std::string>(&value)) {
        field = *s;
      } else if (const auto* i = std::get_if<int64_t>(&value)) {
        field = std::to_string(*i);
      } else {
        return "a number with a fraction where text belongs";
      }
      return "";
    } else {
      const auto* i = std::get_if<int64_t>(&value);
      if (i == nullptr) {
        return std::holds_alternative<double>(value) ? "a number with a fraction where an integer belongs"
                                                     : "text where an integer belongs";
      }
      if constexpr (std::is_same_v<M, int64_t>) {
        field = *i;
      } else {
        if (*i < std::numeric_limits<int32_t>::min() || *i > std::numeric_limits<int32_t>::max()) {
          return std::to_string(*i) + " does not fit in 32 bits";
        }
        field = static_cast<M>(static_cast<int32_t>(*i));
      }
      return "";
    }
  }

  DBTableSchema _schema;
  std::vector<Accessor> _accessors;
};

}  // namespace tolvek
