#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "frame/blockBuffer.hpp"
#include "platform/headless/headlessPlatform.hpp"
#include "show/program.hpp"

namespace vexor::testing {

// The headless platform that also hands every start of a main-loop pass to a callback, so a test
// can look at the animation after each pass without scripting thousands of moments.
class PassWatchingPlatform : public HeadlessPlatform {
 public:
  using PassCallback = std::function<void(const Moment&, const Screen&)>;

  explicit PassWatchingPlatform(double timeOfDaySeconds) : HeadlessPlatform(timeOfDaySeconds) {}

  void onPassStart(PassCallback callback) { onPassStart_ = std::move(callback); }

  void observe(const Moment& moment, const Screen& screen, EventSink& sink) override {
    if (moment.mark == Mark::passStart && onPassStart_) onPassStart_(moment, screen);
    HeadlessPlatform::observe(moment, screen, sink);
  }
  // Every pass start, from the first, while a callback watches them.
  Wake nextWake() const override {
    Wake wake = HeadlessPlatform::nextWake();
    if (onPassStart_) wake.pass = 1;
    return wake;
  }

 private:
  PassCallback onPassStart_;
};

// The whole show run headless from a time of day, to be scripted before run().
struct AnimationRun {
  explicit AnimationRun(double timeOfDaySeconds) : platform(timeOfDaySeconds), program(platform, platform) {}

  const Animation& animation() const { return program.animation(); }

  PassWatchingPlatform platform;
  Program program;
};

// The start direction the show picks when it starts at this time of day.
inline Number startDirectionAt(double timeOfDaySeconds) {
  AnimationRun run(timeOfDaySeconds);
  run.platform.endRunAt(When::atPass(1));
  run.program.run();
  return run.animation().startDirection();
}

// For each start direction 1-4, the first whole second of the clock from which the show picks
// it. The search runs the scenes before the animation, so it follows them when they change.
inline std::map<int, double> clocksForEachStartDirection() {
  std::map<int, double> clocks;
  for (int seconds = 0; seconds < 3600 && clocks.size() < 4; ++seconds) {
    const auto direction = static_cast<int>(startDirectionAt(seconds));
    if (direction < 1 || direction > 4) {
      ADD_FAILURE() << "the show started at " << seconds << " s picked start direction " << direction;
      break;
    }
    clocks.emplace(direction, seconds);
  }
  EXPECT_EQ(clocks.size(), 4u) << "no clock in the first hour gives every start direction";
  return clocks;
}

// A rectangle of the screen, corners included, row by row.
inline std::vector<std::uint8_t> screenArea(const Screen& screen, int left, int top, int right, int bottom) {
  std::vector<std::uint8_t> area;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x)
      area.push_back(screen.pixel(x, y));
  }
  return area;
}

// The pixels of a block buffer, row by row.
inline std::vector<std::uint8_t> blockPixels(const BlockBuffer& block) {
  const unsigned char* first = block.bytes() + BlockBuffer::headerBytes;
  return {first, first + static_cast<std::ptrdiff_t>(block.width()) * block.height()};
}

// Whether the screen shows the block with its top-left pixel at (left, top).
inline bool showsBlockAt(const Screen& screen, const BlockBuffer& block, int left, int top) {
  return screenArea(screen, left, top, left + block.width() - 1, top + block.height() - 1) ==
         blockPixels(block);
}

}  // namespace vexor::testing
