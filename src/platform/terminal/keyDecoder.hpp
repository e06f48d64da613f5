#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frame/keys.hpp"

namespace vexor {

// One thing the terminal sent: a key, Ctrl+C, or a reply to one of the program's queries.
struct TerminalInput {
  enum class Kind : std::uint8_t {
    key,               // `key` was pressed
    interrupt,         // Ctrl+C
    deviceAttributes,  // the reply to the primary device-attributes query; `values` holds them
    cellSize,          // the size of a character cell in pixels: `values` holds height, width
    windowSize,        // the size of the text area in pixels: `values` holds height, width
    graphicsSize,      // the largest sixel picture the terminal shows: `values` holds width, height
  };
  Kind kind = Kind::key;
  KeyPress key;
  std::vector<int> values;
};

// Turns the bytes a terminal sends in raw mode into key presses and replies. An Esc byte starts
// an escape sequence as well as standing for the key itself; a lone Esc is told from a sequence
// by the time that passes with nothing after it. A terminal sends no state of Num Lock, Caps Lock
// or Shift with Esc, so a lone Esc is always a plain one.
class KeyDecoder {
 public:
  using Clock = std::chrono::steady_clock;
  // How long an Esc waits for the rest of a sequence before it counts as the key.
  static constexpr auto loneEscWait = std::chrono::milliseconds(100);
  // The same on a caller's line (telnet, a door): a client sends a key's whole sequence in one
  // write, which arrives in one piece, and even a serial line of 1200 bits a second brings the
  // next byte within 9 ms; so the wait can be short, and the Esc ends the show sooner.
  static constexpr auto callerLoneEscWait = std::chrono::milliseconds(30);

  explicit KeyDecoder(Clock::duration escWait = loneEscWait) : escWait_(escWait) {}

  // Takes bytes that arrived at `now`.
  void feed(const char* bytes, std::size_t count, Clock::time_point now);
  // Hands over what has been decoded, a lone Esc once its wait is over at `now`.
  std::vector<TerminalInput> take(Clock::time_point now);
  // Nothing more will come: a pending Esc is the key itself, and an unfinished sequence is dropped.
  void endOfInput();
  // When a pending Esc becomes a key press, if one is pending.
  std::optional<Clock::time_point> escDeadline() const;

 private:
  void byte(char c, Clock::time_point now);
  void plainByte(unsigned char c);
  void sequenceEnded(char final);
  void pushKey(int scanCode, std::uint8_t state);

  enum class State : std::uint8_t { ground, escape, csi, ss3, utf8 };
  Clock::duration escWait_;
  State state_ = State::ground;
  Clock::time_point escAt_{};
  std::string parameters_;
  int continuationBytes_ = 0;
  std::vector<TerminalInput> decoded_;
};

}  // namespace vexor
