#include <string>

#include "animation/animation.hpp"
#include "frame/runtimeError.hpp"

namespace vexor {
namespace {

// One of the ball's four diagonal headings, in degrees counter-clockwise from the screen's +x
// axis as seen on the screen (whose y grows downwards), with its step along each axis and the
// heading a rebound off a side limit or off the top or bottom limit turns it into.
struct Heading {
  Number degrees;
  Number xStep;
  Number yStep;
  Number afterSideRebound;
  Number afterEndRebound;
};

constexpr Heading headings[] = {
    {45, 1, -1, 135, 315},
    {135, -1, -1, 45, 225},
    {225, -1, 1, 315, 135},
    {315, 1, 1, 225, 45},
};

const Heading& headingOf(Number degrees) {
  for (const Heading& heading : headings) {
    if (heading.degrees == degrees) return heading;
  }
  throw RuntimeError("ballHeading " + std::to_string(roundToInteger(degrees)) + " is not a diagonal");
}

// The limits of the ball's centre lie this far inside the field values.
constexpr Number limitInsetPixels = 2;

}  // namespace

void Animation::runAnimation() {
  for (;;) {
    services.beginPass();
    runPass();
  }
}

// Entering renderMessageStep or one of the pass's inner steps (swingLogo and the others) is no
// step of its own: only the steps inside them poll, the ticker's included, so Esc can still
// cut in anywhere inside the message step.
void Animation::runPass() {
  step();
  passCounter_ = passCounter_ + 1;
  step();
  if (passCounter_ == 3 || passCounter_ == 6) {
    ticker_.renderMessageStep();
  }
  step();
  if (passCounter_ == 9) {
    swingLogo();
    step();
    passCounter_ = 0;
    ticker_.renderMessageStep();
  }
  step();
  rampCounter_ = rampCounter_ + 1;
  step();
  if (rampCounter_ == 3) {
    slideRamps();
    step();
    rampCounter_ = 0;
  }
  // The ball goes where it stood at the start of the pass, so the screen shows each move one
  // pass after it is made.
  step();
  services.putBlock(ballX_ - ballRadius_ - 1, ballY_ - ballRadius_ - 1, ballBlock_, 3);
  idleLoop(delayCounter_, 1, 10, 1);
  moveBall();
  step();
  if (ballX_ == fieldLeft_ + limitInsetPixels || ballX_ == fieldRight_ - limitInsetPixels ||
      ballY_ == fieldTop_ + limitInsetPixels || ballY_ == fieldBottom_ - limitInsetPixels) {
    reboundBall();
  }
}

// The logo swings under a constant pull towards x = 87: its speed grows by one per swing step
// while it is left of that and shrinks by one once it is not, so it rests for one step at each
// end of its swing.
void Animation::swingLogo() {
  step();
  services.putBlock(logoX_, 2, logoBlock_, 3);
  step();
  logoX_ = logoX_ + logoSpeed_;
  step();
  if (logoX_ < 87) {
    step();
    logoSpeed_ = logoSpeed_ + 1;
  } else {
    step();
    logoSpeed_ = logoSpeed_ - 1;
  }
}

// Both ramp copies move together, one pixel per slide, turning at y 34 and 114; the block's
// rows of band colour above and below the ramp wipe the row it has just left.
void Animation::slideRamps() {
  step();
  services.putBlock(1, rampY_, effects_.rampBlock(), 3);
  step();
  services.putBlock(305, rampY_, effects_.rampBlock(), 3);
  step();
  rampY_ = rampY_ + rampStep_;
  step();
  if (rampY_ == 34) {
    step();
    rampStep_ = 1;
  }
  step();
  if (rampY_ == 114) {
    step();
    rampStep_ = -1;
  }
}

void Animation::moveBall() {
  step();
  ballX_ = ballX_ + headingOf(ballHeading_).xStep;
  step();
  ballY_ = ballY_ + headingOf(ballHeading_).yStep;
}

// Runs when the moved centre lies on a limit. A side or end wall turns back the step across it;
// a corner, which the ball can only reach along the diagonal towards it, sends it back the way
// it came. Every rebound clicks once, corners included.
void Animation::reboundBall() {
  const Number left = fieldLeft_ + limitInsetPixels;
  const Number top = fieldTop_ + limitInsetPixels;
  const Number right = fieldRight_ - limitInsetPixels;
  const Number bottom = fieldBottom_ - limitInsetPixels;
  step();
  wallCode_ = "";
  step();
  cornerCode_ = "";
  step();
  if (ballX_ == left || ballX_ == right) {
    step();
    wallCode_ = "X";
  }
  step();
  if (ballY_ == top || ballY_ == bottom) {
    step();
    wallCode_ = "Y";
  }
  step();
  if (ballX_ == left && ballY_ == top) {
    step();
    cornerCode_ = "1";
  }
  step();
  if (ballX_ == right && ballY_ == top) {
    step();
    cornerCode_ = "2";
  }
  step();
  if (ballX_ == left && ballY_ == bottom) {
    step();
    cornerCode_ = "3";
  }
  step();
  if (ballX_ == right && ballY_ == bottom) {
    step();
    cornerCode_ = "4";
  }
  step();
  services.playTone(800, 0.1f);
  step();
  if (!cornerCode_.empty()) {
    step();
    if (cornerCode_ == "1") {
      step();
      ballHeading_ = 315;
    }
    step();
    if (cornerCode_ == "2") {
      step();
      ballHeading_ = 225;
    }
    step();
    if (cornerCode_ == "3") {
      step();
      ballHeading_ = 45;
    }
    step();
    if (cornerCode_ == "4") {
      step();
      ballHeading_ = 135;
    }
  } else {
    step();
    if (wallCode_ == "X") {
      step();
      ballHeading_ = headingOf(ballHeading_).afterSideRebound;
    }
    step();
    if (wallCode_ == "Y") {
      step();
      ballHeading_ = headingOf(ballHeading_).afterEndRebound;
    }
  }
}

}  // namespace vexor
