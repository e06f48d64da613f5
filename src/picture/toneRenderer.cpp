/*
 * Computes square-wave tones as 16-bit samples for any stretch of a stream. Each sample depends
 * only on its place within its tone, so a stream rendered in pieces matches one rendered whole.
 * renderTones clears the buffer, finds the tones that overlap it and has renderTone fill in each
 * one's share.
 */
#include "picture/toneRenderer.hpp"

#include <algorithm>
#include <cmath>

namespace vexor {
namespace {

std::int16_t toneSample(double frequencyHz, std::int64_t length, int rateHz, std::int64_t at) {
  // The wave is sampled at the middle of each sample's interval, so the first sample already
  // lies on the rising half.
  const double middle = static_cast<double>(at) + 0.5;
  const double cycles = middle * frequencyHz / rateHz;
  const double high = cycles - std::floor(cycles) < 0.5 ? 1.0 : -1.0;
  const double rampSamples = ToneShape::rampSeconds * rateHz;
  const double toEnd = static_cast<double>(length) - middle;
  // The smallest factor wins, so a tone too short for both ramps peaks lower instead of jumping.
  // At 50000 Hz a ramp is 20 samples, and the first sample gets 0.5 / 20 of the level, which is
  // 200.
  const double envelope = std::min({1.0, middle / rampSamples, toEnd / rampSamples});
  return static_cast<std::int16_t>(std::lround(high * envelope * ToneShape::level));
}

}  // namespace

std::uint64_t sampleAtOrAfter(ShowTicks ticks, int rateHz) {
  return (ticks * static_cast<ShowTicks>(rateHz) + showTicksPerSecond - 1) / showTicksPerSecond;
}

std::int64_t toneLength(const Tone& tone, int rateHz) {
  // Subtracting two rounded positions, not rounding the duration, lets a tone that starts where
  // another ends follow it without gap or overlap.
  return static_cast<std::int64_t>(sampleAtOrAfter(tone.end, rateHz) - sampleAtOrAfter(tone.start, rateHz));
}

void renderTone(double frequencyHz, std::int64_t length, int rateHz, std::int64_t from, std::int16_t* out,
                std::size_t count) {
  const std::int64_t to = std::min(from + static_cast<std::int64_t>(count), length);
  // out[0] stands for sample `from`; places before the tone's start or past its end are left
  // untouched.
  for (std::int64_t at = std::max<std::int64_t>(from, 0); at < to; ++at)
    out[at - from] = toneSample(frequencyHz, length, rateHz, at);
}

void renderTones(const std::vector<Tone>& tones, int rateHz, std::uint64_t first, std::int16_t* out,
                 std::size_t count, std::size_t fromTone) {
  std::fill(out, out + count, std::int16_t{0});
  const std::uint64_t last = first + count;
  for (std::size_t t = fromTone; t < tones.size(); ++t) {
    const Tone& tone = tones[t];
    const std::uint64_t start = sampleAtOrAfter(tone.start, rateHz);
    const std::int64_t length = toneLength(tone, rateHz);
    // A tone that ends exactly at `first` has no sample here. Passing over a tone without leaving
    // the loop means the list need not be sorted.
    if (start >= last || start + static_cast<std::uint64_t>(length) <= first) continue;
    const auto from = static_cast<std::int64_t>(std::max(start, first) - start);
    // With first = 100 and a tone starting at 130, from is 0 and writing begins at out + 30 with
    // count - 30 places left.
    renderTone(tone.frequencyHz, length, rateHz, from,
               out + (start + static_cast<std::uint64_t>(from) - first),
               count - static_cast<std::size_t>(start + static_cast<std::uint64_t>(from) - first));
  }
}

}  // namespace vexor
