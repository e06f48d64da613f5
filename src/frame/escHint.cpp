/*
 * Turns a key-state byte into a sentence naming the locks to switch off, then the modifier keys to
 * let go. Scroll Lock and Insert add nothing, just as EscTrap::comparedState drops them.
 */
#include "frame/escHint.hpp"

#include <vector>

#include "frame/keys.hpp"

namespace vexor {
namespace {

// "A", "A and B", "A, B and C".
std::string listed(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

}  // namespace

std::string escHint(std::uint8_t state) {
  std::vector<std::string> locks;
  if (state & keyState::numLock) locks.emplace_back("Num Lock");
  if (state & keyState::capsLock) locks.emplace_back("Caps Lock");
  std::vector<std::string> held;
  if (state & (keyState::leftShift | keyState::rightShift)) held.emplace_back("Shift");
  if (state & keyState::ctrl) held.emplace_back("Ctrl");
  if (state & keyState::alt) held.emplace_back("Alt");
  if (locks.empty() && held.empty()) return {};
  std::string hint = "Esc needs ";
  if (!locks.empty()) hint += listed(locks) + " off";
  // Joins the two groups: Num Lock, Ctrl and Alt together give "Esc needs Num Lock off and Ctrl
  // and Alt released".
  if (!locks.empty() && !held.empty()) hint += " and ";
  if (!held.empty()) hint += listed(held) + " released";
  return hint;
}

}  // namespace vexor
