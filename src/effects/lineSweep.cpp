#include "effects/titleEffects.hpp"

namespace vexor {

void TitleEffects::sweepLines() {}

}  // namespace vexor
