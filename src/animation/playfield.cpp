#include <cmath>

#include "animation/animation.hpp"

namespace vexor {

void Animation::setUpPlayfield() {
  // The time of day is the seed, so the start heading depends on when the show gets here.
  step();
  services.seedRandom(services.readTimer());
  step();
  startDirection_ = std::floor(4 * services.nextRandom()) + 1;
  step();
  if (startDirection_ == 1) {
    step();
    ballHeading_ = 45;
  }
  step();
  if (startDirection_ == 2) {
    step();
    ballHeading_ = 135;
  }
  step();
  if (startDirection_ == 3) {
    step();
    ballHeading_ = 225;
  }
  step();
  if (startDirection_ == 4) {
    step();
    ballHeading_ = 315;
  }

  step();
  frameColour_ = 40;
  step();
  fieldColour_ = 201;
  step();
  ballRadius_ = 10;
  // The limits bound the ball's centre; the inner frame lies one radius outside them.
  step();
  fieldLeft_ = 50 - ballRadius_;
  step();
  fieldTop_ = 50 - ballRadius_;
  step();
  fieldRight_ = 270 + ballRadius_;
  step();
  fieldBottom_ = 150 + ballRadius_;
  step();
  ballX_ = (fieldLeft_ + fieldRight_) / 2;
  step();
  ballY_ = (fieldTop_ + fieldBottom_) / 2;
  step();
  rampY_ = 114;
  step();
  rampStep_ = -1;

  // Two outlines five pixels apart, the ring between them in attribute 255 made dark red, and
  // the inside in the field colour.
  step();
  services.drawBox(fieldLeft_ - ballRadius_, fieldTop_ - ballRadius_, fieldRight_ + ballRadius_,
                   fieldBottom_ + ballRadius_, frameColour_);
  step();
  services.drawBox(fieldLeft_ - 5 - ballRadius_, fieldTop_ - 5 - ballRadius_, fieldRight_ + 5 + ballRadius_,
                   fieldBottom_ + 5 + ballRadius_, frameColour_);
  step();
  services.floodFill(fieldLeft_ - ballRadius_ - 2, fieldTop_ - ballRadius_ - 2, 255, frameColour_);
  step();
  services.setPalette(255, 40);
  step();
  if (fieldColour_ != 0) {
    step();
    services.floodFill(fieldLeft_ + 1, fieldTop_ + 1, fieldColour_, frameColour_);
  }

  // The logo comes off the top into its block, bars and all, and the bars behind it go back.
  step();
  services.grabBlock(85, 2, 222, 20, logoBlock_);
  step();
  services.putBlock(85, 2, effects_.logoBackdropBlock(), 3);
  step();
  logoX_ = 0;
  step();
  logoSpeed_ = 0;

  // The ball: nested rings, each at three heights so the squeezed circles leave no gaps.
  countLoop(ringRadius_, 1, ballRadius_ - 1, 1, [this] {
    step();
    services.drawCircle(ballX_, ballY_, ringRadius_, ringRadius_ + 35);
    step();
    services.drawCircle(ballX_, ballY_ + 1, ringRadius_, ringRadius_ + 35);
    step();
    services.drawCircle(ballX_, ballY_ - 1, ringRadius_, ringRadius_ + 35);
  });
  step();
  services.drawCircle(ballX_, ballY_, ballRadius_, 40);
  // The block keeps a one-pixel margin of field round the ball: the ball moves at most one pixel
  // along each axis between two puts, so the margin wipes the pixels it has just left.
  step();
  services.grabBlock(ballX_ - ballRadius_ - 1, ballY_ - ballRadius_ - 1, ballX_ + ballRadius_ + 1,
                     ballY_ + ballRadius_ + 1, ballBlock_);
  step();
  services.fillBox(ballX_ - ballRadius_, ballY_ - ballRadius_, ballX_ + ballRadius_, ballY_ + ballRadius_,
                   settings_.backgroundColour);

  // Starting the ticker is one action with its own single poll: the first message line is
  // never taken without being counted.
  ticker_.startMessageTicker();
}

}  // namespace vexor
