/*
 * Wraps each refresh between two readings of the terminal's byte count and logs the difference
 * with the wall and show times.
 */
#include "timed/timedTerminal.hpp"

#include "platform/terminal/terminalPlatform.hpp"

namespace vexor {

namespace {

// Show ticks in whole microseconds, to the nearest.
std::uint64_t showMicroseconds(ShowTicks at) {
  // Numerator and divisor are doubled so that adding half a divisor needs no fraction.
  return (at * 2'000'000 + showTicksPerSecond) / (2 * showTicksPerSecond);
}

}  // namespace

TimedTerminal::TimedTerminal(TerminalPlatform& inner) : ForwardingPlatform(inner), terminal_(inner) {}

void TimedTerminal::noteStart() {
  // Only the first call sets the start; present relies on this before it dereferences started_.
  if (!started_) started_ = Clock::now();
}

void TimedTerminal::waitUntil(ShowTicks at) {
  noteStart();
  inner().waitUntil(at);
}

void TimedTerminal::present(const Screen& screen, ShowTicks at) {
  noteStart();
  const std::uint64_t before = terminal_.bytesSent();
  inner().present(screen, at);
  const std::uint64_t written = terminal_.bytesSent() - before;
  const Clock::time_point now = Clock::now();
  const auto wall = std::chrono::duration_cast<std::chrono::nanoseconds>(now - *started_).count();
  // Adding 500 rounds to the nearest microsecond: 1499 ns gives 1, 1500 gives 2.
  log_.addRefresh((static_cast<std::uint64_t>(wall) + 500) / 1000, showMicroseconds(at), written, now);
}

}  // namespace vexor
