#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>

#include "frame/screen.hpp"
#include "picture/screenImage.hpp"
#include "platform/sdl/desktopSettings.hpp"
#include "platform/sdl/overlay.hpp"
#include "platform/sdl/presenter.hpp"
#include "platform/sdl/windowFit.hpp"
#include "platform/sdl/windowSystem.hpp"

namespace vexor {

// The show's window (or one the desktop hands over to draw into): full screen on the chosen monitor or a
// window of the chosen size (made smaller where its frame would not fit on the monitor), switched with
// Alt+Enter; the picture scaled as the settings say into the size the window really has, on black, redrawn
// only where it has changed, and all of it when the window has changed.
class Display {
 public:
  // Opens the window and what draws in it; throws PlatformError when either cannot be made, or
  // when the monitor asked for is not there.
  explicit Display(const DesktopSettings& settings);
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  // Shows the screen, unless the window already shows exactly this picture and has not changed.
  void show(const Screen& screen);
  // Switches between full screen and the window.
  void toggleFullScreen();
  // The window changed size or lost its contents: the next show() draws all of it again, at the
  // size the window has then.
  void windowChanged() { repaintAll_ = true; }
  // Full screen or a window, and the window's last size (0 x 0 when there never was a window),
  // as the user left them; the sound is not the display's to know.
  DesktopState state() const;

  // Text over the window from the next show() on, never in the show's screen; no lines for none.
  void setOverlay(OverlayKind kind, std::vector<std::string> lines);
  // The screen as the window shows it now: scaled into the window's size on black bars, as the
  // picture's own scaler draws it (without any overlay).
  RgbaPicture shownPicture(const Screen& screen) const;
  // A word after the program's name in the window's title ("" for none).
  void setTitleNote(const std::string& note);
  // Whether the window handed over is gone (its owner destroyed it).
  bool windowLost() const;
  // What draws in the window, as a benchmark reports it.
  std::string description() const { return presenter_->description(); }

 private:
  void followRealSize();
  void drawIntoForeignWindow();
  void layOutOverlay(const Screen& screen);
  void enterFullScreen();
  void placeWindow();
  DesktopArea usableArea() const;

  DesktopSettings settings_;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<Presenter> presenter_;
  bool repaintAll_ = true;
  OverlayKind overlayKind_ = OverlayKind::hint;
  std::vector<std::string> overlayLines_;
  bool fullScreen_ = true;
  int lastWindowWidth_ = 0;  // the window's size when it last went full screen
  int lastWindowHeight_ = 0;
  bool managed_ = true;  // a window manager looks after the window
  bool shrinkSaid_ = false;
  bool foreign_ = false;                     // the window is the desktop's, handed over (--screensaver)
  std::optional<ForeignWindowWatch> watch_;  // for a window handed over: whether it is gone
};

}  // namespace vexor
