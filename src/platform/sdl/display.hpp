#pragma once

#include <memory>
#include <string>

#include <SDL.h>

#include "frame/screen.hpp"
#include "platform/sdl/desktopSettings.hpp"
#include "platform/sdl/presenter.hpp"

namespace vexor {

// The show's window: full screen on the chosen monitor or a window of the chosen size, switched
// with Alt+Enter; the picture scaled as the settings say into the size the window really has, on
// black, redrawn only where it has changed, and all of it when the window has changed.
class Display {
 public:
  // Opens the window and what draws in it; throws PlatformError when either cannot be made, or
  // when the monitor asked for is not there.
  explicit Display(const DesktopSettings& settings);
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  // Shows the screen, unless the window already shows exactly this picture and has not changed.
  Presented show(const Screen& screen);
  // Switches between full screen and the window.
  void toggleFullScreen();
  // The window changed size or lost its contents: the next show() draws all of it again, at the
  // size the window has then.
  void windowChanged() { repaintAll_ = true; }
  // A word after the program's name in the window's title ("" for none).
  void setTitleNote(const std::string& note);
  // What draws in the window, as a benchmark reports it.
  std::string description() const { return presenter_->description(); }

 private:
  void followRealSize();

  DesktopSettings settings_;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<Presenter> presenter_;
  bool repaintAll_ = true;
  bool fullScreen_ = true;
};

}  // namespace vexor
