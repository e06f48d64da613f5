#include <benchmark/benchmark.h>

#include "messages/messageTable.hpp"
#include "messages/messageTicker.hpp"
#include "platform/headless/headlessPlatform.hpp"
#include "show/program.hpp"

namespace vexor {
namespace {

// The whole show unpaced, from start-up to just before the first step of pass n: a headless run
// never sleeps, so this is the cost of the scenes and services alone. The difference between two
// pass counts gives the cost of the main loop's passes.
void BM_ShowUntilPass(benchmark::State& state) {
  const auto pass = static_cast<std::uint64_t>(state.range(0));
  for (auto _ : state) {
    HeadlessPlatform platform(36000);
    platform.endRunAt(When::atPass(pass));
    Program program(platform, platform);
    benchmark::DoNotOptimize(program.run().status);
  }
}
BENCHMARK(BM_ShowUntilPass)->Arg(1)->Arg(13688)->Arg(13688 + 1)->Unit(benchmark::kMillisecond);

// Ticker steps from a fresh start: the first 8 only shift the band, the 9th also prints the
// first character, so the difference between the two is the cost of a print.
void BM_TickerSteps(benchmark::State& state) {
  const auto steps = state.range(0);
  for (auto _ : state) {
    state.PauseTiming();
    HeadlessPlatform platform;
    ScreenServices services(platform, platform, messageTable());
    services.setScreenMode(13);
    MessageTicker ticker(services);
    ticker.startMessageTicker();
    state.ResumeTiming();
    for (std::int64_t i = 0; i < steps; ++i)
      ticker.renderMessageStep();
  }
}
BENCHMARK(BM_TickerSteps)->Arg(8)->Arg(9)->Unit(benchmark::kNanosecond);

// A ticker step over the whole of lines 1-11, averaged: one print in eight steps.
void BM_TickerStepAveraged(benchmark::State& state) {
  HeadlessPlatform platform;
  ScreenServices services(platform, platform, messageTable());
  services.setScreenMode(13);
  MessageTicker ticker(services);
  ticker.startMessageTicker();
  for (auto _ : state)
    ticker.renderMessageStep();
}
BENCHMARK(BM_TickerStepAveraged);

}  // namespace
}  // namespace vexor
