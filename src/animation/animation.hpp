#pragma once

#include "effects/titleEffects.hpp"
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

  void setUpPlayfield();
  void runAnimation();

 private:
  const Settings& settings_;
  const TitleEffects& effects_;
  MessageTicker& ticker_;
};

}  // namespace vexor
