#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vexor {

// The show's tones on a stream of 16-bit mono samples, in the stream's own time, each sounded as
// the core's tone renderer makes it (picture/toneRenderer.hpp). Tones play whole and one after
// another: one that would start
// before the last one has ended waits for it, one that comes a little late starts at once, and
// one that comes far too late (after a stall of the whole program) is dropped rather than
// sounded long after its moment.
class ToneSynth {
 public:
  static constexpr double latestSeconds = 0.1;

  explicit ToneSynth(int sampleRateHz) : sampleRateHz_(sampleRateHz) {}

  // Queues a tone `length` samples long that starts `startSeconds` after the stream's first sample.
  void add(double startSeconds, std::int64_t length, double frequencyHz);
  // Writes the next `count` samples of the stream.
  void render(std::int16_t* samples, std::size_t count);

  // Samples written so far.
  std::int64_t position() const { return position_; }
  std::size_t pendingTones() const { return tones_.size(); }

 private:
  struct Scheduled {
    std::int64_t start = 0;  // first sample
    std::int64_t length = 0;
    double frequencyHz = 0;
    bool begun = false;  // some of it has been written
  };
  int sampleRateHz_;
  std::int64_t position_ = 0;
  std::int64_t playedEnd_ = 0;  // where the last tone written to the end stopped
  std::vector<Scheduled> tones_;
};

}  // namespace vexor
