#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace tavrin {

// An expected failure, carried as a value all the way to the user. `kind` is
// "Error" for the system's own failures and the storage engine's or a reader's
// own kind otherwise; the interface shows it as "kind: message".
struct Failure {
  std::string kind = "Error";
  std::string message;

  static Failure error(std::string message) { return Failure{"Error", std::move(message)}; }
};

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::move(value)) {}
  Result(Failure failure) : state_(std::move(failure)) {}

  bool ok() const { return std::holds_alternative<T>(state_); }
  explicit operator bool() const { return ok(); }

  T& value() & {
    assert(ok() && "value() of a failed Result");
    return std::get<T>(state_);
  }
  const T& value() const& {
    assert(ok() && "value() of a failed Result");
    return std::get<T>(state_);
  }
  T&& value() && {
    assert(ok() && "value() of a failed Result");
    return std::get<T>(std::move(state_));
  }
  const Failure& failure() const {
    assert(!ok() && "failure() of a successful Result");
    return std::get<Failure>(state_);
  }

 private:
  std::variant<T, Failure> state_;
};

struct Unit {};

}  // namespace tavrin

// Propagates a failure to the caller; evaluates to the value otherwise.
#define TAVRIN_TRY(expr)                                  \
  ({                                                      \
    auto _tavrin_result = (expr);                         \
    if (!_tavrin_result.ok()) return _tavrin_result.failure(); \
    std::move(_tavrin_result).value();                    \
  })
