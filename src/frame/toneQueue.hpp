#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>

#include "frame/number.hpp"

namespace vexor {

// One tone as the speaker is asked to sound it, with the moment of the call for recorders.
struct Tone {
  double frequencyHz = 0;
  double durationTicks = 0;  // clock ticks of 1/18.2 s, as the call gave it
  ShowTicks start = 0;       // show time at which the speaker starts it
  ShowTicks end = 0;
  std::uint64_t step = 0;  // the poll count at the call
  std::uint64_t pass = 0;  // the main loop's pass at the call, 0 before the loop
};

// The speaker's queue in show time: tones sound one after another, in the background.
class ToneQueue {
 public:
  static constexpr double clockTicksPerSecond = 18.2;

  // The number of tones queued or sounding at show time `now`.
  std::size_t pendingAt(ShowTicks now) {
    while (!tones_.empty() && tones_.front().end <= now)
      tones_.pop_front();
    return tones_.size();
  }
  // When the earliest pending tone ends.
  ShowTicks firstEnd() const { return tones_.empty() ? 0 : tones_.front().end; }

  // Queues a tone behind those still pending and returns it with its start and end filled in.
  Tone queue(Tone tone, ShowTicks now) {
    tone.start = tones_.empty() ? now : std::max(now, tones_.back().end);
    const double seconds = tone.durationTicks / clockTicksPerSecond;
    tone.end = tone.start + static_cast<ShowTicks>(std::ceil(seconds * showTicksPerSecond));
    tones_.push_back(tone);
    return tone;
  }

 private:
  std::deque<Tone> tones_;
};

}  // namespace vexor
