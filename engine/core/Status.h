#pragma once

#include <string>
#include <utility>

namespace engine {

// The outcome of a fallible engine call. Partial tells "done, but not all of it" (a path that stops short, a
// scene that loaded with a part refused) from Failed; both carry a message that names the place.
class Status {
 public:
  enum class Code { Ok, Partial, Failed };

  Status() = default;
  static Status Success() { return {}; }
  static Status Failure(std::string message) { return Status(Code::Failed, std::move(message)); }
  static Status PartialSuccess(std::string message) { return Status(Code::Partial, std::move(message)); }

  Code GetCode() const { return _code; }
  bool Ok() const { return _code == Code::Ok; }
  bool Failed() const { return _code == Code::Failed; }
  bool IsPartial() const { return _code == Code::Partial; }
  // Empty when Ok.
  const std::string& Message() const { return _message; }

 private:
  Status(Code code, std::string message) : _code(code), _message(std::move(message)) {}
  Code _code = Code::Ok;
  std::string _message;
};

// A value with the status of the call that made it; the value is meaningful only when the status is not Failed.
template <class T>
struct Result {
  Status status;
  T value{};

  static Result Success(T v) { return {Status::Success(), std::move(v)}; }
  static Result Failure(std::string message) { return {Status::Failure(std::move(message)), T{}}; }
  bool Ok() const { return status.Ok(); }
  const std::string& Message() const { return status.Message(); }
};

}  // namespace engine
