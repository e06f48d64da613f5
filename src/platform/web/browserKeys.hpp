#pragma once

#include <cstdint>

#include "frame/escTrap.hpp"

namespace vexor {

// A key press as the page's keydown event reports it: whether the key is Esc, and the modifier
// and lock states from the event's flags and getModifierState().
struct BrowserKey {
  bool escape = false;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool numLock = false;
  bool capsLock = false;
  bool scrollLock = false;
};

// The scan code the show sees for every key but Esc. The trap watches Esc alone and nothing
// else reads the keyboard, so the other keys only need a code of their own.
constexpr int otherKeyScanCode = 0xFF;

// The press in the keyboard's terms. A browser does not say which Shift is held, but the trap
// counts either Shift as both, so both bits stand for it.
inline KeyPress keyPressFrom(const BrowserKey& key) {
  std::uint8_t state = 0;
  if (key.shift) state |= keyState::leftShift | keyState::rightShift;
  if (key.ctrl) state |= keyState::ctrl;
  if (key.alt) state |= keyState::alt;
  if (key.numLock) state |= keyState::numLock;
  if (key.capsLock) state |= keyState::capsLock;
  if (key.scrollLock) state |= keyState::scrollLock;
  return {key.escape ? scanCode::escape : otherKeyScanCode, state};
}

}  // namespace vexor
