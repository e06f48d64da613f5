#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "capture/videoEncoder.hpp"
#include "frame/result.hpp"

namespace vexor {

// Runs a video's encoders on a thread of their own, behind a queue of at most `maxFrames`
// pictures, so that the show and the picture stages that make the next frames run beside the
// encoders rather than before them. The pictures and the sound go to the encoders in the order
// they were handed over, so the file is the same as if they were encoded at once. After the first
// failure nothing more is encoded; the queue is emptied without it, so that the show never waits
// on a stopped encoder.
class EncoderThread {
 public:
  EncoderThread(VideoEncoder& encoder, std::size_t maxFrames);
  // Stops at once, dropping what is queued; the encoders are left as they are, for the caller to
  // throw away.
  ~EncoderThread();
  EncoderThread(const EncoderThread&) = delete;
  EncoderThread& operator=(const EncoderThread&) = delete;

  // Queues the next picture, waiting while the queue is full.
  void addFrame(YuvRows&& rows);
  // Queues more sound.
  void addSamples(std::vector<std::int16_t>&& samples);
  // Rows from a picture already encoded, to fill again without a new allocation.
  YuvRows spareRows();
  // Waits until everything queued is encoded and stops the thread; the first failure, if any.
  Status drain();

  // The first failure so far.
  Status status() const;
  std::uint64_t framesEncoded() const { return framesEncoded_.load(std::memory_order_relaxed); }

 private:
  struct Work {
    bool isFrame = false;
    YuvRows rows;
    std::vector<std::int16_t> samples;
  };
  void run();
  void push(Work&& work);
  void stop();

  VideoEncoder& encoder_;
  std::size_t maxFrames_;
  mutable std::mutex mutex_;
  std::condition_variable workQueued_;  // for the encoder thread
  std::condition_variable roomMade_;    // for the show's thread, waiting on a full queue
  std::deque<Work> queue_;
  std::size_t queuedFrames_ = 0;
  std::vector<YuvRows> spare_;
  Status failed_;
  bool closing_ = false;   // nothing more comes: encode what is queued and end
  bool dropping_ = false;  // end without encoding what is queued
  std::atomic<std::uint64_t> framesEncoded_{0};
  std::thread thread_;  // last, so that it starts once everything above is made
};

}  // namespace vexor
