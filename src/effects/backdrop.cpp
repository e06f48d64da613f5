#include "effects/titleEffects.hpp"

namespace vexor {
namespace {

// The attribute of both side bands, and the dark red it is given once the bands are drawn.
constexpr Number bandColour = 240;
constexpr Number bandRed = 30;

}  // namespace

void TitleEffects::drawBackdrop() {
  step();
  barColour_ = 20;
  step();
  barStep_ = 1;

  // The bar colours climb from 20 to 26 and fall back, one per row. Row 200 is below the screen
  // and drawLine clips it away, but its pass still advances the colour.
  Number y = 0;
  countLoop(y, 1, 200, 1, [&] {
    step();
    services.drawLine(1, y, 320, y, barColour_);
    step();
    barColour_ = barColour_ + barStep_;
    step();
    if (barColour_ == 26) {
      step();
      barStep_ = -1;
    }
    step();
    if (barColour_ == 20) {
      step();
      barStep_ = 1;
    }
  });

  countLoop(y, 25, 175, 1, [&] {
    step();
    services.drawLine(1, y, 15, y, bandColour);
    step();
    services.drawLine(305, y, 320, y, bandColour);
  });
  step();
  services.setPalette(bandColour, bandRed);

  // Each ramp row has an attribute of its own, its row number, so that the animation can slide
  // the ramp by copying pixels while the palette gives every row its red: 31 up to 56 at row 140
  // and down to 31 again. The row is drawn first and coloured after.
  step();
  barColour_ = 31;
  step();
  barStep_ = 1;
  countLoop(y, 115, 165, 1, [&] {
    step();
    services.drawLine(1, y, 15, y, y);
    step();
    services.drawLine(305, y, 320, y, y);
    step();
    services.setPalette(y, barColour_);
    step();
    barColour_ = barColour_ + barStep_;
    step();
    if (barColour_ == 56) {
      step();
      barStep_ = -1;
    }
    step();
    if (barColour_ == 31) {
      step();
      barStep_ = 1;
    }
  });

  // The ramp with one band row above and below it, which cover the trail when it moves by one
  // row; and the bars behind the big logo, taken before the logo covers them.
  step();
  services.grabBlock(1, 114, 15, 166, rampBlock_);
  step();
  services.grabBlock(85, 2, 212, 20, logoBackdropBlock_);
}

}  // namespace vexor
