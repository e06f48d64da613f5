#include "messages/messageTicker.hpp"

namespace vexor {

void MessageTicker::startMessageTicker() {}

void MessageTicker::renderMessageStep() {}

}  // namespace vexor
