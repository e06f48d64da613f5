#include "effects/titleEffects.hpp"

namespace vexor {

void TitleEffects::drawBigLogo() {
  // Each lit cell becomes a square one pixel larger than the stride, so neighbouring squares
  // share a row or column and the strokes close up without gaps.
  Number y = 0;
  Number x = 0;
  countLoop(y, 0, settings_.cellHeight, 1, [&] {
    countLoop(x, 0, titleLength() * settings_.cellWidth, 1, [&] {
      step();
      cellValue_ = static_cast<Number>(titleGrid_.at(x, y));
      step();
      if (cellValue_ != 0) {
        step();
        services.fillBox(x * settings_.logoScale + settings_.logoLeft,
                         y * settings_.logoScale + settings_.logoTop,
                         x * settings_.logoScale + settings_.logoLeft + settings_.logoScale,
                         y * settings_.logoScale + settings_.logoTop + settings_.logoScale, cellValue_);
      }
    });
  });
}

void TitleEffects::recolourLogo() {
  // The colour follows the screen row, not the grid row, so every pixel row of the logo is one
  // stripe; the bars never use the title's colour and keep theirs.
  Number screenY = 0;
  Number screenX = 0;
  countLoop(
      screenY, settings_.logoTop, settings_.logoTop + settings_.cellHeight * settings_.logoScale, 1, [&] {
        countLoop(screenX, settings_.logoLeft,
                  settings_.logoLeft + titleLength() * settings_.cellWidth * settings_.logoScale, 1, [&] {
                    step();
                    cellValue_ = services.readPoint(screenX, screenY);
                    step();
                    if (cellValue_ == settings_.foregroundColour) {
                      step();
                      services.plotPoint(screenX, screenY, settings_.gradientColour);
                    }
                  });
        step();
        settings_.gradientColour = settings_.gradientColour + 1;
      });
}

}  // namespace vexor
