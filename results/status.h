#pragma once

// What an operation on result files gives back: a value, or one line that
// says what went wrong. The caller cannot read the value without looking.

#include <optional>
#include <string>
#include <utility>

// Success, or a failure with one line (no line feed) that names what went
// wrong.
class [[nodiscard]] Status {
 public:
  static Status success() { return Status(); }
  static Status failure(std::string message) { return Status(std::move(message)); }

  bool ok() const { return !message_; }
  // The failure's line; "" on success.
  const std::string& message() const {
    static const std::string none;
    return message_ ? *message_ : none;
  }

 private:
  Status() = default;
  explicit Status(std::string message) : message_(std::move(message)) {}
  std::optional<std::string> message_;
};

// A value of T, or the Status of a failure.
template <class T>
class [[nodiscard]] StatusOr {
 public:
  StatusOr(T value) : value_(std::move(value)), status_(Status::success()) {}  // NOLINT: a value is a success
  StatusOr(Status failure) : status_(std::move(failure)) {}                    // NOLINT: so is a failure, as it says

  bool ok() const { return value_.has_value(); }
  const Status& status() const { return status_; }
  const std::string& message() const { return status_.message(); }
  // The value; only when ok().
  const T& value() const& { return *value_; }
  T&& value() && { return std::move(*value_); }

 private:
  std::optional<T> value_;
  Status status_;
};
