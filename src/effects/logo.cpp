#include "effects/titleEffects.hpp"

namespace vexor {

void TitleEffects::drawBigLogo() {}

void TitleEffects::recolourLogo() {}
}  // namespace vexor
