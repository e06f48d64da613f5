#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "capture/capture.hpp"
#include "picture/toneRenderer.hpp"
#include "platform/headless/headlessPlatform.hpp"
#include "platform/sdl/speaker.hpp"
#include "platform/sdl/toneSynth.hpp"
#include "show/program.hpp"

namespace vexor {
namespace {

namespace fs = std::filesystem;

// The samples of a mono 16-bit WAV file as vexor-capture writes it: a 44-byte header, then the
// data.
std::vector<std::int16_t> wavSamples(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  std::vector<std::int16_t> samples;
  for (std::size_t at = 44; at + 1 < bytes.size(); at += 2) {
    samples.push_back(static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                                static_cast<std::uint8_t>(bytes[at + 1]) << 8));
  }
  return samples;
}

// The first rebound of the run on the clock at 10:00 (pass 58) as `vexor-capture --wav` records
// it and as the desktop's speaker plays it, 10 ms into its stream: the same samples, with
// silence on either side.
TEST(SpeakerSamples, TheDesktopPlaysAClickAsTheWavRecordsIt) {
  const fs::path folder = fs::path(VEXOR_SDL_TEST_OUTPUT_DIR) / "speakerSamples";
  fs::create_directories(folder);
  const std::string wav = (folder / "click.wav").string();
  std::ostringstream out, err;
  ASSERT_EQ(runCapture({"--quiet", "--clock", "36000", "--until", "pass:70", "--wav", wav}, out, err), 0)
      << err.str();
  const std::vector<std::int16_t> recording = wavSamples(wav);

  HeadlessPlatform reference(36000);
  reference.endRunAt(When::atPass(70));
  run(reference);
  ASSERT_EQ(reference.tones().size(), 1u);
  const Tone& click = reference.tones().front();

  constexpr int rate = Speaker::sampleRateHz;
  const auto start = static_cast<std::size_t>(sampleAtOrAfter(click.start, rate));
  const auto length = static_cast<std::size_t>(toneLength(click, rate));
  ASSERT_GT(length, 200u);
  ASSERT_LT(length, 441u);
  ASSERT_LE(start + length + 1, recording.size());
  const std::vector<std::int16_t> recorded(
      recording.begin() + static_cast<std::ptrdiff_t>(start) - 1,
      recording.begin() + static_cast<std::ptrdiff_t>(start + length) + 1);

  // The speaker hands each tone to its synth with its length, at a moment of its own stream.
  ToneSynth synth(rate);
  synth.add(0.01, toneLength(click, rate), click.frequencyHz);
  std::vector<std::int16_t> stream(441 * 3);
  for (std::size_t at = 0; at < stream.size(); at += 441)
    synth.render(stream.data() + at, 441);
  const std::vector<std::int16_t> played(stream.begin() + 440,
                                         stream.begin() + 441 + static_cast<std::ptrdiff_t>(length) + 1);

  EXPECT_EQ(played, recorded);
  EXPECT_EQ(recorded.front(), 0) << "silence before the click";
  EXPECT_EQ(recorded.back(), 0) << "silence after the click";
  int peak = 0;
  for (const std::int16_t sample : recorded)
    peak = std::max(peak, static_cast<int>(sample));
  EXPECT_EQ(peak, ToneShape::level);
}

}  // namespace
}  // namespace vexor
