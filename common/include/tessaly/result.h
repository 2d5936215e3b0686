// A value or the reason there is none: how failures travel inside the host and the stand-in
// instead of exceptions. E is the reason: a message (the bridge) or a richer failure (the
// stand-in's HTTP status and status word).
#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace tessaly {

template <class T, class E = std::string>
class Result {
  // Where the value and the reason have one type, only ok() and fail() can say which is meant.
  static constexpr bool kDistinct = !std::is_same_v<T, E>;
  struct NoValue {};
  struct NoReason {};

 public:
  static Result ok(T value) { return Result(std::in_place_index<0>, std::move(value)); }
  static Result fail(E reason) { return Result(std::in_place_index<1>, std::move(reason)); }

  // A function's `return value;` and `return reason;`, where the two types differ.
  Result(std::conditional_t<kDistinct, T, NoValue> value)
      : state_(std::in_place_index<0>, std::move(value)) {}
  Result(std::conditional_t<kDistinct, E, NoReason> reason)
      : state_(std::in_place_index<1>, std::move(reason)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }

  const E& error() const { return std::get<1>(state_); }
  // The bridge's name for its reason, a message.
  const E& message() const { return error(); }
  // The stand-in's name for its reason, a failure.
  const E& failure() const { return error(); }

 private:
  template <std::size_t I, class V>
  Result(std::in_place_index_t<I> index, V&& content) : state_(index, std::forward<V>(content)) {}

  std::variant<T, E> state_;
};

}  // namespace tessaly
