/*
 * Turns SDL events into actions for the window or key presses for the show. translateEvent() is
 * the way in: it hands window events to windowAction(), and for a key going down it takes the
 * action from playerKey() and fills the KeyPress through scanCodeOf() and keyStateOf(). Everything
 * is worked out from the event itself and a constant table, so no state is kept between calls and
 * their order does not matter.
 */
#include "platform/sdl/keyboard.hpp"

namespace vexor {
namespace {

// One row of the table that scanCodeOf() searches by `key`. Two keys may share a code, as the two
// backslash entries do, so a code does not always lead back to a single key.
struct ScanCodePair {
  SDL_Scancode key;
  int code;
};

// The keys of the desktop's keyboard by their codes on the old one; the keys with names (in
// frame/keyNames.cpp) have the same codes there, as the keyboard test checks for each of them.
constexpr ScanCodePair scanCodes[] = {
    {SDL_SCANCODE_ESCAPE, scanCode::escape},
    {SDL_SCANCODE_1, scanCode::digit1},
    {SDL_SCANCODE_2, scanCode::digit2},
    {SDL_SCANCODE_3, scanCode::digit3},
    {SDL_SCANCODE_4, scanCode::digit4},
    {SDL_SCANCODE_5, scanCode::digit5},
    {SDL_SCANCODE_6, scanCode::digit6},
    {SDL_SCANCODE_7, scanCode::digit7},
    {SDL_SCANCODE_8, scanCode::digit8},
    {SDL_SCANCODE_9, scanCode::digit9},
    {SDL_SCANCODE_0, scanCode::digit0},
    {SDL_SCANCODE_MINUS, scanCode::minus},
    {SDL_SCANCODE_EQUALS, scanCode::equals},
    {SDL_SCANCODE_BACKSPACE, scanCode::backspace},
    {SDL_SCANCODE_TAB, scanCode::tab},
    {SDL_SCANCODE_Q, scanCode::q},
    {SDL_SCANCODE_W, scanCode::w},
    {SDL_SCANCODE_E, scanCode::e},
    {SDL_SCANCODE_R, scanCode::r},
    {SDL_SCANCODE_T, scanCode::t},
    {SDL_SCANCODE_Y, scanCode::y},
    {SDL_SCANCODE_U, scanCode::u},
    {SDL_SCANCODE_I, scanCode::i},
    {SDL_SCANCODE_O, scanCode::o},
    {SDL_SCANCODE_P, scanCode::p},
    {SDL_SCANCODE_LEFTBRACKET, scanCode::leftBracket},
    {SDL_SCANCODE_RIGHTBRACKET, scanCode::rightBracket},
    {SDL_SCANCODE_RETURN, scanCode::enter},
    {SDL_SCANCODE_LCTRL, scanCode::leftCtrl},
    {SDL_SCANCODE_A, scanCode::a},
    {SDL_SCANCODE_S, scanCode::s},
    {SDL_SCANCODE_D, scanCode::d},
    {SDL_SCANCODE_F, scanCode::f},
    {SDL_SCANCODE_G, scanCode::g},
    {SDL_SCANCODE_H, scanCode::h},
    {SDL_SCANCODE_J, scanCode::j},
    {SDL_SCANCODE_K, scanCode::k},
    {SDL_SCANCODE_L, scanCode::l},
    {SDL_SCANCODE_SEMICOLON, scanCode::semicolon},
    {SDL_SCANCODE_APOSTROPHE, scanCode::apostrophe},
    {SDL_SCANCODE_GRAVE, scanCode::grave},
    {SDL_SCANCODE_LSHIFT, scanCode::leftShift},
    {SDL_SCANCODE_BACKSLASH, scanCode::backslash},
    {SDL_SCANCODE_NONUSHASH, scanCode::backslash},
    {SDL_SCANCODE_Z, scanCode::z},
    {SDL_SCANCODE_X, scanCode::x},
    {SDL_SCANCODE_C, scanCode::c},
    {SDL_SCANCODE_V, scanCode::v},
    {SDL_SCANCODE_B, scanCode::b},
    {SDL_SCANCODE_N, scanCode::n},
    {SDL_SCANCODE_M, scanCode::m},
    {SDL_SCANCODE_COMMA, scanCode::comma},
    {SDL_SCANCODE_PERIOD, scanCode::period},
    {SDL_SCANCODE_SLASH, scanCode::slash},
    {SDL_SCANCODE_RSHIFT, scanCode::rightShift},
    {SDL_SCANCODE_KP_MULTIPLY, scanCode::keypadMultiply},
    {SDL_SCANCODE_LALT, scanCode::leftAlt},
    {SDL_SCANCODE_SPACE, scanCode::space},
    {SDL_SCANCODE_CAPSLOCK, scanCode::capsLock},
    {SDL_SCANCODE_F1, scanCode::f1},
    {SDL_SCANCODE_F2, scanCode::f2},
    {SDL_SCANCODE_F3, scanCode::f3},
    {SDL_SCANCODE_F4, scanCode::f4},
    {SDL_SCANCODE_F5, scanCode::f5},
    {SDL_SCANCODE_F6, scanCode::f6},
    {SDL_SCANCODE_F7, scanCode::f7},
    {SDL_SCANCODE_F8, scanCode::f8},
    {SDL_SCANCODE_F9, scanCode::f9},
    {SDL_SCANCODE_F10, scanCode::f10},
    {SDL_SCANCODE_NUMLOCKCLEAR, scanCode::numLock},
    {SDL_SCANCODE_SCROLLLOCK, scanCode::scrollLock},
    {SDL_SCANCODE_KP_7, scanCode::keypad7},
    {SDL_SCANCODE_KP_8, scanCode::keypad8},
    {SDL_SCANCODE_KP_9, scanCode::keypad9},
    {SDL_SCANCODE_KP_MINUS, scanCode::keypadMinus},
    {SDL_SCANCODE_KP_4, scanCode::keypad4},
    {SDL_SCANCODE_KP_5, scanCode::keypad5},
    {SDL_SCANCODE_KP_6, scanCode::keypad6},
    {SDL_SCANCODE_KP_PLUS, scanCode::keypadPlus},
    {SDL_SCANCODE_KP_1, scanCode::keypad1},
    {SDL_SCANCODE_KP_2, scanCode::keypad2},
    {SDL_SCANCODE_KP_3, scanCode::keypad3},
    {SDL_SCANCODE_KP_0, scanCode::keypad0},
    {SDL_SCANCODE_KP_PERIOD, scanCode::keypadPeriod},
    {SDL_SCANCODE_NONUSBACKSLASH, scanCode::international},
    {SDL_SCANCODE_F11, scanCode::f11},
    {SDL_SCANCODE_F12, scanCode::f12},
    {SDL_SCANCODE_KP_ENTER, scanCode::keypadEnter},
    {SDL_SCANCODE_RCTRL, scanCode::rightCtrl},
    {SDL_SCANCODE_KP_DIVIDE, scanCode::keypadDivide},
    {SDL_SCANCODE_PRINTSCREEN, scanCode::printScreen},
    {SDL_SCANCODE_RALT, scanCode::rightAlt},
    {SDL_SCANCODE_HOME, scanCode::home},
    {SDL_SCANCODE_UP, scanCode::up},
    {SDL_SCANCODE_PAGEUP, scanCode::pageUp},
    {SDL_SCANCODE_LEFT, scanCode::left},
    {SDL_SCANCODE_RIGHT, scanCode::right},
    {SDL_SCANCODE_END, scanCode::end},
    {SDL_SCANCODE_DOWN, scanCode::down},
    {SDL_SCANCODE_PAGEDOWN, scanCode::pageDown},
    {SDL_SCANCODE_INSERT, scanCode::insert},
    {SDL_SCANCODE_DELETE, scanCode::del},
    {SDL_SCANCODE_LGUI, scanCode::leftWindows},
    {SDL_SCANCODE_RGUI, scanCode::rightWindows},
    {SDL_SCANCODE_APPLICATION, scanCode::menu},
};

// Both Enter keys count here, although the table gives them different codes, so Alt with either
// one switches full screen.
bool isEnter(SDL_Scancode key) {
  return key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER;
}

// The keys that players of old-computer shows reach for, taken by the window. Space and M count
// only without Ctrl, Alt or a Windows key, which make them the desktop's shortcuts.
WindowAction::Kind playerKey(const SDL_Keysym& key) {
  // Shift and the lock keys are left out of the mask, so Shift+M or M with Caps Lock on still
  // mutes, while Ctrl+M goes to the show as a key press. KMOD_MODE is in it because AltGr can
  // arrive under that bit.
  const bool plain = (key.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI | KMOD_MODE)) == 0;
  // Enter has no case in the switch: without Alt it falls to the default and reaches the show as
  // an ordinary key press.
  if (isEnter(key.scancode) && (key.mod & KMOD_ALT)) return WindowAction::Kind::toggleFullScreen;
  switch (key.scancode) {
    // The function keys and Pause act whatever modifiers are held, so Ctrl+F12 saves the screen
    // just as F12 does. Only Space and M look at `plain`.
    case SDL_SCANCODE_F11:
      return WindowAction::Kind::toggleFullScreen;
    case SDL_SCANCODE_PAUSE:
      return WindowAction::Kind::togglePause;
    case SDL_SCANCODE_SPACE:
      return plain ? WindowAction::Kind::togglePause : WindowAction::Kind::keyPress;
    case SDL_SCANCODE_F12:
      return WindowAction::Kind::saveScreen;
    case SDL_SCANCODE_M:
      return plain ? WindowAction::Kind::toggleMute : WindowAction::Kind::keyPress;
    case SDL_SCANCODE_F1:
      return WindowAction::Kind::showKeys;
    default:
      return WindowAction::Kind::keyPress;
  }
}

// Sorts window events into close, redraw and nothing. Focus changes, moves and the like end in the
// default, whose empty action has the kind `none`.
WindowAction windowAction(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      return {WindowAction::Kind::close, {}};
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    // SDL sends this for a size change made by the user and for one made by the program alike, so
    // SDL_WINDOWEVENT_RESIZED, which comes along with it only in the first case, needs no entry of
    // its own.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      return {WindowAction::Kind::redraw, {}};
    default:
      return {};
  }
}

}  // namespace

