#pragma once

#include <string_view>

#include "effects/titleEffects.hpp"
#include "frame/blockBuffer.hpp"
#include "frame/number.hpp"
#include "frame/sceneSteps.hpp"
#include "frame/screenServices.hpp"
#include "frame/settings.hpp"
#include "messages/messageTicker.hpp"

namespace vexor {

// The bouncing animation: the random start and the playfield, then the endless main loop that
// moves the ball, the logo and the ramp sections.
class Animation : private SceneSteps {
 public:
  Animation(ScreenServices& screenServices, const Settings& settings, const TitleEffects& effects,
            MessageTicker& ticker)
      : SceneSteps(screenServices), settings_(settings), effects_(effects), ticker_(ticker) {}

  // Chooses the start heading from the time of day, draws the framed playfield, lifts the big
  // logo and the ball into their blocks and starts the ticker.
  void setUpPlayfield();
  // Runs the main loop's passes one after another; only the Esc trap or the end of the run
  // leaves it.
  void runAnimation();

  // The state the set-up leaves and the loop carries from pass to pass, for tests and recorders.
  Number startDirection() const { return startDirection_; }
  Number ballHeading() const { return ballHeading_; }
  Number ballX() const { return ballX_; }
  Number ballY() const { return ballY_; }
  Number ballRadius() const { return ballRadius_; }
  Number fieldLeft() const { return fieldLeft_; }
  Number fieldTop() const { return fieldTop_; }
  Number fieldRight() const { return fieldRight_; }
  Number fieldBottom() const { return fieldBottom_; }
  Number frameColour() const { return frameColour_; }
  Number fieldColour() const { return fieldColour_; }
  Number logoX() const { return logoX_; }
  Number logoSpeed() const { return logoSpeed_; }
  Number rampY() const { return rampY_; }
  Number rampStep() const { return rampStep_; }
  Number passCounter() const { return passCounter_; }
  Number rampCounter() const { return rampCounter_; }
  const BlockBuffer& logoBlock() const { return logoBlock_; }
  const BlockBuffer& ballBlock() const { return ballBlock_; }

 private:
  void runPass();
  void swingLogo();
  void slideRamps();
  void moveBall();
  void reboundBall();

  const Settings& settings_;
  const TitleEffects& effects_;
  MessageTicker& ticker_;

  Number startDirection_ = 0;
  Number ballHeading_ = 0;
  Number frameColour_ = 0;
  Number fieldColour_ = 0;
  Number ballRadius_ = 0;
  Number fieldLeft_ = 0;
  Number fieldTop_ = 0;
  Number fieldRight_ = 0;
  Number fieldBottom_ = 0;
  Number ballX_ = 0;
  Number ballY_ = 0;
  Number rampY_ = 0;
  Number rampStep_ = 0;
  Number logoX_ = 0;
  Number logoSpeed_ = 0;
  Number ringRadius_ = 0;
  Number passCounter_ = 0;
  Number rampCounter_ = 0;
  Number delayCounter_ = 0;
  // Where the ball's centre is when it rebounds: empty, "X" (a side limit) or "Y" (the top or
  // bottom limit), and "1" to "4" for the four corners.
  std::string_view wallCode_;
  std::string_view cornerCode_;
  BlockBuffer logoBlock_{6000};
  BlockBuffer ballBlock_{500};
};

}  // namespace vexor
