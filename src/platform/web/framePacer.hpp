#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "frame/number.hpp"

namespace vexor {

// The page's show clock. Show time moves on with the page's animation frames, by the wall time
// between two frames but never by more than a bounded step: a hidden tab, whose frames stop, or a
// machine too slow to keep up makes the show wait instead of piling up show time to catch up on.
class FramePacer {
 public:
  // The most show time one animation frame may add: a tenth of a second, seven refreshes.
  static constexpr std::int64_t maxStepMicroseconds = 100'000;

  // An animation frame has come; `milliseconds` is its time stamp on the page's clock. The first
  // frame starts the clock at show time 0.
  void frame(double milliseconds) {
    // Whole microseconds, so that the sum of the steps is exact however many frames there are.
    const auto stamp = static_cast<std::int64_t>(std::llround(milliseconds * 1000.0));
    if (started_) microseconds_ += std::clamp<std::int64_t>(stamp - lastStamp_, 0, maxStepMicroseconds);
    started_ = true;
    lastStamp_ = stamp;
  }

  // The show time the picture may have reached at the latest frame.
  ShowTicks allowedTicks() const {
    return static_cast<ShowTicks>(microseconds_) * showTicksPerSecond / 1'000'000;
  }
  double allowedSeconds() const { return static_cast<double>(microseconds_) / 1e6; }

 private:
  bool started_ = false;
  std::int64_t lastStamp_ = 0;
  std::int64_t microseconds_ = 0;
};

}  // namespace vexor
