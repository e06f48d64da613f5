#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "frame/number.hpp"
#include "frame/screen.hpp"
#include "picture/indexedImage.hpp"

namespace vexor {

// Turns the refreshes of a run into one picture per 1/N s of show time (1/50 s for the GIF, the
// video's rate for the video): the frame at show time t is the latest refresh presented at or
// before t, and the frame in which the run ends is the screen the run left, so that the last
// listing or picture is never missed.
class FrameSampler {
 public:
  using Sink = std::function<void(const IndexedImage&)>;
  explicit FrameSampler(Sink sink, int framesPerSecond = 50)
      : sink_(std::move(sink)), framesPerSecond_(framesPerSecond) {}

  // At every refresh, with the screen as presented at show time `at`.
  void presented(const Screen& screen, ShowTicks at);
  // At the end of the run, at show time `endTicks`, with the screen it left.
  void finish(const Screen& finalScreen, ShowTicks endTicks);

 private:
  void frameDue();
  // Whether the next frame falls before show time `at` (a frame at k / N s, in exact whole numbers).
  bool nextFrameBefore(ShowTicks at) const {
    return nextFrame_ * showTicksPerSecond < at * static_cast<std::uint64_t>(framesPerSecond_);
  }

  Sink sink_;
  std::shared_ptr<const IndexedImage> latest_;
  std::shared_ptr<const IndexedImage> held_;  // the last frame due, sent on once the next one is due
  int framesPerSecond_;
  std::uint64_t nextFrame_ = 0;  // the number of the next frame due
};

}  // namespace vexor
