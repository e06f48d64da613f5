#include "effects/titleEffects.hpp"

namespace vexor {

void TitleEffects::drawBackdrop() {}

}  // namespace vexor
