/*
 * Hand-made SDL events go through translateEvent, and the WindowAction that comes back is checked
 * for its kind and, for keys, for its scan code and state. A key that reaches the show is then
 * judged by an EscTrap, so the tests follow a press as far as the decision whether it fires. The
 * KeyNames tests run the same keys through parseCaptureOptions and require both routes to give an
 * equal KeyPress. One test changes SDL's global modifier state and must put it back before it
 * ends.
 */
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "capture/captureOptions.hpp"
#include "frame/escTrap.hpp"
#include "frame/keyNames.hpp"
#include "platform/sdl/keyboard.hpp"

namespace vexor {
namespace {

// Builds the event from zeroed memory, so fields not set here are 0. The modifiers go into the
// event alone and SDL's own modifier state is left as it was, which lets a test make the two
// disagree.
SDL_Event keyDown(SDL_Scancode key, std::uint16_t modifiers, bool repeat = false) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.repeat = repeat ? 1 : 0;
  event.key.keysym.scancode = key;
  event.key.keysym.sym = SDL_GetKeyFromScancode(key);
  event.key.keysym.mod = modifiers;
  return event;
}

// The key and its KMOD bits go in; scanCode and state are what translateEvent must make of them.
struct KeyCase {
  const char* name;
  SDL_Scancode key;
  std::uint16_t modifiers;
  int scanCode;
  std::uint8_t state;
  bool firesTrap;  // the show's trap, armed for a plain Esc, takes the press
};

// The state and the trap's verdict are separate expectations. Scroll Lock shows up in the state
// yet the trap still fires, while Num Lock or Caps Lock stops it. A Windows key leaves the state
// at 0, so that press looks just like a plain Esc.
const KeyCase keyCases[] = {
    {"plain Esc", SDL_SCANCODE_ESCAPE, KMOD_NONE, 1, 0, true},
    {"Esc with Scroll Lock on", SDL_SCANCODE_ESCAPE, KMOD_SCROLL, 1, keyState::scrollLock, true},
    {"Esc with Num Lock on", SDL_SCANCODE_ESCAPE, KMOD_NUM, 1, keyState::numLock, false},
    {"Esc with Caps Lock on", SDL_SCANCODE_ESCAPE, KMOD_CAPS, 1, keyState::capsLock, false},
    {"Esc with left Shift", SDL_SCANCODE_ESCAPE, KMOD_LSHIFT, 1, keyState::leftShift, false},
    {"Esc with right Shift", SDL_SCANCODE_ESCAPE, KMOD_RSHIFT, 1, keyState::rightShift, false},
    {"Esc with right Ctrl", SDL_SCANCODE_ESCAPE, KMOD_RCTRL, 1, keyState::ctrl, false},
    {"Esc with left Alt", SDL_SCANCODE_ESCAPE, KMOD_LALT, 1, keyState::alt, false},
    {"Esc with AltGr", SDL_SCANCODE_ESCAPE, KMOD_MODE, 1, keyState::alt, false},
    {"Esc with a Windows key", SDL_SCANCODE_ESCAPE, KMOD_LGUI, 1, 0, true},
    {"Esc with Num Lock, Caps Lock and both Shifts", SDL_SCANCODE_ESCAPE, KMOD_NUM | KMOD_CAPS | KMOD_SHIFT,
     1, keyState::numLock | keyState::capsLock | keyState::leftShift | keyState::rightShift, false},
    {"A", SDL_SCANCODE_A, KMOD_NONE, 0x1E, 0, false},
    {"Enter", SDL_SCANCODE_RETURN, KMOD_NONE, 0x1C, 0, false},
    {"Ctrl+Enter", SDL_SCANCODE_RETURN, KMOD_LCTRL, 0x1C, keyState::ctrl, false},
    {"F10", SDL_SCANCODE_F10, KMOD_NONE, 0x44, 0, false},
    {"Ctrl+M, the desktop's and not the window's", SDL_SCANCODE_M, KMOD_LCTRL, 0x32, keyState::ctrl, false},
    {"Alt+Space, the desktop's and not the window's", SDL_SCANCODE_SPACE, KMOD_LALT, 0x39, keyState::alt,
     false},
    {"right arrow", SDL_SCANCODE_RIGHT, KMOD_NONE, 0xE04D, 0, false},
    {"keypad 1", SDL_SCANCODE_KP_1, KMOD_NUM, 0x4F, keyState::numLock, false},
    {"a key the old keyboard lacked", SDL_SCANCODE_F13, KMOD_NONE, 0xFF, 0, false},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in KeyCase's namespace;
// without it a failing row would be printed as raw bytes.
void PrintTo(const KeyCase& key, std::ostream* out) {
  *out << key.name;
}

class KeyDownTest : public ::testing::TestWithParam<KeyCase> {};

// Each row gets a new trap, so no earlier press can influence the verdict.
TEST_P(KeyDownTest, BecomesAKeyPressWithTheStateOfTheEventThatTheTrapJudges) {
  const KeyCase& key = GetParam();
  const WindowAction action = translateEvent(keyDown(key.key, key.modifiers));
  ASSERT_EQ(action.kind, WindowAction::Kind::keyPress);
  EXPECT_EQ(action.key.scanCode, key.scanCode);
  EXPECT_EQ(action.key.state, key.state);

  EscTrap trap;
  trap.define(0, scanCode::escape);
  trap.enable();
  EXPECT_EQ(trap.press(action.key), key.firesTrap);
}

// No name generator is given, so the rows are numbered from 0 and moving one renumbers those after
// it.
INSTANTIATE_TEST_SUITE_P(Keys, KeyDownTest, ::testing::ValuesIn(keyCases));

TEST(KeyDown, TakesTheStateFromTheEventNotFromALaterQuery) {
  // A fast Shift+Esc arrives with Shift in the event, while SDL's current state already reads
  // Shift as released; and the other way round.
  SDL_SetModState(KMOD_NONE);
  EXPECT_EQ(translateEvent(keyDown(SDL_SCANCODE_ESCAPE, KMOD_LSHIFT | KMOD_NUM)).key.state,
            keyState::leftShift | keyState::numLock);
  // Now SDL's state claims Shift and Num Lock while the event carries neither, so a result other
  // than 0 would mean that the state was queried.
  SDL_SetModState(static_cast<SDL_Keymod>(KMOD_LSHIFT | KMOD_NUM));
  EXPECT_EQ(translateEvent(keyDown(SDL_SCANCODE_ESCAPE, KMOD_NONE)).key.state, 0);
  // The modifier state is global to the process and would otherwise leak into tests that run
  // later.
  SDL_SetModState(KMOD_NONE);
}

// A held key sends further SDL_KEYDOWN events with repeat set, and these must not count as new
// presses of Esc.
TEST(KeyDown, RepeatsAreNoPresses) {
  EXPECT_EQ(translateEvent(keyDown(SDL_SCANCODE_ESCAPE, KMOD_NONE, true)).kind, WindowAction::Kind::none);
}

TEST(KeyDown, AltEnterSwitchesTheWindowInsteadOfReachingTheShow) {
  for (SDL_Scancode enter : {SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER}) {
    // The list needs a single element type: KMOD_LALT alone is an enumerator, but joined by | it
    // becomes an int, hence the int{} around the single ones.
    for (int alt : {int{KMOD_LALT}, int{KMOD_RALT}, KMOD_LALT | KMOD_NUM}) {
      EXPECT_EQ(translateEvent(keyDown(enter, static_cast<std::uint16_t>(alt))).kind,
                WindowAction::Kind::toggleFullScreen)
          << "scan code " << enter << ", modifiers " << alt;
    }
  }
  // Holding Alt+Enter must switch the window once, not back and forth with every repeat.
  EXPECT_EQ(translateEvent(keyDown(SDL_SCANCODE_RETURN, KMOD_LALT, true)).kind, WindowAction::Kind::none);
}

// The player's keys go to the window whatever the locks, never to the show.
TEST(KeyDown, ThePlayersKeysBelongToTheWindow) {
  // This covers locks and Shift only. With Ctrl or Alt a key can go to the show after all:
  // keyCases expects Ctrl+M and Alt+Space as key presses.
  const std::pair<SDL_Scancode, WindowAction::Kind> keys[] = {
      {SDL_SCANCODE_F11, WindowAction::Kind::toggleFullScreen},
      {SDL_SCANCODE_PAUSE, WindowAction::Kind::togglePause},
      {SDL_SCANCODE_SPACE, WindowAction::Kind::togglePause},
      {SDL_SCANCODE_F12, WindowAction::Kind::saveScreen},
      {SDL_SCANCODE_M, WindowAction::Kind::toggleMute},
      {SDL_SCANCODE_F1, WindowAction::Kind::showKeys},
  };
  for (const auto& [key, kind] : keys) {
    for (int modifiers : {int{KMOD_NONE}, int{KMOD_NUM}, KMOD_CAPS | KMOD_LSHIFT}) {
      EXPECT_EQ(translateEvent(keyDown(key, static_cast<std::uint16_t>(modifiers))).kind, kind)
          << "scan code " << key << ", modifiers " << modifiers;
    }
    // A repeat yields nothing at all; it does not fall through to the show as a key press.
    EXPECT_EQ(translateEvent(keyDown(key, KMOD_NONE, true)).kind, WindowAction::Kind::none)
        << "a repeat of " << key;
  }
}

// Whether the window takes the key of this name before the show could see it.
bool windowsKey(const std::string& name) {
  // Keep this in step with the table in the test above. Pause belongs to the window too, but
  // sdlKeyNamed has no word for it, so it is not listed.
  return name == "f1" || name == "f11" || name == "f12" || name == "space" || name == "m";
}

// The desktop's key for each name of the key-name table.
SDL_Scancode sdlKeyNamed(const std::string& name) {
  // SDL numbers the letters in a row, so "c" becomes SDL_SCANCODE_A + 2.
  if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z')
    return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (name[0] - 'a'));
  // SDL places 0 after 9, not before 1, so it cannot share the arithmetic of the other digits.
  if (name == "0") return SDL_SCANCODE_0;
  if (name.size() == 1 && name[0] >= '1' && name[0] <= '9')
    return static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (name[0] - '1'));
  // The letter "f" was already taken above. "f11" gives F1 + 11 - 1, which is F11. This holds up
  // to F12 only, as F13 does not follow it in SDL's numbering, and std::stoi throws if no number
  // follows the f.
  if (name.size() > 1 && name[0] == 'f')
    return static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + std::stoi(name.substr(1)) - 1);
  const std::pair<const char*, SDL_Scancode> words[] = {
      {"esc", SDL_SCANCODE_ESCAPE},
      {"minus", SDL_SCANCODE_MINUS},
      {"equals", SDL_SCANCODE_EQUALS},
      {"backspace", SDL_SCANCODE_BACKSPACE},
      {"tab", SDL_SCANCODE_TAB},
      {"enter", SDL_SCANCODE_RETURN},
      {"space", SDL_SCANCODE_SPACE},
      {"home", SDL_SCANCODE_HOME},
      {"up", SDL_SCANCODE_UP},
      {"pageup", SDL_SCANCODE_PAGEUP},
      {"left", SDL_SCANCODE_LEFT},
      {"right", SDL_SCANCODE_RIGHT},
      {"end", SDL_SCANCODE_END},
      {"down", SDL_SCANCODE_DOWN},
      {"pagedown", SDL_SCANCODE_PAGEDOWN},
      {"insert", SDL_SCANCODE_INSERT},
      {"delete", SDL_SCANCODE_DELETE},
      {"comma", SDL_SCANCODE_COMMA},
      {"period", SDL_SCANCODE_PERIOD},
      {"slash", SDL_SCANCODE_SLASH},
  };
  for (const auto& [word, key] : words)
    if (name == word) return key;
  // An unmapped name ends here, and the ASSERT_NE in the test then stops on it, so a name added to
  // keyNames also needs a key here.
  return SDL_SCANCODE_UNKNOWN;
}

