#pragma once

#include <cstdint>

namespace vexor {

// How a run of the show ended.
enum class RunEnd : std::uint8_t {
  // The show ended itself: the exit sequence after Esc, which leaves the text listing, or the
  // mode check, which leaves the picture of a screen mode other than 13.
  finished,
  // Something outside the show asked for the end: the window's close, Ctrl+C or a signal, a lost
  // terminal, a recorder's stop or a failed output.
  requested,
  // A run-time error, whose message went to stderr.
  failed,
};

}  // namespace vexor
