#pragma once

#include "frame/sceneSteps.hpp"
#include "frame/screenServices.hpp"

namespace vexor {

// The colour ticker along the bottom of the screen: the message lines enter one character at a
// time at the right end of the band and move left one pixel per step.
class MessageTicker : private SceneSteps {
 public:
  explicit MessageTicker(ScreenServices& screenServices) : SceneSteps(screenServices) {}

  void startMessageTicker();
  void renderMessageStep();

  // The number (1-11) of the message line the ticker holds; 0 before it starts.
  Number lineCount() const { return lineCount_; }

 private:
  Number lineCount_ = 0;
};

}  // namespace vexor
