// A value or a message: how failures travel inside the bridge instead of exceptions.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace tessaly::bridge {

template <typename T>
class Result {
 public:
  static Result ok(T value) { return Result(std::in_place_index<0>, std::move(value)); }
  static Result fail(std::string message) {
    return Result(std::in_place_index<1>, std::move(message));
  }

  explicit operator bool() const { return state_.index() == 0; }
  T& value() { return std::get<0>(state_); }
  const T& value() const { return std::get<0>(state_); }
  const std::string& message() const { return std::get<1>(state_); }

 private:
  template <std::size_t I, typename V>
  Result(std::in_place_index_t<I> index, V&& value) : state_(index, std::forward<V>(value)) {}

  std::variant<T, std::string> state_;
};

}  // namespace tessaly::bridge
