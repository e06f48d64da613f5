#pragma once

#include <cstdint>

namespace vexor {

// The shift-state byte of a key press, in the keyboard's own bit order.
namespace keyState {
constexpr std::uint8_t rightShift = 0x01;
constexpr std::uint8_t leftShift = 0x02;
constexpr std::uint8_t ctrl = 0x04;
constexpr std::uint8_t alt = 0x08;
constexpr std::uint8_t scrollLock = 0x10;
constexpr std::uint8_t numLock = 0x20;
constexpr std::uint8_t capsLock = 0x40;
constexpr std::uint8_t insert = 0x80;
}  // namespace keyState

// The keyboard's scan codes, as set 1 reports the keys: one byte for the keys of the old
// keyboard, 0xE0nn for the keys that came later with the extended-key prefix (the arrows and the
// editing block among them, which share their second byte with the numeric keypad).
namespace scanCode {
constexpr int extended = 0xE000;
// The code of every key the old keyboard lacked: neither 0 nor that of any other key.
constexpr int unlisted = 0xFF;

constexpr int escape = 0x01;
constexpr int digit1 = 0x02;
constexpr int digit2 = 0x03;
constexpr int digit3 = 0x04;
constexpr int digit4 = 0x05;
constexpr int digit5 = 0x06;
constexpr int digit6 = 0x07;
constexpr int digit7 = 0x08;
constexpr int digit8 = 0x09;
constexpr int digit9 = 0x0A;
constexpr int digit0 = 0x0B;
constexpr int minus = 0x0C;
constexpr int equals = 0x0D;
constexpr int backspace = 0x0E;
constexpr int tab = 0x0F;
constexpr int q = 0x10;
constexpr int w = 0x11;
constexpr int e = 0x12;
constexpr int r = 0x13;
constexpr int t = 0x14;
constexpr int y = 0x15;
constexpr int u = 0x16;
constexpr int i = 0x17;
constexpr int o = 0x18;
constexpr int p = 0x19;
constexpr int leftBracket = 0x1A;
constexpr int rightBracket = 0x1B;
constexpr int enter = 0x1C;
constexpr int leftCtrl = 0x1D;
constexpr int a = 0x1E;
constexpr int s = 0x1F;
constexpr int d = 0x20;
constexpr int f = 0x21;
constexpr int g = 0x22;
constexpr int h = 0x23;
constexpr int j = 0x24;
constexpr int k = 0x25;
constexpr int l = 0x26;
constexpr int semicolon = 0x27;
constexpr int apostrophe = 0x28;
constexpr int grave = 0x29;
constexpr int leftShift = 0x2A;
constexpr int backslash = 0x2B;
constexpr int z = 0x2C;
constexpr int x = 0x2D;
constexpr int c = 0x2E;
constexpr int v = 0x2F;
constexpr int b = 0x30;
constexpr int n = 0x31;
constexpr int m = 0x32;
constexpr int comma = 0x33;
constexpr int period = 0x34;
constexpr int slash = 0x35;
constexpr int rightShift = 0x36;
constexpr int keypadMultiply = 0x37;
constexpr int leftAlt = 0x38;
constexpr int space = 0x39;
constexpr int capsLock = 0x3A;
constexpr int f1 = 0x3B;
constexpr int f2 = 0x3C;
constexpr int f3 = 0x3D;
constexpr int f4 = 0x3E;
constexpr int f5 = 0x3F;
constexpr int f6 = 0x40;
constexpr int f7 = 0x41;
constexpr int f8 = 0x42;
constexpr int f9 = 0x43;
constexpr int f10 = 0x44;
constexpr int numLock = 0x45;
constexpr int scrollLock = 0x46;
constexpr int keypad7 = 0x47;
constexpr int keypad8 = 0x48;
constexpr int keypad9 = 0x49;
constexpr int keypadMinus = 0x4A;
constexpr int keypad4 = 0x4B;
constexpr int keypad5 = 0x4C;
constexpr int keypad6 = 0x4D;
constexpr int keypadPlus = 0x4E;
constexpr int keypad1 = 0x4F;
constexpr int keypad2 = 0x50;
constexpr int keypad3 = 0x51;
constexpr int keypad0 = 0x52;
constexpr int keypadPeriod = 0x53;
constexpr int international = 0x56;  // the key beside left Shift on European keyboards
constexpr int f11 = 0x57;
constexpr int f12 = 0x58;
constexpr int keypadEnter = extended | 0x1C;
constexpr int rightCtrl = extended | 0x1D;
constexpr int keypadDivide = extended | 0x35;
constexpr int printScreen = extended | 0x37;
constexpr int rightAlt = extended | 0x38;
constexpr int home = extended | 0x47;
constexpr int up = extended | 0x48;
constexpr int pageUp = extended | 0x49;
constexpr int left = extended | 0x4B;
constexpr int right = extended | 0x4D;
constexpr int end = extended | 0x4F;
constexpr int down = extended | 0x50;
constexpr int pageDown = extended | 0x51;
constexpr int insert = extended | 0x52;
constexpr int del = extended | 0x53;
constexpr int leftWindows = extended | 0x5B;
constexpr int rightWindows = extended | 0x5C;
constexpr int menu = extended | 0x5D;
}  // namespace scanCode

// One key press as the keyboard reports it: its scan code and the shift, lock and modifier state
// at the moment of the press.
struct KeyPress {
  int scanCode = 0;
  std::uint8_t state = 0;
  friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

}  // namespace vexor
