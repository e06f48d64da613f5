#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "capture/encoderThread.hpp"

namespace vexor {
namespace {

// Encoders that log what they are handed, in order, and can fail at a chosen call or hold each
// call until the test lets it go.
class LoggingEncoder final : public VideoEncoder {
 public:
  explicit LoggingEncoder(int failAtCall = -1) : failAtCall_(failAtCall) {}

  Status addFrame(const YuvRows& rows) override { return take("frame " + std::to_string(rows.first)); }
  Status addSamples(std::span<const std::int16_t> samples) override {
    return take("sound " + std::to_string(samples.size()));
  }
  Status finish() override { return take("finish"); }

  // Holds every call from now on until release().
  void hold() {
    const std::lock_guard lock(mutex_);
    held_ = true;
  }
  void release() {
    {
      const std::lock_guard lock(mutex_);
      held_ = false;
    }
    released_.notify_all();
  }
  std::vector<std::string> log() const {
    const std::lock_guard lock(mutex_);
    return log_;
  }

 private:
  Status take(std::string what) {
    std::unique_lock lock(mutex_);
    released_.wait(lock, [this] { return !held_; });
    const bool fails = static_cast<int>(log_.size()) == failAtCall_;
    log_.push_back(std::move(what));
    if (fails) return Error{"the disk is full"};
    return {};
  }

  int failAtCall_;
  mutable std::mutex mutex_;
  std::condition_variable released_;
  bool held_ = false;
  std::vector<std::string> log_;
};

YuvRows rowsFrom(int first) {
  YuvRows rows;
  rows.first = first;
  return rows;
}

// The pictures and the sound reach the encoders in the order they were handed over, as a file
// written at once would take them; the frames are counted.
TEST(EncoderThread, handsEverythingOnInOrder) {
  LoggingEncoder encoder;
  EncoderThread thread(encoder, 2);
  for (int i = 0; i < 20; ++i) {
    thread.addFrame(rowsFrom(i));
    thread.addSamples(std::vector<std::int16_t>(static_cast<std::size_t>(i + 1)));
  }
  ASSERT_TRUE(thread.drain().ok());
  std::vector<std::string> expected;
  for (int i = 0; i < 20; ++i) {
    expected.push_back("frame " + std::to_string(i));
    expected.push_back("sound " + std::to_string(i + 1));
  }
  EXPECT_EQ(encoder.log(), expected);
  EXPECT_EQ(thread.framesEncoded(), 20u);
}

// After a failure nothing more is encoded, a show that keeps handing frames over never waits on
// the stopped encoders (the queue holds two here), and the failure is what drain() reports.
TEST(EncoderThread, stopsAtTheFirstFailureWithoutHoldingTheShow) {
  LoggingEncoder encoder(3);
  EncoderThread thread(encoder, 2);
  for (int i = 0; i < 200; ++i)
    thread.addFrame(rowsFrom(i));
  const Status drained = thread.drain();
  ASSERT_FALSE(drained.ok());
  EXPECT_EQ(drained.error().message, "the disk is full");
  EXPECT_EQ(encoder.log(), (std::vector<std::string>{"frame 0", "frame 1", "frame 2", "frame 3"}));
  EXPECT_EQ(thread.framesEncoded(), 3u);
}

// A thread dropped while the encoders are busy and frames wait in the queue stops without
// encoding them.
TEST(EncoderThread, droppedWithFramesQueuedStopsWithoutEncodingThem) {
  LoggingEncoder encoder;
  std::thread releaser;
  {
    EncoderThread thread(encoder, 3);
    encoder.hold();
    for (int i = 0; i < 3; ++i)
      thread.addFrame(rowsFrom(i));
    // The encoders let go of the frame they hold only once the thread is being dropped.
    releaser = std::thread([&encoder] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      encoder.release();
    });
  }
  releaser.join();
  // The frame the encoders held may have gone through; nothing queued behind it did.
  EXPECT_LE(encoder.log().size(), 1u);
}

}  // namespace
}  // namespace vexor
