#include "animation/animation.hpp"

namespace vexor {

void Animation::setUpPlayfield() {}

}  // namespace vexor
