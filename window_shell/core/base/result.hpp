// A value or an error text: how failures travel inside the core. They become
// exit codes, unanswered calls or error answers only at the edges.
#pragma once
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

namespace zs {

struct error {
  std::string text;
};

template <typename T, typename E = error>
class result {
 public:
  result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  result(E failure) : v_(std::in_place_index<1>, std::move(failure)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  T* operator->() { return &std::get<0>(v_); }
  const T* operator->() const { return &std::get<0>(v_); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  E& failure() & { return std::get<1>(v_); }
  const E& failure() const& { return std::get<1>(v_); }

 private:
  std::variant<T, E> v_;
};

// Thrown when a value fixed at build time does not parse while the context is
// built; what() is the fixed prefix followed by the error's debug text. The
// launcher turns it into its fixed line and exit code 101.
struct unwrap_failure : std::runtime_error {
  explicit unwrap_failure(const std::string& debug_text)
      : std::runtime_error("called `Result::unwrap()` on an `Err` value: " + debug_text) {}
};

}  // namespace zs

// Propagation: hand a failure on to the caller as it came, the way every
// function in the core that calls a fallible one does.
//
// ZS_TRY(name, expr) declares `name` as the result of `expr` and returns its
// failure from the enclosing function when it has one; past it, `name` holds
// a value, read with * and ->. Because it declares a variable it is a
// statement of its own, never the body of an unbraced if or loop.
#define ZS_TRY(name, ...)    \
  auto name = (__VA_ARGS__); \
  if (!name.ok()) return name.failure()

// ZS_TRY_STATUS(expr) returns the failure of `expr` when it has one, for a
// call whose value is not wanted (a status, or a result only checked).
#define ZS_TRY_STATUS(...)                                                                          \
  do {                                                                                              \
    if (auto zs_try_status_ = (__VA_ARGS__); !zs_try_status_.ok()) return zs_try_status_.failure(); \
  } while (false)
