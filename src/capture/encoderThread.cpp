#include "capture/encoderThread.hpp"

#include <utility>

#include "files/outputFile.hpp"

namespace vexor {

EncoderThread::EncoderThread(VideoEncoder& encoder, std::size_t maxFrames)
    : encoder_(encoder), maxFrames_(maxFrames), thread_(threadLeavingEndingSignals([this] { run(); })) {}

EncoderThread::~EncoderThread() {
  {
    const std::lock_guard lock(mutex_);
    dropping_ = true;
  }
  stop();
}

void EncoderThread::stop() {
  workQueued_.notify_all();
  roomMade_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void EncoderThread::push(Work&& work) {
  std::unique_lock lock(mutex_);
  if (work.isFrame) {
    roomMade_.wait(lock, [this] { return queuedFrames_ < maxFrames_ || dropping_ || !failed_.ok(); });
    // A stopped encoder takes nothing more; the show learns of it from status().
    if (dropping_ || !failed_.ok()) return;
    ++queuedFrames_;
  } else if (dropping_ || !failed_.ok()) {
    return;
  }
  queue_.push_back(std::move(work));
  lock.unlock();
  workQueued_.notify_one();
}

void EncoderThread::addFrame(YuvRows&& rows) {
  Work work;
  work.isFrame = true;
  work.rows = std::move(rows);
  push(std::move(work));
}

void EncoderThread::addSamples(std::vector<std::int16_t>&& samples) {
  Work work;
  work.samples = std::move(samples);
  push(std::move(work));
}

YuvRows EncoderThread::spareRows() {
  const std::lock_guard lock(mutex_);
  if (spare_.empty()) return {};
  YuvRows rows = std::move(spare_.back());
  spare_.pop_back();
  return rows;
}

Status EncoderThread::drain() {
  {
    const std::lock_guard lock(mutex_);
    closing_ = true;
  }
  stop();
  return status();
}

Status EncoderThread::status() const {
  const std::lock_guard lock(mutex_);
  return failed_;
}

// Takes the work in order and hands it to the encoders, outside the lock, so that the show's
// thread can queue the next frames meanwhile.
void EncoderThread::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    workQueued_.wait(lock, [this] { return !queue_.empty() || closing_ || dropping_; });
    if (dropping_ || queue_.empty()) return;
    Work work = std::move(queue_.front());
    queue_.pop_front();
    const bool encode = failed_.ok();
    lock.unlock();
    Status done;
    if (encode) done = work.isFrame ? encoder_.addFrame(work.rows) : encoder_.addSamples(work.samples);
    if (done.ok() && encode && work.isFrame) framesEncoded_.fetch_add(1, std::memory_order_relaxed);
    lock.lock();
    if (!done.ok() && failed_.ok()) failed_ = done;
    if (work.isFrame) {
      --queuedFrames_;
      spare_.push_back(std::move(work.rows));
      roomMade_.notify_one();
    }
    if (!failed_.ok()) {
      // Nothing more is encoded: what is queued goes, and a waiting show goes on to learn why.
      queue_.clear();
      queuedFrames_ = 0;
      roomMade_.notify_all();
    }
  }
}

}  // namespace vexor
