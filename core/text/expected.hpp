// The one way a function tells of a fault: an Expected<T> holds its result
// or the faults, each with its message and its place, that kept it from one.
#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace pcb {

// One fault: what went wrong, and where when it is about a file read from
// outside (its name as shown, the line; line 0 for the whole file).
struct Fault {
  std::string What;
  std::string File;  // empty: not about a file
  int Line = 0;

  bool operator==(const Fault&) const = default;

  // "FILE:LINE: What", "FILE: What", or "What" alone.
  std::string Message() const {
    if (File.empty()) return What;
    std::string message = File + ":";
    if (Line > 0) message += std::to_string(Line) + ":";
    return message + " " + What;
  }
};

// The faults' messages, one each, in their order.
inline std::vector<std::string> MessagesOf(const std::vector<Fault>& faults) {
  std::vector<std::string> messages;
  for (const Fault& fault : faults) messages.push_back(fault.Message());
  return messages;
}

// A result, or the faults that kept a function from one (at least one).
// Callers must look: the type is [[nodiscard]], and the value of one that
// holds faults is not to be read (asserted).
template <class T>
class [[nodiscard]] Expected {
 public:
  template <class U = T>
  requires std::is_constructible_v<T, U&&> &&
      (!std::is_same_v<std::decay_t<U>, Fault>)&&(!std::is_same_v<std::decay_t<U>, Expected>)
          Expected(U&& value)
      : value_(std::forward<U>(value)) {}
  Expected(Fault fault) { faults_.push_back(std::move(fault)); }
  // `faults` not empty.
  Expected(std::vector<Fault> faults) : faults_(std::move(faults)) { assert(!faults_.empty()); }

  bool Ok() const { return value_.has_value(); }
  explicit operator bool() const { return Ok(); }

  // The result; only when Ok().
  T& operator*() & {
    assert(Ok());
    return *value_;
  }
  const T& operator*() const& {
    assert(Ok());
    return *value_;
  }
  T&& operator*() && {
    assert(Ok());
    return std::move(*value_);
  }
  T* operator->() { return &**this; }
  const T* operator->() const { return &**this; }

  // The faults; empty when Ok().
  const std::vector<Fault>& Faults() const { return faults_; }
  std::vector<std::string> Messages() const { return MessagesOf(faults_); }

 private:
  std::optional<T> value_;
  std::vector<Fault> faults_;
};

// Success with no result, or the faults.
template <>
class [[nodiscard]] Expected<void> {
 public:
  Expected() = default;
  Expected(Fault fault) { faults_.push_back(std::move(fault)); }
  // `faults` not empty.
  Expected(std::vector<Fault> faults) : faults_(std::move(faults)) { assert(!faults_.empty()); }

  bool Ok() const { return faults_.empty(); }
  explicit operator bool() const { return Ok(); }

  const std::vector<Fault>& Faults() const { return faults_; }
  std::vector<std::string> Messages() const { return MessagesOf(faults_); }

 private:
  std::vector<Fault> faults_;
};

// A fault with no place: Expected<T> r = Failure("cannot ...").
inline Fault Failure(std::string what) { return Fault{std::move(what), {}, 0}; }

}  // namespace pcb
