#include <initializer_list>
#include <ostream>
#include <utility>

#include <gtest/gtest.h>

#include "frame/escTrap.hpp"
#include "frame/keyNames.hpp"
#include "platform/web/browserKeys.hpp"
#include "platform/web/framePacer.hpp"

namespace vexor {
namespace {

struct PacerCase {
  const char* name;
  std::initializer_list<double> frameMilliseconds;
  ShowTicks allowed;
};

// Show time follows the frames' time stamps, from 0 at the first frame, by at most a tenth of a
// second per frame, and never backwards.
const PacerCase pacerCases[] = {
    {"the first frame starts the clock at 0", {5000.0}, 0},
    {"three frames at 60 Hz", {1000.0, 1000.0 + 50.0 / 3, 1000.0 + 100.0 / 3}, 1166},
    {"frames at 144 Hz", {0.0, 1000.0 / 144, 2000.0 / 144, 3000.0 / 144}, 729},
    {"a hidden tab's ten-second gap counts as a tenth of a second", {0.0, 10.0, 10010.0, 10020.0}, 4200},
    {"a slow machine's half-second frames", {0.0, 500.0, 1000.0}, 7000},
    {"a time stamp that goes back adds nothing", {100.0, 200.0, 150.0, 160.0}, 3850},
};

void PrintTo(const PacerCase& pacerCase, std::ostream* out) {
  *out << pacerCase.name;
}

class FramePacerTest : public ::testing::TestWithParam<PacerCase> {};

TEST_P(FramePacerTest, AllowsTheShowTimeOfTheFramesSoFar) {
  FramePacer pacer;
  for (const double milliseconds : GetParam().frameMilliseconds)
    pacer.frame(milliseconds);
  EXPECT_EQ(pacer.allowedTicks(), GetParam().allowed);
}

INSTANTIATE_TEST_SUITE_P(Frames, FramePacerTest, ::testing::ValuesIn(pacerCases));

TEST(FramePacer, AllowsNothingBeforeTheFirstFrame) {
  EXPECT_EQ(FramePacer{}.allowedTicks(), 0u);
}

struct BrowserKeyCase {
  const char* name;
  BrowserKey key;
  bool consumed;
};

// The page's keydown events against the trap of the show: Esc with no Shift, Ctrl or Alt held
// and Num Lock and Caps Lock off; Scroll Lock does not matter.
const BrowserKeyCase browserKeyCases[] = {
    {"plain Esc", {.code = "Escape"}, true},
    {"Esc with Scroll Lock on", {.code = "Escape", .scrollLock = true}, true},
    {"Esc with Shift", {.code = "Escape", .shift = true}, false},
    {"Esc with Ctrl", {.code = "Escape", .ctrl = true}, false},
    {"Esc with Alt", {.code = "Escape", .alt = true}, false},
    {"Esc with Num Lock on", {.code = "Escape", .numLock = true}, false},
    {"Esc with Caps Lock on", {.code = "Escape", .capsLock = true}, false},
    {"Esc with Num Lock and Scroll Lock on", {.code = "Escape", .numLock = true, .scrollLock = true}, false},
    {"another key", {.code = "KeyA"}, false},
    {"another key with Num Lock on", {.code = "KeyA", .numLock = true}, false},
    {"a key without a code", {}, false},
};

void PrintTo(const BrowserKeyCase& keyCase, std::ostream* out) {
  *out << keyCase.name;
}

class BrowserKeyTest : public ::testing::TestWithParam<BrowserKeyCase> {};

TEST_P(BrowserKeyTest, TheTrapTakesOnlyAPlainEsc) {
  EscTrap trap;
  trap.define(0, scanCode::escape);
  trap.enable();
  EXPECT_EQ(trap.press(keyPressFrom(GetParam().key)), GetParam().consumed);
}

INSTANTIATE_TEST_SUITE_P(Keys, BrowserKeyTest, ::testing::ValuesIn(browserKeyCases));

TEST(BrowserKey, ShiftSetsBothShiftBitsAndOtherKeysHaveACodeOfTheirOwn) {
  const KeyPress shifted = keyPressFrom({.code = "Escape", .shift = true});
  EXPECT_EQ(shifted.scanCode, scanCode::escape);
  EXPECT_EQ(shifted.state, keyState::leftShift | keyState::rightShift);
  const KeyPress other = keyPressFrom({});
  EXPECT_NE(other.scanCode, 0);
  EXPECT_NE(other.scanCode, scanCode::escape);
}

// The browser's codes of the keys that have names, and of some that do not, against the key-name
// table that the recorder's --key and the desktop's keyboard use too.
TEST(BrowserKey, TakesItsScanCodesFromTheKeyNameTable) {
  const std::pair<const char*, const char*> named[] = {
      {"KeyA", "a"},
      {"KeyZ", "z"},
      {"Digit0", "0"},
      {"Digit9", "9"},
      {"F1", "f1"},
      {"F12", "f12"},
      {"Escape", "esc"},
      {"Minus", "minus"},
      {"Equal", "equals"},
      {"Backspace", "backspace"},
      {"Tab", "tab"},
      {"Enter", "enter"},
      {"Space", "space"},
      {"Home", "home"},
      {"ArrowUp", "up"},
      {"PageUp", "pageup"},
      {"ArrowLeft", "left"},
      {"ArrowRight", "right"},
      {"End", "end"},
      {"ArrowDown", "down"},
      {"PageDown", "pagedown"},
      {"Insert", "insert"},
      {"Delete", "delete"},
      {"Comma", "comma"},
      {"Period", "period"},
      {"Slash", "slash"},
  };
  for (const auto& [code, name] : named) {
    ASSERT_TRUE(scanCodeOfKey(name)) << name;
    EXPECT_EQ(keyPressFrom({.code = code}).scanCode, *scanCodeOfKey(name)) << code;
  }
  EXPECT_EQ(keyPressFrom({.code = "ArrowUp"}).scanCode, 0xE048);
  for (const char* unnamed : {"Numpad1", "ShiftLeft", "Key", "Digit", "BracketLeft", ""})
    EXPECT_EQ(keyPressFrom({.code = unnamed}).scanCode, scanCode::unlisted) << unnamed;
}

}  // namespace
}  // namespace vexor
