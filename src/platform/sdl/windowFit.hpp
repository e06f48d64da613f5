#pragma once

namespace vexor {

// A rectangle of the desktop, in screen pixels.
struct DesktopArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const DesktopArea&, const DesktopArea&) = default;
};

// What the window manager adds around a window's contents (title bar, borders), in pixels.
struct FrameBorders {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
};

// Where a window's contents go: its area, and whether the size asked for had to be made smaller.
struct WindowPlace {
  DesktopArea contents;
  bool shrunk = false;
  friend bool operator==(const WindowPlace&, const WindowPlace&) = default;
};

// The window of the asked size, or the largest of its shape that fits, whose whole frame (the
// contents with the borders around them) lies inside `usable`, centred on it.
WindowPlace fitWindow(int width, int height, const DesktopArea& usable, const FrameBorders& borders);

}  // namespace vexor
