#pragma once

#include <chrono>
#include <optional>

#include "timed/forwardingPlatform.hpp"
#include "timed/refreshLog.hpp"

namespace vexor {

class TerminalPlatform;

// The terminal's platform watched from outside for bench/terminal.sh and bench/telnetCallers.py,
// which read one line on stderr for every refresh: "terminal-refresh", the wall seconds since the
// show's clock started (its first wait or refresh), the show seconds, and the bytes the refresh
// handed to the output (the platform's own count of what its output took). The lines are written
// a tenth of a second at a time, and the rest when the run ends.
class TimedTerminal : public ForwardingPlatform {
 public:
  explicit TimedTerminal(TerminalPlatform& inner);

  void waitUntil(ShowTicks at) override;
  void present(const Screen& screen, ShowTicks at) override;
  // Writes the lines not yet written; the run's end calls it, before the terminal is given back.
  void flushLog() { log_.flush(); }

 private:
  using Clock = RefreshLog::Clock;

  void noteStart();

  TerminalPlatform& terminal_;
  RefreshLog log_;
  std::optional<Clock::time_point> started_;
};

}  // namespace vexor
