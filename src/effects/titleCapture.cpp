#include "effects/titleEffects.hpp"

namespace vexor {

void TitleEffects::captureTitle() {}

}  // namespace vexor
