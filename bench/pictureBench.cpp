#include <cstdint>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "picture/picturePipeline.hpp"
#include "platform/headless/headlessPlatform.hpp"
#include "show/program.hpp"

namespace vexor {
namespace {

// Two seconds of the running animation as it is presented, refresh by refresh: the ball, the logo
// and the ticker move over a still backdrop, as every output sees them.
const std::vector<std::shared_ptr<const Screen>>& animationRefreshes() {
  static const std::vector<std::shared_ptr<const Screen>> refreshes = [] {
    std::vector<std::shared_ptr<const Screen>> recorded;
    HeadlessPlatform platform(36000);
    platform.onPresent([&](const Screen& screen, ShowTicks at) {
      if (at >= 10 * showTicksPerSecond) recorded.push_back(std::make_shared<const Screen>(screen));
    });
    platform.endRunAt(When::atTicks(12 * showTicksPerSecond));
    Program program(platform, platform);
    program.run();
    return recorded;
  }();
  return refreshes;
}

// One refresh through the pipeline: the same-picture check, the screen's picture, the palette
// table and the row diff, as the terminal and the page pay it.
void BM_PipelineTake(benchmark::State& state) {
  const auto& refreshes = animationRefreshes();
  PicturePipeline pipeline;
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(pipeline.take(*refreshes[next]).rows.count);
    next = (next + 1) % refreshes.size();
  }
}
BENCHMARK(BM_PipelineTake);

// The same and the changed rows scaled into a window of this size in the sharp mode, as the
// desktop's software presenter draws a refresh.
void BM_PipelineTakeAndScale(benchmark::State& state) {
  const auto& refreshes = animationRefreshes();
  const auto width = static_cast<int>(state.range(0));
  const auto height = static_cast<int>(state.range(1));
  std::vector<std::uint32_t> window(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  PicturePipeline pipeline;
  std::size_t next = 0;
  for (auto _ : state) {
    const PictureChange change = pipeline.take(*refreshes[next]);
    const bool whole = pipeline.useScaler(ScaleMode::sharp, width, height);
    benchmark::DoNotOptimize(
        pipeline.scaleRows(window.data(), width, whole ? pipeline.allRows() : change.rows).count);
    next = (next + 1) % refreshes.size();
  }
}
BENCHMARK(BM_PipelineTakeAndScale)->Args({1280, 960})->Args({1920, 1080});

}  // namespace
}  // namespace vexor
