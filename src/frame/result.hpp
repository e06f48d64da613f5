#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace vexor {

// Why something did not work, as the one line the user reads (without the program's name): a bad
// option, a bad line of the settings file, a full disk, a desktop without a display. These
// failures are expected, so they are returned, not thrown; the only exception that unwinds the
// show is ProgramEnd (frame/programEnd.hpp), and a service called against its rules throws a
// RuntimeError.
struct Error {
  std::string message;
};

// A value of type T, or the Error that kept it from being made.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  // The names std::optional and std::expected use, so that a Result reads like them.
  bool has_value() const { return ok(); }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const Error& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, Error> state_;
};

// Success, or the Error that stopped the work. It has no conversion to bool on purpose: `if
// (status)` would read as "if it failed" to some and "if it worked" to others.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)) {}

  bool ok() const { return !error_; }
  const Error& error() const { return *error_; }

 private:
  std::optional<Error> error_;
};

using Status = Result<void>;

}  // namespace vexor

// Returns the error of a Status or Result from the enclosing function when it holds one, so that a
// list of steps reads as the steps: VEXOR_TRY(file.commit());
#define VEXOR_TRY(expression)                                                        \
  do {                                                                               \
    if (auto vexorTried = (expression); !vexorTried.ok()) return vexorTried.error(); \
  } while (false)
