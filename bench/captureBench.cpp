#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "capture/capture.hpp"
#include "capture/gifPlanner.hpp"
#include "capture/gifWriter.hpp"

namespace vexor {
namespace {

std::string benchFile(const char* name) {
  return (std::filesystem::temp_directory_path() / name).string();
}

// A 320 x 200 picture of bars with a 23 x 23 block at a place of its own: one animation frame
// whose change from the frame before is the size of the ball.
IndexedImage ballFrame(int position) {
  IndexedImage image;
  image.width = 320;
  image.height = 200;
  image.pixels.resize(320 * 200);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x)
      image.pixels[static_cast<std::size_t>(y * 320 + x)] = static_cast<std::uint8_t>(16 + y % 16);
  }
  for (int y = 0; y < 23; ++y) {
    for (int x = 0; x < 23; ++x)
      image.pixels[static_cast<std::size_t>((50 + y) * 320 + 40 + position + x)] = 40;
  }
  for (std::size_t i = 0; i < 256; ++i)
    image.palette[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), 128};
  return image;
}

// Writes the two frames by turns into a GIF at the scale the benchmark's argument gives.
void writeFramesByTurns(benchmark::State& state, const std::vector<IndexedImage>& frames) {
  GifPlanner planner;
  for (const IndexedImage& frame : frames)
    planner.frame(frame);
  auto gif = GifWriter::open(benchFile("vexor-bench.gif"), planner.plan(static_cast<int>(state.range(0))));
  if (!gif) return state.SkipWithError(gif.error().message.c_str());
  std::size_t next = 0;
  for (auto _ : state) {
    if (const Status added = (*gif)->addFrame(frames[next]); !added.ok()) {
      return state.SkipWithError(added.error().message.c_str());
    }
    next ^= 1;
  }
}

// One GIF frame of the animation: the change found, its rectangle encoded and written.
void BM_GifFrameOfTheBall(benchmark::State& state) {
  writeFramesByTurns(state, {ballFrame(0), ballFrame(1)});
}
BENCHMARK(BM_GifFrameOfTheBall)->Arg(1)->Arg(2);

// Every frame changed all over, as in the fade: the whole screen encoded.
void BM_GifFrameOfTheWholeScreen(benchmark::State& state) {
  std::vector<IndexedImage> frames = {ballFrame(0), ballFrame(0)};
  for (Rgb8& colour : frames[1].palette)
    colour.red = static_cast<std::uint8_t>(colour.red ^ 1);
  writeFramesByTurns(state, frames);
}
BENCHMARK(BM_GifFrameOfTheWholeScreen)->Arg(1)->Arg(2);

// The whole tool on two seconds of show: planning run, show run, GIF, WAV and tone table.
void BM_RecordTwoSecondsOfShow(benchmark::State& state) {
  const std::vector<std::string> arguments = {"--clock",
                                              "36000",
                                              "--until",
                                              "time:2",
                                              "--quiet",
                                              "--gif",
                                              benchFile("vexor-bench-run.gif"),
                                              "--wav",
                                              benchFile("vexor-bench-run.wav"),
                                              "--tones",
                                              benchFile("vexor-bench-run.csv")};
  for (auto _ : state) {
    std::ostringstream out, err;
    benchmark::DoNotOptimize(runCapture(arguments, out, err));
  }
}
BENCHMARK(BM_RecordTwoSecondsOfShow)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vexor
