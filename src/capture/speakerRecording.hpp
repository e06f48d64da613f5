#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/result.hpp"
#include "frame/toneQueue.hpp"

namespace vexor {

constexpr int wavSampleRateHz = 44100;

// The number of samples that cover a run of `endTicks` of show time.
std::uint64_t sampleCountFor(ShowTicks endTicks);

// Writes the speaker over the run as a mono 16-bit PCM WAV file at 44.1 kHz, whole or not at all:
// the tones as the core renders them for every speaker, at their show times.
Status writeWav(const std::string& path, const std::vector<Tone>& tones, ShowTicks endTicks);

// One CSV line per tone under the header pass,step,show_seconds,frequency_hz,duration_ticks;
// show_seconds is when the speaker starts the tone.
std::string toneTable(const std::vector<Tone>& tones);

}  // namespace vexor
