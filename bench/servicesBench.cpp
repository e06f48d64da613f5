#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "frame/screenServices.hpp"
#include "platform/headless/headlessPlatform.hpp"

namespace vexor {
namespace {

// A service layer in the 320 x 200 mode with the backdrop's kind of picture on it.
struct Bench {
  Bench() : services(platform, platform, {}) {
    services.setScreenMode(13);
    for (int y = 1; y < 200; ++y)
      services.drawLine(1, static_cast<Number>(y), 320, static_cast<Number>(y), 20);
  }
  HeadlessPlatform platform;
  ScreenServices services;
};

// The raw memory work a service implies: a copy of the same number of bytes.
void BM_Memcpy(benchmark::State& state) {
  const auto bytes = static_cast<std::size_t>(state.range(0));
  std::vector<unsigned char> from(bytes, 1), to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_Memcpy)->Arg(23 * 23)->Arg(15 * 53)->Arg(138 * 19)->Arg(304 * 20)->Arg(320)->Arg(64000);

void BM_Poll(benchmark::State& state) {
  Bench bench;
  for (auto _ : state)
    bench.services.beginStep();
}
BENCHMARK(BM_Poll);

void BM_DrawLineAcross(benchmark::State& state) {
  Bench bench;
  for (auto _ : state)
    bench.services.drawLine(1, 100, 320, 100, 21);
}
BENCHMARK(BM_DrawLineAcross);

void BM_FillWholeScreen(benchmark::State& state) {
  Bench bench;
  for (auto _ : state)
    bench.services.fillBox(0, 0, 320, 200, 4);
}
BENCHMARK(BM_FillWholeScreen);

void BM_PlotPoint(benchmark::State& state) {
  Bench bench;
  for (auto _ : state)
    bench.services.plotPoint(150, 100, 33);
}
BENCHMARK(BM_PlotPoint);

void BM_ReadPoint(benchmark::State& state) {
  Bench bench;
  for (auto _ : state)
    benchmark::DoNotOptimize(bench.services.readPoint(150, 100));
}
BENCHMARK(BM_ReadPoint);

void BM_DrawCircleRadius10(benchmark::State& state) {
  Bench bench;
  for (auto _ : state)
    bench.services.drawCircle(160, 100, 10, 40);
}
BENCHMARK(BM_DrawCircleRadius10);

void BM_FloodFillPlayfieldInterior(benchmark::State& state) {
  Bench bench;
  bench.services.drawBox(30, 30, 290, 170, 40);
  Number colour = 0;
  for (auto _ : state) {
    colour = colour == 201 ? 202 : 201;
    bench.services.floodFill(41, 41, colour, 40);
  }
}
BENCHMARK(BM_FloodFillPlayfieldInterior);

// Grab and put at the block sizes of the show: the ball, the ramp, the logo and the ticker band.
void BM_GrabAndPut(benchmark::State& state) {
  Bench bench;
  const auto width = static_cast<Number>(state.range(0));
  const auto height = static_cast<Number>(state.range(1));
  BlockBuffer block(6000);
  for (auto _ : state) {
    bench.services.grabBlock(16, 100, 16 + width - 1, 100 + height - 1, block);
    bench.services.putBlock(15, 100, block, 3);
  }
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * 2 * state.range(0) * state.range(1)));
}
BENCHMARK(BM_GrabAndPut)->Args({23, 23})->Args({15, 53})->Args({138, 19})->Args({296, 20});

// The ticker's shift as the show makes it now: the band moved one pixel left in place, one
// overlapping move per row, beside the grab and put it stands for.
void BM_MoveTickerBand(benchmark::State& state) {
  Bench bench;
  BlockBuffer room(2497);
  for (auto _ : state)
    bench.services.moveBlock(16, 180, 311, 199, 15, 180, room);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 296 * 20));
}
BENCHMARK(BM_MoveTickerBand);

void BM_PutBlock(benchmark::State& state) {
  Bench bench;
  const auto width = static_cast<Number>(state.range(0));
  const auto height = static_cast<Number>(state.range(1));
  BlockBuffer block(6000);
  bench.services.grabBlock(0, 0, width - 1, height - 1, block);
  for (auto _ : state)
    bench.services.putBlock(31, 31, block, 3);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * state.range(0) * state.range(1)));
}
BENCHMARK(BM_PutBlock)->Args({23, 23})->Args({15, 53})->Args({138, 19});

void BM_PrintCharacter(benchmark::State& state) {
  Bench bench;
  for (auto _ : state) {
    bench.services.locateCursor(24, 39);
    bench.services.printText("V", LineEnd::no);
  }
}
BENCHMARK(BM_PrintCharacter);

}  // namespace
}  // namespace vexor
