#pragma once

#include <string>
#include <vector>

namespace vexor {

// The show's 24 message lines as code-page-437 bytes, in table order.
std::vector<std::string> messageTable();

}  // namespace vexor
