/*
 * Reads typed values out of a decoded graph and turns reference ids into objects. Returned
 * pointers lead into the graph or object that was asked, so they must not outlive it.
 */
#include "game/data/NrbfGraph.h"

namespace tolvek {

std::optional<int32_t> NrbfGraph::Value::AsInt32() const {
  // The type test is needed because Boolean and the other signed types share the int64_t slot. It
  // also guards std::get, which throws if an Int32 value holds another alternative.
  if (ValueKind != Kind::Primitive || Type != PrimitiveType::Int32) return std::nullopt;
  return static_cast<int32_t>(std::get<int64_t>(Data));
}

std::optional<int64_t> NrbfGraph::Value::AsInt64() const {
  // Boolean is stored as int64_t too, so it has to be refused by type; TimeSpan and DateTime pass
  // and give their raw 64 bits.
  if (ValueKind != Kind::Primitive || Type == PrimitiveType::Boolean) return std::nullopt;
  if (const auto* v = std::get_if<int64_t>(&Data)) return *v;
  return std::nullopt;
}

std::optional<uint64_t> NrbfGraph::Value::AsUInt64() const {
  if (ValueKind != Kind::Primitive) return std::nullopt;
  if (const auto* v = std::get_if<uint64_t>(&Data)) return *v;
  return std::nullopt;
}

std::optional<double> NrbfGraph::Value::AsDouble() const {
  if (ValueKind != Kind::Primitive) return std::nullopt;
  if (const auto* v = std::get_if<double>(&Data)) return *v;
  return std::nullopt;
}

std::optional<bool> NrbfGraph::Value::AsBool() const {
  if (ValueKind != Kind::Primitive || Type != PrimitiveType::Boolean) return std::nullopt;
  return std::get<int64_t>(Data) != 0;
}

const std::string* NrbfGraph::Value::AsText() const {
  if (ValueKind != Kind::Primitive) return nullptr;
  return std::get_if<std::string>(&Data);
}

uint64_t NrbfGraph::Object::Length() const {
  // Without lengths the result is 0 rather than the empty product 1; lengths 2 and 3 give 6.
  uint64_t n = Lengths.empty() ? 0 : 1;
  for (int32_t l : Lengths) n *= static_cast<uint64_t>(l);
  return n;
}

const NrbfGraph::Object* NrbfGraph::Find(int32_t id) const {
  auto it = Objects.find(id);
  return it != Objects.end() ? &it->second : nullptr;
}

const NrbfGraph::Object* NrbfGraph::Resolve(const Value& value) const {
  return value.ValueKind == Value::Kind::Reference ? Find(value.Ref) : nullptr;
}

const NrbfGraph::Value* NrbfGraph::Member(const Object& object, std::string_view name) {
  if (object.ObjectKind != Object::Kind::Class || !object.Class) return nullptr;
  const auto& names = object.Class->MemberNames;
  // Names and values pair up by position; the second bound keeps the index valid when an object
  // holds fewer values than its class has names.
  for (size_t i = 0; i < names.size() && i < object.Values.size(); ++i) {
    if (names[i] == name) return &object.Values[i];
  }
  return nullptr;
}

const NrbfGraph::Value* NrbfGraph::Element(const Object& array, uint64_t index) {
  if (array.ObjectKind != Object::Kind::Array) return nullptr;
  uint64_t slot = 0;
  for (const Value& v : array.Values) {
    // A null run is one stored value covering several slots. For a, a run of 3 nulls, then b,
    // index 3 lands in the run (slots 1 to 3) and index 4 gives b.
    const uint64_t width = v.IsNull() ? v.NullCount : 1;
    if (index < slot + width) return &v;
    slot += width;
  }
  return nullptr;
}

const std::string* NrbfGraph::StringOf(const Value& value) const {
  const Object* o = Resolve(value);
  return o != nullptr && o->ObjectKind == Object::Kind::String ? &o->Text : nullptr;
}

}  // namespace tolvek
