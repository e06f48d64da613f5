#pragma once

#include <SDL.h>

#include "frame/screen.hpp"
#include "picture/presentedScreen.hpp"
#include "platform/sdl/windowTimings.hpp"

namespace vexor {

// The show's window: desktop full screen at start, or a 1280 x 960 window after Alt+Enter; the
// picture letterboxed at 4:3 with crisp pixels, redrawn only when it has changed or the window
// lost it.
class Display {
 public:
  static constexpr int windowWidth = 1280;
  static constexpr int windowHeight = 960;

  // Opens the window and its renderer; throws PlatformError when either cannot be made.
  Display();
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  // Shows the screen, unless the window already shows exactly this picture.
  void show(const Screen& screen);
  // Switches between desktop full screen and the window.
  void toggleFullScreen();
  // The window's contents were lost (exposed, resized): the next show() draws again.
  void redraw() { drawNeeded_ = true; }
  // What a benchmark build reports about the window; empty in other builds.
  WindowTimings& timings() { return timings_; }

 private:
  void upload(const Screen& screen);
  void draw();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0;
  int textureHeight_ = 0;
  PresentedScreen presented_;
  bool drawNeeded_ = true;
  bool fullScreen_ = true;
  WindowTimings timings_;
};

}  // namespace vexor
