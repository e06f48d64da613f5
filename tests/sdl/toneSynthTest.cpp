#include <cmath>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "picture/toneRenderer.hpp"
#include "platform/sdl/toneSynth.hpp"

namespace vexor {
namespace {

constexpr int rate = 44100;
constexpr std::int64_t reboundSamples = 242;  // the rebound tone: 0.1 clock tick, 1/182 s

std::vector<std::int16_t> renderAll(ToneSynth& synth, std::size_t count, std::size_t chunk) {
  std::vector<std::int16_t> samples(count);
  for (std::size_t at = 0; at < count; at += chunk)
    synth.render(samples.data() + at, std::min(chunk, count - at));
  return samples;
}

// The nonzero runs of a stream: where each starts and how long it lasts.
std::vector<std::pair<std::size_t, std::size_t>> runsOf(const std::vector<std::int16_t>& samples) {
  std::vector<std::pair<std::size_t, std::size_t>> runs;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (samples[i] == 0) continue;
    const std::size_t start = i;
    while (i < samples.size() && samples[i] != 0)
      ++i;
    runs.emplace_back(start, i - start);
  }
  return runs;
}

int signChanges(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t length) {
  int changes = 0;
  for (std::size_t i = from + 1; i < from + length; ++i)
    changes += (samples[i] > 0) != (samples[i - 1] > 0);
  return changes;
}

TEST(ToneSynth, PlaysTheReboundToneAsAnEightHundredHertzSquareWaveAtItsTime) {
  ToneSynth synth(rate);
  synth.add(0.01, reboundSamples, 800);
  const std::vector<std::int16_t> samples = renderAll(synth, 2048, 441);
  const auto runs = runsOf(samples);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].first, 441u);
  EXPECT_EQ(runs[0].second, 242u);  // 1/182 s at 44.1 kHz
  // 242 samples of 800 Hz hold 4.39 cycles: 8 changes of sign, one every 27.6 samples.
  EXPECT_EQ(signChanges(samples, runs[0].first, runs[0].second), 8);
  EXPECT_GT(samples[441 + 5], 0);  // it starts on the rising half
  int peak = 0;
  for (std::int16_t sample : samples)
    peak = std::max(peak, std::abs(static_cast<int>(sample)));
  EXPECT_EQ(peak, ToneShape::level);
  EXPECT_EQ(synth.pendingTones(), 0u);
}

TEST(ToneSynth, FadesInAndOutWithoutAClick) {
  ToneSynth synth(rate);
  synth.add(0, reboundSamples, 800);
  const std::vector<std::int16_t> samples = renderAll(synth, 400, 400);
  const int ramp = static_cast<int>(ToneShape::rampSeconds * rate);
  ASSERT_GT(ramp, 4);
  // Level rises sample by sample to full over the ramp, and falls the same way at the end.
  for (int i = 1; i < ramp; ++i)
    EXPECT_GT(std::abs(samples[i]), std::abs(samples[i - 1])) << i;
  EXPECT_LT(std::abs(samples[0]), ToneShape::level / 16);
  EXPECT_LT(std::abs(samples[241]), ToneShape::level / 16);
  EXPECT_EQ(samples[242], 0);
}

TEST(ToneSynth, SoundsTheSameWhateverTheBufferSize) {
  std::vector<std::vector<std::int16_t>> streams;
  for (std::size_t chunk : {4096, 441, 37, 1}) {
    ToneSynth synth(rate);
    synth.add(0.002, reboundSamples, 800);
    synth.add(0.03, 882, 1000);
    streams.push_back(renderAll(synth, 4096, chunk));
  }
  for (std::size_t i = 1; i < streams.size(); ++i)
    EXPECT_EQ(streams[i], streams[0]) << "stream " << i;
}

TEST(ToneSynth, AToneAskedForBeforeTheLastEndsFollowsIt) {
  ToneSynth synth(rate);
  synth.add(0.0, 221, 800);
  synth.add(0.001, 221, 800);  // overlaps the first: it waits for it
  const std::vector<std::int16_t> samples = renderAll(synth, 1024, 256);
  const auto runs = runsOf(samples);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].second, 2 * 221u);
  // The second tone fades in on its own where the first ended.
  EXPECT_LT(std::abs(samples[221]), ToneShape::level / 16);
}

TEST(ToneSynth, ALateToneStartsAtOnceWholeAndOneFarTooLateIsDropped) {
  ToneSynth synth(rate);
  std::vector<std::int16_t> silence(441);
  synth.render(silence.data(), silence.size());                    // 10 ms have passed
  synth.add(0.005, 441, 800);                                      // due 5 ms ago
  synth.add(0.010 - ToneSynth::latestSeconds - 0.001, 8820, 800);  // due longer ago than sounds right
  const std::vector<std::int16_t> samples = renderAll(synth, 2048, 512);
  const auto runs = runsOf(samples);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].first, 0u);
  EXPECT_EQ(runs[0].second, 441u);
  EXPECT_LT(std::abs(samples[0]), ToneShape::level / 16);
  EXPECT_EQ(synth.pendingTones(), 0u);
}

}  // namespace
}  // namespace vexor
