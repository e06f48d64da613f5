/*
 * Repeats the latest screen for frames that fall between refreshes, and hands each picture on one
 * frame late. That delay lets finish() send the screen the run left in place of the last frame
 * due.
 */
#include "capture/frameSampler.hpp"

#include "picture/screenImage.hpp"

namespace vexor {

void FrameSampler::presented(const Screen& screen, ShowTicks at) {
  if (nextFrameBefore(at)) {
    // Frames before the first refresh have no earlier screen, so they take this one.
    if (!latest_) latest_ = std::make_shared<const IndexedImage>(screenImage(screen));
    while (nextFrameBefore(at)) {
      frameDue();
      ++nextFrame_;
    }
  }
  latest_ = std::make_shared<const IndexedImage>(screenImage(screen));
}

void FrameSampler::finish(const Screen& finalScreen, ShowTicks endTicks) {
  auto leftScreen = std::make_shared<const IndexedImage>(screenImage(finalScreen));
  if (!latest_) latest_ = leftScreen;
  // Every frame up to and including the one in which the run ends.
  while (nextFrame_ * showTicksPerSecond <= endTicks * static_cast<std::uint64_t>(framesPerSecond_)) {
    frameDue();
    ++nextFrame_;
  }
  sink_(*leftScreen);
  held_.reset();
}

void FrameSampler::frameDue() {
  if (held_) sink_(*held_);
  held_ = latest_;
}

}  // namespace vexor
