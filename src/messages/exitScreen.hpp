#pragma once

#include <string_view>

#include "frame/sceneSteps.hpp"
#include "frame/screenServices.hpp"
#include "messages/messageTicker.hpp"

namespace vexor {

// The Esc trap's handler: the red flash and fade, then the closing lines on the text screen.
class ExitScreen : private SceneSteps {
 public:
  // The one attribute the sequence floods and fades.
  static constexpr Number fadeColour = 4;

  ExitScreen(ScreenServices& screenServices, const MessageTicker& ticker)
      : SceneSteps(screenServices), ticker_(ticker) {}

  // Runs on top of whatever scene was interrupted and ends the program; never returns.
  [[noreturn]] void runExitSequence();

 private:
  void floodAndFade();
  void printClosingLine();

  const MessageTicker& ticker_;
  Number fadeLevel_ = 0;
  Number skipCount_ = 0;
  std::string_view discardLine_;
  Number closingLineNo_ = 0;
  std::string_view closingLine_;
  Number lineLength_ = 0;
  Number characterPos_ = 0;
  char character_ = 0;
};

}  // namespace vexor
