#pragma once

#include <optional>
#include <utility>

#include <SDL.h>

#include "platform/sdl/windowFit.hpp"

namespace vexor {

// What the X server knows of a window that SDL does not tell: the size it really has, whether a
// window manager looks after it, the frame around it, whether an id names a window at all; and
// the keys and errors of a window another program made. Elsewhere than on X11 each answers as a
// desktop with a compositor would, or not at all.

// The size the window system really gave the window (SDL takes a size it asked for as granted).
std::optional<std::pair<int, int>> realWindowSize(SDL_Window* window);

// Whether a window manager is running to look after the window.
bool windowManaged(SDL_Window* window);

// The frame the window manager puts around the window, once it has framed it; none without one.
FrameBorders frameBorders(SDL_Window* window);

// Asks for the key events of a window another program made, which SDL does not ask for.
void hearKeys(SDL_Window* window);

// Whether the X server has a window of this id.
bool windowExists(unsigned long id);

// While it lives, X's errors end nowhere but here (Xlib's default handler would exit() from inside
// a drawing call and then hang on the display's lock), and one that says a window is gone is
// noted: for a window another program made and may destroy at any time, as XScreenSaver does.
class ForeignWindowWatch {
 public:
  ForeignWindowWatch();
  ~ForeignWindowWatch();
  ForeignWindowWatch(const ForeignWindowWatch&) = delete;
  ForeignWindowWatch& operator=(const ForeignWindowWatch&) = delete;

  // Whether X has said that a window is gone since the watch began.
  bool lost() const;

 private:
  void* previous_ = nullptr;  // the error handler before this one
};

}  // namespace vexor
