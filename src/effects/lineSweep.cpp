#include "effects/titleEffects.hpp"

namespace vexor {
namespace {

// The wait after each pair of lines: passes of an empty counting loop, each one a poll.
constexpr Number sweepWaitPasses = 100;

}  // namespace

void TitleEffects::sweepLines() {
  countLoop(sweepX_, 160, 8, -1, [&] {
    step();
    services.drawLine(sweepX_, 182, sweepX_, 191, 0);
    // The mirror of sweepX about the centre column 160, that is 320 - sweepX.
    step();
    services.drawLine((160 - sweepX_) * 2 + sweepX_, 182, (160 - sweepX_) * 2 + sweepX_, 191, 0);
    countLoop(delayCounter_, 1, sweepWaitPasses, 1, [] {});
  });
}

}  // namespace vexor
