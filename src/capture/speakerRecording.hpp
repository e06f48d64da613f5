#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "capture/result.hpp"
#include "frame/toneQueue.hpp"

namespace vexor {

constexpr int wavSampleRateHz = 44100;
// The square wave's level: a quarter of full scale, loud enough to hear and far from clipping.
constexpr std::int16_t speakerLevel = 8192;

// The number of samples that cover a run of `endTicks` of show time.
std::uint64_t sampleCountFor(ShowTicks endTicks);

// The speaker over the run from show time 0 to `endTicks` as 16-bit samples at 44.1 kHz: each
// tone a square wave starting on its high half at its start, silence between tones.
void speakerSamples(const std::vector<Tone>& tones, ShowTicks endTicks, std::uint64_t firstSample,
                    std::vector<std::int16_t>& samples);

// Writes the speaker over the run as a mono 16-bit PCM WAV file, whole or not at all.
Status writeWav(const std::string& path, const std::vector<Tone>& tones, ShowTicks endTicks);

// One CSV line per tone under the header pass,step,show_seconds,frequency_hz,duration_ticks;
// show_seconds is when the speaker starts the tone.
std::string toneTable(const std::vector<Tone>& tones);

}  // namespace vexor
