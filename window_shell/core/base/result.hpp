// A value or an error text: how failures travel inside the core. They become
// exit codes, unanswered calls or error answers only at the edges.
#pragma once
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

// A failure of a build-time value while the context is built: the message is
// the fixed prefix followed by the error's debug text.
struct unwrap_failure {
  std::string message;
};

}  // namespace zs
