#include "platform/sdl/toneSynth.hpp"

#include <algorithm>
#include <cmath>

namespace vexor {

void ToneSynth::add(double startSeconds, double durationSeconds, double frequencyHz) {
  const auto start = static_cast<std::int64_t>(std::llround(startSeconds * sampleRateHz_));
  const auto length = static_cast<std::int64_t>(std::llround(durationSeconds * sampleRateHz_));
  if (length <= 0 || start + length <= position_) return;
  Scheduled tone;
  tone.start = std::max(start, lastEnd_);
  tone.end = tone.start + length;
  tone.frequencyHz = frequencyHz;
  lastEnd_ = tone.end;
  tones_.push_back(tone);
}

std::int16_t ToneSynth::sampleOf(const Scheduled& tone, std::int64_t at) const {
  const double offset = static_cast<double>(at - tone.start);
  // The wave is sampled at the middle of each sample's interval, so a half-cycle of n samples
  // is always n samples long and the first sample already lies on the rising half.
  const double cycles = (offset + 0.5) * tone.frequencyHz / sampleRateHz_;
  const double level = cycles - std::floor(cycles) < 0.5 ? 1.0 : -1.0;
  const double rampSamples = rampSeconds * sampleRateHz_;
  const double fromStart = offset + 0.5;
  const double toEnd = static_cast<double>(tone.end - at) - 0.5;
  const double envelope = std::min({1.0, fromStart / rampSamples, toEnd / rampSamples});
  return static_cast<std::int16_t>(std::lround(level * envelope * amplitude));
}

void ToneSynth::render(std::int16_t* samples, std::size_t count) {
  std::fill(samples, samples + count, std::int16_t{0});
  const std::int64_t first = position_;
  const std::int64_t last = position_ + static_cast<std::int64_t>(count);
  for (Scheduled& tone : tones_) {
    // A tone whose start has passed unheard begins now, fading in like any other.
    if (!tone.begun && tone.start < first) tone.start = first;
    const std::int64_t from = std::max(tone.start, first);
    const std::int64_t to = std::min(tone.end, last);
    if (from < to) tone.begun = true;
    for (std::int64_t at = from; at < to; ++at)
      samples[at - first] = sampleOf(tone, at);
  }
  tones_.erase(
      std::remove_if(tones_.begin(), tones_.end(), [&](const Scheduled& tone) { return tone.end <= last; }),
      tones_.end());
  position_ = last;
}

}  // namespace vexor
