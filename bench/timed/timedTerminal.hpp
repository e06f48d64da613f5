#pragma once

#include <chrono>
#include <optional>

#include "timed/forwardingPlatform.hpp"
#include "timed/outputBytes.hpp"

namespace vexor {

// The terminal's platform watched from outside for bench/terminal.sh and bench/telnetCallers.py,
// which read one line on stderr for every refresh: "terminal-refresh", the wall seconds since the
// show's clock started (its first wait or refresh), the show seconds, and the bytes the refresh
// handed to the output (stdout, where the show goes in every benchmark).
class TimedTerminal : public ForwardingPlatform {
 public:
  explicit TimedTerminal(Platform& inner, int outputDescriptor);

  void waitUntil(ShowTicks at) override;
  void present(const Screen& screen, ShowTicks at) override;

 private:
  using Clock = std::chrono::steady_clock;

  void noteStart();

  OutputBytes output_;
  std::optional<Clock::time_point> started_;
};

}  // namespace vexor
