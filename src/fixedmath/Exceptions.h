#pragma once
// The small fixed family of errors that every layer of the game raises for
// broken arguments and impossible operations. It lives in the lowest library
// so that the fixed-point maths, the collections and everything above share
// one family. Each error carries the fixed English message of the operation
// that raised it (callers and tests compare those texts), and, for argument
// errors, the name of the offending parameter.

#include <stdexcept>
#include <string>
#include <utility>

namespace Orvane {

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};

class ArgumentException : public Exception {
 public:
  explicit ArgumentException(const std::string& message, std::string paramName = {})
      : Exception(message), paramName_(std::move(paramName)) {}
  const std::string& ParamName() const { return paramName_; }

 private:
  std::string paramName_;
};

class ArgumentNullException : public ArgumentException {
 public:
  explicit ArgumentNullException(std::string paramName, const std::string& message = "Value cannot be null.")
      : ArgumentException(message, std::move(paramName)) {}
};

class ArgumentOutOfRangeException : public ArgumentException {
 public:
  explicit ArgumentOutOfRangeException(std::string paramName = {},
                                       const std::string& message = "Specified argument was out of the range of valid values.")
      : ArgumentException(message, std::move(paramName)) {}
};

class IndexOutOfRangeException : public Exception {
 public:
  explicit IndexOutOfRangeException(const std::string& message = "Index was outside the bounds of the array.")
      : Exception(message) {}
};

class DivideByZeroException : public Exception {
 public:
  explicit DivideByZeroException(const std::string& message = "Attempted to divide by zero.") : Exception(message) {}
};

class OverflowException : public Exception {
 public:
  explicit OverflowException(const std::string& message = "Arithmetic operation resulted in an overflow.")
      : Exception(message) {}
};

class InvalidOperationException : public Exception {
 public:
  explicit InvalidOperationException(const std::string& message = "Operation is not valid due to the current state of the object.")
      : Exception(message) {}
};

class NullReferenceException : public Exception {
 public:
  explicit NullReferenceException(const std::string& message = "Object reference not set to an instance of an object.")
      : Exception(message) {}
};

class InvalidCastException : public Exception {
 public:
  explicit InvalidCastException(const std::string& message = "Specified cast is not valid.") : Exception(message) {}
};

class KeyNotFoundException : public Exception {
 public:
  explicit KeyNotFoundException(const std::string& message = "The given key was not present in the dictionary.")
      : Exception(message) {}
};

class FormatException : public Exception {
 public:
  explicit FormatException(const std::string& message = "Input string was not in a correct format.")
      : Exception(message) {}
};

}  // namespace Orvane
