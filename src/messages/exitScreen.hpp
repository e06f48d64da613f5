#pragma once

#include "frame/sceneSteps.hpp"
#include "frame/screenServices.hpp"
#include "messages/messageTicker.hpp"

namespace vexor {

// The Esc trap's handler: the red flash and fade, then the closing lines on the text screen.
class ExitScreen : private SceneSteps {
 public:
  ExitScreen(ScreenServices& screenServices, const MessageTicker& ticker)
      : SceneSteps(screenServices), ticker_(ticker) {}

  // Runs on top of whatever scene was interrupted and ends the program; never returns.
  void runExitSequence();

 private:
  const MessageTicker& ticker_;
};

}  // namespace vexor
