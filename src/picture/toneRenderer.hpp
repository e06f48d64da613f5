#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "frame/number.hpp"
#include "frame/toneQueue.hpp"

namespace vexor {

// The speaker's sound as 16-bit samples, the one rule of every output that sounds it (the
// desktop's speaker, the page's Web Audio and the recorded WAV): each tone a square wave at its
// frequency that starts on its rising half, at one level, faded in and out over 0.4 ms so that
// its ends do not pop; silence between tones.
struct ToneShape {
  // A quarter of full scale: loud enough to hear and far from clipping.
  static constexpr std::int16_t level = 8000;
  // Long enough that a tone's ends do not click, far shorter than the shortest tone (5.5 ms).
  static constexpr double rampSeconds = 0.0004;
};

// The first sample at or after show time `ticks` of a stream at `rateHz` whose sample 0 falls at
// show time 0.
std::uint64_t sampleAtOrAfter(ShowTicks ticks, int rateHz);

// The number of samples at `rateHz` that the tone lasts: those whose moments fall between its
// start and its end in a stream that starts at show time 0. A speaker that places the tone
// elsewhere in its own stream sounds the same samples.
std::int64_t toneLength(const Tone& tone, int rateHz);

// Writes samples [from, from + count) of one tone `length` samples long at `rateHz`; sample 0 is
// its first.
void renderTone(double frequencyHz, std::int64_t length, int rateHz, std::int64_t from, std::int16_t* out,
                std::size_t count);

// The speaker over a run as samples at `rateHz`, from sample `first` of a stream that starts at
// show time 0: each tone from the first sample at or after its start, for its length. The tones
// before `fromTone` are known to have ended before sample `first` (a stream rendered piece by
// piece passes them over).
void renderTones(const std::vector<Tone>& tones, int rateHz, std::uint64_t first, std::int16_t* out,
                 std::size_t count, std::size_t fromTone = 0);

}  // namespace vexor
