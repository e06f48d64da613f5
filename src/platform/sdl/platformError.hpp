#pragma once

#include <stdexcept>

namespace vexor {

// A facility of the desktop (display, window, renderer) could not be had; its message is the one
// line the program prints before it ends with status 1.
class PlatformError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace vexor
