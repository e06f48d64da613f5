#pragma once

#include <cstdint>
#include <string>

#include <SDL.h>

#include "frame/escHint.hpp"
#include "frame/keys.hpp"

namespace vexor {

// What one event of the window system asks of the platform.
struct WindowAction {
  enum class Kind : std::uint8_t {
    none,              // nothing the show or the window needs
    keyPress,          // a key went down: hand `key` to the show
    toggleFullScreen,  // Alt+Enter or F11: switch between full screen and a window
    togglePause,       // Pause or Space: hold the show where it is, or let it go on
    saveScreen,        // F12: save the screen as pictures
    toggleMute,        // M: the sound off or on
    showKeys,          // F1: the keys over the picture
    close,             // the window system asks the program to end
    redraw,            // the window's contents were lost or resized: draw the picture again
    click,             // a mouse button went down
  };
  Kind kind = Kind::none;
  KeyPress key;
};

// The shift, lock and modifier state byte of a key press, formed from the modifier field that the
// key event itself carries (a later query can already read a Shift of a fast burst as released).
std::uint8_t keyStateOf(std::uint16_t modifiers);

// The keyboard's own scan code of a key: 1 for Esc, the classic codes of the main block and
// the keypad, 0xE0nn for the keys that came later (arrows, the editing block, right Ctrl and Alt).
int scanCodeOf(SDL_Scancode key);

// Translates one SDL event. Key repeats are not presses; Alt+Enter and the player's keys (F11,
// Pause, Space, F12, M, F1) belong to the window, not to the show.
WindowAction translateEvent(const SDL_Event& event);

}  // namespace vexor
