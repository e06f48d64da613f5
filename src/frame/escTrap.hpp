#pragma once

#include <cstdint>

#include "frame/keys.hpp"

namespace vexor {

// The trap on one key: off, armed, fired (a press recorded) or held (its handler running).
class EscTrap {
 public:
  enum class State : std::uint8_t { off, armed, fired, held };

  void define(std::uint8_t flags, int code) {
    flags_ = flags;
    code_ = code;
  }
  void enable() {
    if (state_ == State::off) state_ = State::armed;
  }

  // The keyboard side: records a matching press and reports whether it was consumed.
  bool press(const KeyPress& key) {
    if (state_ != State::armed || !matches(key)) return false;
    state_ = State::fired;
    return true;
  }

  // Takes a recorded press; from then on the trap stays held for the rest of the run.
  bool take() {
    if (state_ != State::fired) return false;
    state_ = State::held;
    return true;
  }

  State state() const { return state_; }

  // The state byte the trap compares: either Shift sets both Shift bits, and Scroll Lock and
  // Insert are left out.
  static std::uint8_t comparedState(std::uint8_t state) {
    std::uint8_t compared = state & ~(keyState::scrollLock | keyState::insert);
    if (compared & (keyState::leftShift | keyState::rightShift)) {
      compared |= keyState::leftShift | keyState::rightShift;
    }
    return compared;
  }

 private:
  bool matches(const KeyPress& key) const {
    return key.scanCode == code_ && comparedState(key.state) == flags_;
  }

  State state_ = State::off;
  std::uint8_t flags_ = 0;
  int code_ = -1;
};

}  // namespace vexor
