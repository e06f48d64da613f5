#pragma once

#include <stdexcept>
#include <string>

namespace vexor {

// A facility of the desktop (display, window, renderer) could not be had; its message is the one
// line the program prints before it ends with `status()`: 1, or 2 when the command line asked for
// something the desktop does not have (a monitor that is not there).
class PlatformError : public std::runtime_error {
 public:
  explicit PlatformError(const std::string& message, int status = 1)
      : std::runtime_error(message), status_(status) {}

  int status() const { return status_; }

 private:
  int status_ = 1;
};

// Throws a PlatformError for `what` went wrong, followed by SDL's own reason in brackets.
[[noreturn]] void failWithSdlError(const std::string& what);

}  // namespace vexor