// The press that `vexor-capture --key pass:5:NAME` scripts.
KeyPress scriptedKey(const std::string& name) {
  const Result<CaptureOptions> options =
      parseCaptureOptions({"--key", "pass:5:" + name, "--until", "pass:9"});
  // Guards the front() below: a failed parse or an empty list gives a default KeyPress for the
  // caller to compare.
  if (!options || options->keys.size() != 1) return {};
  return options->keys.front().key;
}

// For each name three sources must agree: the desktop's event, the recorder's option and the
// table's scan code.
TEST(KeyNames, TheRecorderAndTheDesktopGiveTheSamePressForEveryNamedKey) {
  const WindowAction up = translateEvent(keyDown(SDL_SCANCODE_UP, KMOD_NONE));
  EXPECT_EQ(up.key, scriptedKey("up"));
  // The literal value pins the result; two routes that shared the same mistake would still equal
  // each other.
  EXPECT_EQ(up.key, (KeyPress{0xE048, 0}));
  for (const KeyName& key : keyNames) {
    const std::string name(key.name);
    const SDL_Scancode sdlKey = sdlKeyNamed(name);
    ASSERT_NE(sdlKey, SDL_SCANCODE_UNKNOWN) << name;
    const WindowAction action = translateEvent(keyDown(sdlKey, KMOD_NONE));
    // The scan code still names the key, for the show's own table, even where the window takes it.
    ASSERT_EQ(action.kind == WindowAction::Kind::keyPress, !windowsKey(name)) << name;
    EXPECT_EQ(action.key, scriptedKey(name)) << name;
    EXPECT_EQ(action.key.scanCode, key.scanCode) << name;
  }
}