// Each test adds its own bit, so the states combine: left Shift with Caps Lock on gives leftShift
// | capsLock. The two Shift keys stay apart, while left and right Ctrl share one bit, and so do
// left and right Alt.
std::uint8_t keyStateOf(std::uint16_t modifiers) {
  std::uint8_t state = 0;
  if (modifiers & KMOD_RSHIFT) state |= keyState::rightShift;
  if (modifiers & KMOD_LSHIFT) state |= keyState::leftShift;
  if (modifiers & KMOD_CTRL) state |= keyState::ctrl;
  // AltGr arrives as the mode key on some layouts; it is the right Alt key all the same.
  if (modifiers & (KMOD_ALT | KMOD_MODE)) state |= keyState::alt;
  if (modifiers & KMOD_SCROLL) state |= keyState::scrollLock;
  if (modifiers & KMOD_NUM) state |= keyState::numLock;
  if (modifiers & KMOD_CAPS) state |= keyState::capsLock;
  return state;
}

// A plain search from the top, cheap enough for one call per key press. A key without a row gives
// `unlisted`; Pause is one, and playerKey() turns it into togglePause in any case.
int scanCodeOf(SDL_Scancode key) {
  for (const ScanCodePair& pair : scanCodes) {
    if (pair.key == key) return pair.code;
  }
  return scanCode::unlisted;
}

WindowAction translateEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      // Closing the last window normally makes SDL send this as well as the window's own close
      // event, so a caller can be given `close` twice.
      return {WindowAction::Kind::close, {}};
    case SDL_WINDOWEVENT:
      return windowAction(event.window);
    case SDL_MOUSEBUTTONDOWN:
      return {WindowAction::Kind::click, {}};
    // The braces give `key` its own scope; without them the jump to the default label would cross
    // its initialisation and not compile.
    case SDL_KEYDOWN: {
      const SDL_Keysym& key = event.key.keysym;
      // SDL repeats the key-down event while a key is held. Let through, a held Space would pause
      // and resume the show over and over.
      if (event.key.repeat) return {};
      // The KeyPress is filled in even when the window takes the key, so its presence says
      // nothing: the kind alone tells whether the key is meant for the show.
      return {playerKey(key), KeyPress{scanCodeOf(key.scancode), keyStateOf(key.mod)}};
    }
    default:
      return {};
  }
}

}  // namespace vexor
