// vexor-video-frames: the pictures and the sound that vexor-capture --video hands its encoders,
// written raw, so that bench/video.sh can time FFmpeg's own encoding of the same frames with the
// same settings beside ours.
//
//   vexor-video-frames FRAMES.yuv SOUND.s16 [vexor-capture's options, without --video]
//
// FRAMES.yuv: every frame whole in yuv420p; SOUND.s16: 48 kHz mono s16le, as long as the frames.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "capture/captureOptions.hpp"
#include "capture/frameSampler.hpp"
#include "capture/scriptedShow.hpp"
#include "capture/showVideo.hpp"
#include "capture/yuvRows.hpp"
#include "picture/picturePipeline.hpp"
#include "picture/toneRenderer.hpp"

namespace vexor {
namespace {

// The frames as ShowVideo makes them (sampled, scaled sharp), each converted whole.
class RawFrames {
 public:
  RawFrames(std::FILE* out, const VideoFormat& format)
      : out_(out), format_(format), frame_(static_cast<std::size_t>(format.width * format.height)) {}

  void add(const IndexedImage& image) {
    const PictureChange change = picture_.take(image);
    // useScaler stands first so that it runs for every image, even when the change is whole;
    // either answer means the kept frame cannot be built upon.
    if (picture_.useScaler(ScaleMode::sharp, format_.width, format_.height) || change.whole) {
      // Opaque black, so that pixels the scaled picture does not cover hold nothing from an
      // earlier frame.
      std::fill(frame_.begin(), frame_.end(), 0xFF000000u);
      picture_.scaleRows(frame_.data(), format_.width, picture_.allRows());
    } else {
      // frame_ still holds the previous picture, so only the changed rows are scaled again.
      picture_.scaleRows(frame_.data(), format_.width, change.rows);
    }
    writeFrame();
  }
  // Converts and writes frame_ as it stands, so calling it without add repeats the last picture.
  void writeFrame() {
    yuv_.convert(frame_.data(), format_.width, format_.height, {0, format_.height}, rows_);
    // The planes go out in the order yuv420p needs: luma, then Cb, then Cr.
    std::fwrite(rows_.luma.data(), 1, rows_.luma.size(), out_);
    std::fwrite(rows_.cb.data(), 1, rows_.cb.size(), out_);
    std::fwrite(rows_.cr.data(), 1, rows_.cr.size(), out_);
    ++frames_;
  }
  std::uint64_t frames() const { return frames_; }

 private:
  std::FILE* out_;
  VideoFormat format_;
  PicturePipeline picture_{PixelLayout::argb()};
  std::vector<std::uint32_t> frame_;
  YuvConverter yuv_;
  YuvRows rows_;
  std::uint64_t frames_ = 0;
};

// Returns 2 for bad options and 1 for file trouble. Options are parsed before the files are
// opened, because "wb" would already have emptied existing ones.
int writeRaw(const std::string& framesPath, const std::string& soundPath,
             const std::vector<std::string>& args) {
  const Result<CaptureOptions> parsed = parseCaptureOptions(args);
  if (!parsed) {
    std::cerr << "vexor-video-frames: " << parsed.error().message << '\n';
    return 2;
  }
  const CaptureOptions& options = *parsed;
  std::FILE* frames = std::fopen(framesPath.c_str(), "wb");
  std::FILE* sound = std::fopen(soundPath.c_str(), "wb");
  if (!frames || !sound) {
    std::cerr << "vexor-video-frames: cannot write the raw files\n";
    return 1;
  }
  const VideoFormat format = videoFormatFor(options.videoScale, options.videoFramesPerSecond);
  RawFrames raw(frames, format);
  // The callback holds raw by reference, so raw has to be declared before the sampler and outlive
  // it.
  FrameSampler sampler([&raw](const IndexedImage& image) { raw.add(image); }, format.framesPerSecond);
  ScriptedShow show(options, options.clockSeconds.value_or(0), HeadlessPlatform::Tones::kept);
  const ShowRun run =
      show.run([&sampler](const Screen& screen, ShowTicks at) { sampler.presented(screen, at); });
  // Finishing comes before the hold below, which repeats whatever frame was added last.
  sampler.finish(run.finalScreen, run.endTicks);
  if (!run.stoppedAtUntil) {
    for (int i = 0; i < videoFinalHoldSeconds * format.framesPerSecond; ++i)
      raw.writeFrame();
  }
  // Counts the frames really written, the hold included. Multiplying first keeps the length exact:
  // 70 frames at 70/s give 48,000 samples, where dividing first would give 685 * 70 = 47,950.
  const std::uint64_t sampleCount =
      raw.frames() * videoSampleRateHz / static_cast<std::uint64_t>(format.framesPerSecond);
  std::vector<std::int16_t> samples(static_cast<std::size_t>(sampleCount));
  renderTones(run.tones, videoSampleRateHz, 0, samples.data(), samples.size());
  std::fwrite(samples.data(), sizeof(std::int16_t), samples.size(), sound);
  // Closing writes out what stdio still buffers, so a failure here turns the exit status into 1.
  const bool written = std::fclose(frames) == 0 && std::fclose(sound) == 0;
  std::cout << raw.frames() << " frames of " << format.width << "x" << format.height << " at "
            << format.framesPerSecond << "/s, " << sampleCount << " samples\n";
  return written ? 0 : 1;
}

}  // namespace
}  // namespace vexor

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: vexor-video-frames FRAMES.yuv SOUND.s16 [vexor-capture options]\n";
    return 2;
  }
  // Skips the program's name and the two paths; with argc 3 the option list is empty.
  return vexor::writeRaw(argv[1], argv[2], std::vector<std::string>(argv + 3, argv + argc));
}
