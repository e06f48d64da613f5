#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "frame/platform.hpp"
#include "platform/clock/showClock.hpp"
#include "platform/sdl/desktopSettings.hpp"
#include "platform/sdl/display.hpp"
#include "platform/sdl/keyboard.hpp"
#include "platform/sdl/screenshot.hpp"
#include "platform/sdl/speaker.hpp"

namespace vexor {

// SDL started for the run and stopped after it; refuses an invisible stand-in for a display.
class SdlSession {
 public:
  // Throws PlatformError when no X11 or Wayland display can be opened.
  SdlSession();
  ~SdlSession();
  SdlSession(const SdlSession&) = delete;
  SdlSession& operator=(const SdlSession&) = delete;
};

// The show on the desktop: a window, the keyboard, the speaker and the wall clock, through SDL2.
class SdlPlatform : public Platform {
 public:
  // Opens the window and (unless muted) the speaker; throws PlatformError when there is no display
  // to show on.
  // `writer` keeps the pictures F12 takes (without one F12 does nothing).
  explicit SdlPlatform(const DesktopSettings& settings, ScreenshotWriter writer = {});
  ~SdlPlatform() override;

  double timeOfDayAtStart() override;
  void waitUntil(ShowTicks at) override;
  void present(const Screen& screen, ShowTicks at) override;
  void pumpEvents(EventSink& sink) override;
  void queueTone(const Tone& tone) override;

  // How a hold of the listing ended.
  enum class HoldEnd : std::uint8_t { pressed, closed, timedOut };

  // Shows this screen (the listing a run left) until a key press, a click or a close, or until
  // `limit` has passed when one is given; Alt+Enter still switches and a changed window is drawn
  // again.
  HoldEnd holdListing(const Screen& listing, std::optional<std::chrono::milliseconds> limit = std::nullopt);

  // Readies the window, the speaker and the clock for another run of the show (--loop): its show
  // time starts again from 0 at its first step.
  void startAgain();

  // The renderer that draws the window, named as the driver names it.
  std::string rendererDescription() const { return display_.description(); }

  // How the user left the desktop, for vexor-advert --remember: the window and the sound.
  DesktopState desktopState() const;

 private:
  bool closeAsked();
  void keyPressed(const KeyPress& key, EventSink& sink);
  void clearEscHintOnceFree();
  void windowAction(const WindowAction& action);
  bool keysClosedBy(const WindowAction& action);
  void pauseShow(EventSink& sink);
  void saveScreen();
  void toggleMute();
  void showHint(const std::string& text);
  void expireHint();
  void redraw();

  DesktopSettings settings_;
  ScreenshotWriter writer_;
  SdlSession session_;
  Display display_;
  std::optional<Speaker> speaker_;
  ShowClock clock_;
  bool escHintShown_ = false;
  bool escHintWritten_ = false;
  bool hintOnScreen_ = false;
  ShowClock::Clock::time_point hintOnScreenUntil_{};
  const Screen* lastShown_ = nullptr;  // the screen the window shows, to draw again while paused
  ShowTicks lastShownAt_ = 0;
  bool muted_ = false;
  bool keysShown_ = false;
  bool windowLostTold_ = false;
};

}  // namespace vexor
