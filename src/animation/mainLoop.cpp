#include "animation/animation.hpp"

namespace vexor {

void Animation::runAnimation() {}

}  // namespace vexor
