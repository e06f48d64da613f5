#pragma once

#include <chrono>

#include "frame/number.hpp"

namespace vexor {

// Show time on the wall clock: show time 0 is the moment the show first asks for the clock, and
// show time t falls t / 35000 s later. The steady clock is used, so a change of the system time
// does not move the show.
class ShowClock {
 public:
  using Clock = std::chrono::steady_clock;

  void startIfNeeded() {
    if (!started_) {
      start_ = Clock::now();
      started_ = true;
    }
  }

  // The show was held for `paused` of wall-clock time: every show time from now on falls that much
  // later, so the show goes on where it stopped.
  void delay(Clock::duration paused) { start_ += paused; }

  Clock::time_point wallTimeOf(ShowTicks ticks) const {
    constexpr ShowTicks nanosecondsPerSecond = 1'000'000'000;
    const auto whole = std::chrono::seconds(ticks / showTicksPerSecond);
    const auto part =
        std::chrono::nanoseconds(ticks % showTicksPerSecond * nanosecondsPerSecond / showTicksPerSecond);
    return start_ + std::chrono::duration_cast<Clock::duration>(whole + part);
  }

 private:
  Clock::time_point start_{};
  bool started_ = false;
};

}  // namespace vexor
