#include "capture/keyNames.hpp"

#include <array>
#include <cctype>

namespace vexor {
namespace {

struct NamedKey {
  std::string_view name;
  int scanCode;
};

// Keys with a name of their own; letters, digits and function keys are worked out below. The
// arrows and editing keys share their codes with the numeric keypad, as set 1 reports them
// after the extended-key prefix.
constexpr std::array<NamedKey, 20> namedKeys = {{
    {"esc", 1},     {"minus", 12},  {"equals", 13}, {"backspace", 14}, {"tab", 15},
    {"enter", 28},  {"space", 57},  {"home", 71},   {"up", 72},        {"pageup", 73},
    {"left", 75},   {"right", 77},  {"end", 79},    {"down", 80},      {"pagedown", 81},
    {"insert", 82}, {"delete", 83}, {"comma", 51},  {"period", 52},    {"slash", 53},
}};

// The letters in the order of the keyboard's rows, each row's first scan code beside it.
constexpr std::string_view letterRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
constexpr int letterRowStart[] = {16, 30, 44};

std::optional<int> letterCode(char letter) {
  for (std::size_t row = 0; row < 3; ++row) {
    const std::size_t at = letterRows[row].find(letter);
    if (at != std::string_view::npos) return letterRowStart[row] + static_cast<int>(at);
  }
  return std::nullopt;
}

std::optional<int> functionKeyCode(std::string_view number) {
  if (number.empty() || number.size() > 2 || number[0] == '0') return std::nullopt;
  int n = 0;
  for (const char digit : number) {
    if (!std::isdigit(static_cast<unsigned char>(digit))) return std::nullopt;
    n = n * 10 + (digit - '0');
  }
  if (n >= 1 && n <= 10) return 58 + n;
  if (n == 11 || n == 12) return 76 + n;
  return std::nullopt;
}

}  // namespace

std::optional<int> scanCodeOfKey(std::string_view name) {
  std::string lower(name);
  for (char& c : lower)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower.empty()) return std::nullopt;
  if (lower.size() == 1) {
    const char c = lower[0];
    if (c >= '1' && c <= '9') return 2 + (c - '1');
    if (c == '0') return 11;
    return letterCode(c);
  }
  if (lower[0] == 'f') {
    if (const auto code = functionKeyCode(std::string_view(lower).substr(1))) return code;
  }
  for (const NamedKey& key : namedKeys) {
    if (key.name == lower) return key.scanCode;
  }
  return std::nullopt;
}

std::string knownKeyNames() {
  std::string names = "a-z, 0-9, f1-f12";
  for (const NamedKey& key : namedKeys) {
    names += ", ";
    names += key.name;
  }
  return names;
}

}  // namespace vexor
