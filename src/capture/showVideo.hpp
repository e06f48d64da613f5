#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "capture/frameSampler.hpp"
#include "capture/recorderOutput.hpp"
#include "capture/videoEncoder.hpp"
#include "capture/videoRecording.hpp"
#include "capture/yuvRows.hpp"
#include "frame/result.hpp"
#include "frame/screen.hpp"
#include "frame/toneQueue.hpp"
#include "picture/picturePipeline.hpp"

namespace vexor {

// How long a video holds the screen a show leaves when it ends by itself (the listing after Esc).
constexpr int videoFinalHoldSeconds = 3;

// The frame size of a video at a scale: the 320 x 200 screen at 4:3, 320N x 240N.
VideoFormat videoFormatFor(int scale, int framesPerSecond);

// A run of the show as a video with its sound: one frame per 1/N s of show time, the refresh last
// shown at that moment scaled to the frame (the 640-column pictures in the same frame, so that they
// keep the screen's shape), and the speaker's tones as 48 kHz samples in step with the pictures.
class ShowVideo final : public RecorderOutput {
 public:
  static Result<std::unique_ptr<ShowVideo>> open(const std::string& path, const VideoFormat& format);

  bool hearsTones() const override { return true; }
  // At every refresh: the picture and the sound up to its show time.
  void presented(const Refresh& refresh) override;
  // The first failure of the writer, if any; nothing is added after it.
  Status failure() const override;
  // At the end of the run: the last frame shows the screen the run left, for videoFinalHoldSeconds
  // more when the show ended by itself (it leaves its listing up), the sound lasts as long as the
  // pictures, and the file is closed and renamed into place.
  void finish(const ShowRun& run, OutputFailures& failures) override;
  // The frames written and how fast, as a multiple of the show's own pace.
  std::string progress(double wallSeconds) const override;

  std::uint64_t framesWritten() const { return writer_->framesWritten(); }
  // The length of the video written so far, in seconds.
  double secondsWritten() const;

 private:
  explicit ShowVideo(std::unique_ptr<VideoWriter> writer);
  Status close(const ShowRun& run);
  void addPicture(const IndexedImage& image);
  void addSoundUntil(ShowTicks at, const std::vector<Tone>& tones);

  std::unique_ptr<VideoWriter> writer_;
  FrameSampler sampler_;
  // The sampled pictures, which say what changed, scaled into the frame.
  PicturePipeline picture_{PixelLayout::argb()};
  std::vector<std::uint32_t> frame_;
  YuvConverter yuv_;
  std::vector<std::int16_t> samples_;
  std::uint64_t samplesAdded_ = 0;
  std::size_t firstSoundingTone_ = 0;  // tones before it have ended before the next sample
};

}  // namespace vexor
