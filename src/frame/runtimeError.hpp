#pragma once

#include <stdexcept>
#include <string>

namespace vexor {

// A service called against its rules. It ends the program with its message on stderr and status 1.
class RuntimeError : public std::runtime_error {
 public:
  explicit RuntimeError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace vexor