TEST(KeyNames, TheRecordersEscWithKeysHeldIsTheDesktopsToo) {
  const Result<CaptureOptions> options =
      parseCaptureOptions({"--esc", "pass:5", "--esc-mods", "numlock,shift", "--until", "pass:9"});
  ASSERT_TRUE(options);
  // The Esc options store only a state, not an entry in keys, so the press is put together here.
  // The word "shift" has to mean the left Shift for the comparison to hold.
  const KeyPress scripted{scanCode::escape, options->escState};
  EXPECT_EQ(translateEvent(keyDown(SDL_SCANCODE_ESCAPE, KMOD_NUM | KMOD_LSHIFT)).key, scripted);
}

// windowEvent is read only when type is SDL_WINDOWEVENT; the other rows leave it at 0.
struct OtherEventCase {
  const char* name;
  Uint32 type;
  Uint8 windowEvent;
  WindowAction::Kind kind;
};

const OtherEventCase otherEventCases[] = {
    {"quit (close button, desktop shortcut, SIGINT, SIGTERM)", SDL_QUIT, 0, WindowAction::Kind::close},
    {"the window's close request", SDL_WINDOWEVENT, SDL_WINDOWEVENT_CLOSE, WindowAction::Kind::close},
    {"the window exposed", SDL_WINDOWEVENT, SDL_WINDOWEVENT_EXPOSED, WindowAction::Kind::redraw},
    {"the window resized", SDL_WINDOWEVENT, SDL_WINDOWEVENT_SIZE_CHANGED, WindowAction::Kind::redraw},
    {"the window moved", SDL_WINDOWEVENT, SDL_WINDOWEVENT_MOVED, WindowAction::Kind::none},
    {"a key released", SDL_KEYUP, 0, WindowAction::Kind::none},
    {"the mouse moved", SDL_MOUSEMOTION, 0, WindowAction::Kind::none},
    {"a mouse button pressed (it ends the held listing)", SDL_MOUSEBUTTONDOWN, 0, WindowAction::Kind::click},
    {"a mouse button released", SDL_MOUSEBUTTONUP, 0, WindowAction::Kind::none},
};

TEST(OtherEvents, CloseRedrawClickOrNothing) {
  for (const OtherEventCase& other : otherEventCases) {
    SDL_Event event{};
    event.type = other.type;
    // SDL_Event is a union, so this field is written only for the type that owns it.
    if (other.type == SDL_WINDOWEVENT) event.window.event = other.windowEvent;
    // With Esc in it, the release would be a key press if only the scan code were looked at; the
    // expected none must come from the event's type.
    if (other.type == SDL_KEYUP) event.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    EXPECT_EQ(translateEvent(event).kind, other.kind) << other.name;
  }
}

}  // namespace
}  // namespace vexor
