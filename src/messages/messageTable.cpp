#include "messages/messageTable.hpp"

namespace vexor {

std::vector<std::string> messageTable() {
  return {};
}

}  // namespace vexor
