#pragma once

#include <algorithm>
#include <cmath>

#include "frame/number.hpp"

namespace vexor {

// The page's show clock. Show time moves on with the page's animation frames, by the wall time
// between two frames but never by more than a bounded step: a hidden tab, whose frames stop, or a
// machine too slow to keep up makes the show wait instead of piling up show time to catch up on.
class FramePacer {
 public:
  // The most show time one animation frame may add: a tenth of a second, seven refreshes.
  static constexpr double maxStepSeconds = 0.1;

  // An animation frame has come; `milliseconds` is its time stamp on the page's clock. The first
  // frame starts the clock at show time 0.
  void frame(double milliseconds) {
    if (started_) {
      const double elapsedSeconds = (milliseconds - lastFrameMilliseconds_) / 1000.0;
      seconds_ += std::clamp(elapsedSeconds, 0.0, maxStepSeconds);
    }
    started_ = true;
    lastFrameMilliseconds_ = milliseconds;
  }

  // The show time the picture may have reached at the latest frame.
  ShowTicks allowedTicks() const {
    return static_cast<ShowTicks>(std::floor(seconds_ * static_cast<double>(showTicksPerSecond)));
  }
  double allowedSeconds() const { return seconds_; }

 private:
  bool started_ = false;
  double lastFrameMilliseconds_ = 0;
  double seconds_ = 0;
};

}  // namespace vexor
