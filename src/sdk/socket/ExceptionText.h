#pragma once

// The text of an exception the socket client caught on a worker or in a
// caller's callback, for its error reports ("unknown error" for one that is
// not a std::exception, or for none).

#include <exception>
#include <string>

namespace Velk {

inline std::string ExceptionText(std::exception_ptr ex) {
  try {
    if (ex) std::rethrow_exception(ex);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
  }
  return "unknown error";
}

}  // namespace Velk
