#include "capture/showVideo.hpp"

#include <algorithm>
#include <cstdio>

#include "capture/yuvRows.hpp"
#include "picture/toneRenderer.hpp"

namespace vexor {

VideoFormat videoFormatFor(int scale, int framesPerSecond) {
  return {320 * scale, 240 * scale, framesPerSecond};
}

ShowVideo::ShowVideo(std::unique_ptr<VideoWriter> writer)
    : writer_(std::move(writer)),
      sampler_([this](const IndexedImage& image) { addPicture(image); }, writer_->format().framesPerSecond) {
  frame_.resize(static_cast<std::size_t>(writer_->format().width) *
                static_cast<std::size_t>(writer_->format().height));
}

Result<std::unique_ptr<ShowVideo>> ShowVideo::open(const std::string& path, const VideoFormat& format) {
  Result<std::unique_ptr<VideoWriter>> writer = VideoWriter::open(path, format);
  if (!writer) return writer.error();
  return std::unique_ptr<ShowVideo>(new ShowVideo(std::move(*writer)));
}

double ShowVideo::secondsWritten() const {
  return static_cast<double>(framesWritten()) / writer_->format().framesPerSecond;
}

void ShowVideo::presented(const Refresh& refresh) {
  addSoundUntil(refresh.at, refresh.tonesSoFar);
  sampler_.presented(refresh.screen, refresh.at);
}

Status ShowVideo::failure() const {
  if (const Status written = writer_->status(); !written.ok())
    return Error{"--video: " + written.error().message};
  return {};
}

void ShowVideo::finish(const ShowRun& run, OutputFailures& failures) {
  if (const Status written = close(run); !written.ok())
    failures.push_back("--video: " + written.error().message);
}

std::string ShowVideo::progress(double wallSeconds) const {
  char speed[64] = "";
  if (wallSeconds > 0)
    std::snprintf(speed, sizeof speed, " at %.1fx real time", secondsWritten() / wallSeconds);
  return ", " + std::to_string(framesWritten()) + " video frames written" + speed;
}

Status ShowVideo::close(const ShowRun& run) {
  addSoundUntil(run.endTicks, run.tones);
  sampler_.finish(run.finalScreen, run.endTicks);
  const int holdSeconds = run.stoppedAtUntil ? 0 : videoFinalHoldSeconds;
  const int framesPerSecond = writer_->format().framesPerSecond;
  // The same picture again: no row changes.
  for (int i = 0; i < holdSeconds * framesPerSecond; ++i)
    writer_->addFrame(YuvRows{writer_->format().width, 0, 0, {}, {}, {}});
  // Silence to the end of the last frame.
  const std::uint64_t sampleCount =
      writer_->framesAdded() * videoSampleRateHz / static_cast<std::uint64_t>(framesPerSecond);
  if (sampleCount > samplesAdded_) {
    samples_.assign(static_cast<std::size_t>(sampleCount - samplesAdded_), 0);
    writer_->addSamples(samples_);
    samplesAdded_ = sampleCount;
  }
  return writer_->close();
}

// The picture through the desktop's sharp scaler: each screen pixel N (or N / 2) output pixels
// across and the 1.2 N rows down blended only where a row of the screen ends inside an output row.
// Only the rows that the picture changed are scaled and converted again.
void ShowVideo::addPicture(const IndexedImage& image) {
  const VideoFormat& format = writer_->format();
  const PictureChange change = picture_.take(image);
  RowBand drawn;
  if (picture_.useScaler(ScaleMode::sharp, format.width, format.height) || change.whole) {
    // The scaler leaves the bars beside a picture of another shape alone: they stay black.
    std::fill(frame_.begin(), frame_.end(), 0xFF000000u);
    picture_.scaleRows(frame_.data(), format.width, picture_.allRows());
    drawn = {0, format.height};
  } else {
    drawn = picture_.scaleRows(frame_.data(), format.width, change.rows);
  }
  YuvRows rows = writer_->spareRows();
  yuv_.convert(frame_.data(), format.width, format.height, drawn, rows);
  writer_->addFrame(std::move(rows));
}

// The sound up to show time `at`, by the core's tone renderer as every speaker sounds it: every tone
// that starts before then is queued by then, since the speaker never starts a tone before the show
// asks for it.
void ShowVideo::addSoundUntil(ShowTicks at, const std::vector<Tone>& tones) {
  const std::uint64_t until = at * videoSampleRateHz / showTicksPerSecond;
  if (until <= samplesAdded_) return;
  samples_.resize(static_cast<std::size_t>(until - samplesAdded_));
  // The tones at the front that have ended are never looked at again.
  auto endOf = [](const Tone& tone) {
    return sampleAtOrAfter(tone.start, videoSampleRateHz) +
           static_cast<std::uint64_t>(toneLength(tone, videoSampleRateHz));
  };
  while (firstSoundingTone_ < tones.size() && endOf(tones[firstSoundingTone_]) <= samplesAdded_)
    ++firstSoundingTone_;
  renderTones(tones, videoSampleRateHz, samplesAdded_, samples_.data(), samples_.size(), firstSoundingTone_);
  writer_->addSamples(samples_);
  samplesAdded_ = until;
}

}  // namespace vexor
