#include "platform/sdl/toneSynth.hpp"

#include <algorithm>
#include <cmath>

namespace vexor {

void ToneSynth::add(double startSeconds, double durationSeconds, double frequencyHz) {
  Scheduled tone;
  tone.start = static_cast<std::int64_t>(std::llround(startSeconds * sampleRateHz_));
  tone.length = static_cast<std::int64_t>(std::llround(durationSeconds * sampleRateHz_));
  tone.frequencyHz = frequencyHz;
  if (tone.length > 0) tones_.push_back(tone);
}

std::int16_t ToneSynth::sampleOf(const Scheduled& tone, std::int64_t at) const {
  const double offset = static_cast<double>(at - tone.start);
  // The wave is sampled at the middle of each sample's interval, so the first sample already
  // lies on the rising half.
  const double cycles = (offset + 0.5) * tone.frequencyHz / sampleRateHz_;
  const double level = cycles - std::floor(cycles) < 0.5 ? 1.0 : -1.0;
  const double rampSamples = rampSeconds * sampleRateHz_;
  const double fromStart = offset + 0.5;
  const double toEnd = static_cast<double>(tone.length) - offset - 0.5;
  const double envelope = std::min({1.0, fromStart / rampSamples, toEnd / rampSamples});
  return static_cast<std::int16_t>(std::lround(level * envelope * amplitude));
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
        tone.length = 0;
        continue;
      }
      tone.start = std::max({tone.start, first, previousEnd});
    }
    const std::int64_t end = tone.start + tone.length;
    for (std::int64_t at = std::max(tone.start, first); at < std::min(end, last); ++at)
      samples[at - first] = sampleOf(tone, at);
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
