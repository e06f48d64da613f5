#pragma once

#include <cstdint>

#include "picture/scaler.hpp"

namespace vexor {

// Whether the show starts on the whole screen or in a window of its own.
enum class WindowStart : std::uint8_t { fullScreen, window };

// What happens after Esc has left the listing: it stays until a key, a click or a close, or the
// program ends at once (for scripts).
enum class ListingHold : std::uint8_t { untilKey, none };

// How the show is put on the desktop, as vexor-advert's command line chooses it.
struct DesktopSettings {
  WindowStart start = WindowStart::fullScreen;
  // The window's size: the largest of this shape that fits on the monitor, up to this size.
  int windowWidth = 1280;
  int windowHeight = 960;
  bool windowSizeAsked = false;  // the size came from the command line (said when it is shrunk)
  int display = 0;               // which monitor full screen uses, from 0
  ScaleMode scale = ScaleMode::sharp;
  bool mute = false;
  ListingHold hold = ListingHold::untilKey;
  // A window of the desktop's own to draw into, as a screensaver does (0: a window of ours).
  unsigned long windowId = 0;

  friend bool operator==(const DesktopSettings&, const DesktopSettings&) = default;
};

// How the desktop was left at the end of a run, for vexor-advert --remember: on the whole screen
// or in a window, the window's last size (0 x 0 when there never was a window), and whether the
// sound was off.
struct DesktopState {
  WindowStart shown = WindowStart::fullScreen;
  int windowWidth = 0;
  int windowHeight = 0;
  bool muted = false;
};

}  // namespace vexor
