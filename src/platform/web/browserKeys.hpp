#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "frame/keyNames.hpp"
#include "frame/keys.hpp"

namespace vexor {

// A key press as the page's keydown event reports it: the key's code ("KeyA", "ArrowUp",
// "Escape", as KeyboardEvent.code names it), and the modifier and lock states from the event's
// flags and getModifierState().
struct BrowserKey {
  std::string_view code;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool numLock = false;
  bool capsLock = false;
  bool scrollLock = false;
};

// The key's name in the key-name table: the browser's code without its "Key", "Digit" or
// "Arrow" prefix, with the two codes whose words differ from the table's renamed.
inline std::string browserKeyName(std::string_view code) {
  if (code == "Escape") return "esc";
  if (code == "Equal") return "equals";
  for (const std::string_view prefix : {"Key", "Digit", "Arrow"}) {
    if (code.size() > prefix.size() && code.substr(0, prefix.size()) == prefix)
      return std::string(code.substr(prefix.size()));
  }
  return std::string(code);
}

// The scan code of a browser's key code, from the key-name table; a key without a name there
// gets the code of the keys the old keyboard lacked.
inline int browserScanCode(std::string_view code) {
  return scanCodeOfKey(browserKeyName(code)).value_or(scanCode::unlisted);
}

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
  return {browserScanCode(key.code), state};
}

}  // namespace vexor
