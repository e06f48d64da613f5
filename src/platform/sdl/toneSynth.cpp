/*
 * Places queued tones on a sample stream and writes that stream buffer by buffer. Seconds become
 * sample positions in add. Then render settles where waiting tones start, in the order they were
 * added, writes the parts that fall in its buffer and moves position_ on by the buffer's length.
 */
#include "platform/sdl/toneSynth.hpp"

#include <algorithm>
#include <cmath>

#include "picture/toneRenderer.hpp"

namespace vexor {

void ToneSynth::add(double startSeconds, std::int64_t length, double frequencyHz) {
  Scheduled tone;
  tone.start = static_cast<std::int64_t>(std::llround(startSeconds * sampleRateHz_));
  tone.length = length;
  tone.frequencyHz = frequencyHz;
  if (tone.length > 0) tones_.push_back(tone);
}

void ToneSynth::render(std::int16_t* samples, std::size_t count) {
  std::fill(samples, samples + count, std::int16_t{0});
  const std::int64_t first = position_;
  const std::int64_t last = position_ + static_cast<std::int64_t>(count);
  const auto latestSamples = static_cast<std::int64_t>(latestSeconds * sampleRateHz_);
  std::int64_t previousEnd = playedEnd_;
  for (Scheduled& tone : tones_) {
    if (!tone.begun) {
      if (tone.start < first - latestSamples) {
        // Zero length marks a tone more than 4410 samples late (at 44100 Hz) for the erase below.
        tone.length = 0;
        continue;
      }
      // Asked for at 500 behind a tone ending at 800, it moves to 800; the new start is stored, so
      // waiting does not make it late.
      tone.start = std::max({tone.start, first, previousEnd});
    }
    const std::int64_t end = tone.start + tone.length;
    const std::int64_t from = std::max(tone.start, first);
    if (from < std::min(end, last)) {
      renderTone(tone.frequencyHz, tone.length, sampleRateHz_, from - tone.start, samples + (from - first),
                 static_cast<std::size_t>(last - from));
    }
    if (tone.start < last) tone.begun = true;
    previousEnd = end;
  }
  for (const Scheduled& tone : tones_) {
    if (tone.length > 0 && tone.start + tone.length <= last) playedEnd_ = tone.start + tone.length;
  }
  tones_.erase(std::remove_if(tones_.begin(), tones_.end(),
                              [&](const Scheduled& tone) { return tone.start + tone.length <= last; }),
               tones_.end());
  position_ = last;
}

}  // namespace vexor
