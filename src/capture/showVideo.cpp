#include "capture/showVideo.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "capture/speakerRecording.hpp"

namespace vexor {
namespace {

// The first sample at or after show time `ticks`; samples fall at i / 48000 s.
std::uint64_t videoSampleAt(ShowTicks ticks) {
  return (ticks * videoSampleRateHz + showTicksPerSecond - 1) / showTicksPerSecond;
}

std::uint32_t argbOf(const IndexedImage& image, std::uint8_t index) {
  const Rgb8 colour = index < image.paletteSize ? image.palette[index] : Rgb8{};
  return 0xFF000000u | static_cast<std::uint32_t>(colour.red << 16 | colour.green << 8 | colour.blue);
}

}  // namespace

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

void ShowVideo::presented(const Screen& screen, ShowTicks at, const std::vector<Tone>& tones) {
  addSoundUntil(at, tones);
  sampler_.presented(screen, at);
}

Status ShowVideo::finish(const Screen& finalScreen, ShowTicks endTicks, const std::vector<Tone>& tones) {
  addSoundUntil(endTicks, tones);
  sampler_.finish(finalScreen, endTicks);
  return writer_->close();
}

void ShowVideo::addPicture(const IndexedImage& image) {
  const VideoFormat& format = writer_->format();
  const auto width = static_cast<std::size_t>(format.width);
  std::array<std::uint32_t, 256> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i)
    colours[i] = argbOf(image, static_cast<std::uint8_t>(i));
  int drawnRow = -1;
  for (int y = 0; y < format.height; ++y) {
    const int sourceY = y * image.height / format.height;
    std::uint32_t* row = frame_.data() + static_cast<std::size_t>(y) * width;
    if (sourceY == drawnRow) {
      std::copy_n(row - width, width, row);
      continue;
    }
    const std::uint8_t* source = image.pixels.data() + static_cast<std::size_t>(sourceY * image.width);
    for (int x = 0; x < format.width; ++x)
      row[x] = colours[source[x * image.width / format.width]];
    drawnRow = sourceY;
  }
  writer_->addFrame(frame_);
}

// The sound up to show time `at`: every tone that starts before then is queued by then, since the
// speaker never starts a tone before the show asks for it.
void ShowVideo::addSoundUntil(ShowTicks at, const std::vector<Tone>& tones) {
  const std::uint64_t until = at * videoSampleRateHz / showTicksPerSecond;
  if (until <= samplesAdded_) return;
  samples_.assign(static_cast<std::size_t>(until - samplesAdded_), 0);
  while (firstSoundingTone_ < tones.size() && videoSampleAt(tones[firstSoundingTone_].end) <= samplesAdded_)
    ++firstSoundingTone_;
  for (std::size_t t = firstSoundingTone_; t < tones.size(); ++t) {
    const Tone& tone = tones[t];
    const std::uint64_t from = std::max(videoSampleAt(tone.start), samplesAdded_);
    const std::uint64_t to = std::min(videoSampleAt(tone.end), until);
    const double startSeconds = showSeconds(tone.start);
    for (std::uint64_t i = from; i < to; ++i) {
      const double cycles = (static_cast<double>(i) / videoSampleRateHz - startSeconds) * tone.frequencyHz;
      const bool high = cycles - std::floor(cycles) < 0.5;
      samples_[i - samplesAdded_] = high ? speakerLevel : static_cast<std::int16_t>(-speakerLevel);
    }
  }
  writer_->addSamples(samples_);
  samplesAdded_ = until;
}

}  // namespace vexor
