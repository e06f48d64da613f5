#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "frame/result.hpp"

namespace vexor {

// The containers --video writes, chosen by the file's extension.
enum class VideoContainer : std::uint8_t {
  mp4,   // H.264 and AAC
  webm,  // VP9 and Opus
  mkv,   // H.264 and Opus
};

// The container a file's name asks for, or nullopt for an extension that is not one of ours.
std::optional<VideoContainer> videoContainerFor(std::string_view path);

// Refuses, before the run, a video that its target cannot take: an MP4 on a FIFO, a socket or a
// device that cannot seek (its index is written last, at the front or with a seek back).
Status checkVideoTarget(const std::string& path);

// The extensions --video takes, for messages and --help.
constexpr const char* videoExtensions = ".mp4 (H.264, AAC), .webm (VP9, Opus) or .mkv (H.264, Opus)";

// The sound track's rate: the rate every video player and editor takes without resampling.
constexpr int videoSampleRateHz = 48000;
// The show presents 70 pictures a second; a video never has more.
constexpr int maxVideoFramesPerSecond = 70;

// The shape of a video: its frame size in pixels (both even, as 4:2:0 chroma needs) and rate.
struct VideoFormat {
  int width = 1280;
  int height = 960;
  int framesPerSecond = maxVideoFramesPerSecond;
};

struct YuvRows;

// Writes a video with its sound through FFmpeg's libraries, under a temporary name that is renamed
// into place once the file is complete. Pictures come as 32-bit pixels, sound as 48 kHz mono
// samples; both are encoded as they come and interleaved in the file by their time. The encoders'
// settings are fixed (thread counts included) and the files carry no time of writing, so the same
// pictures and sound give the same bytes. A failure is kept and reported by close(); what is added
// after it is ignored.
class VideoWriter {
 public:
  // Opens the encoders and the file (under a temporary name) and writes the container's header.
  static Result<std::unique_ptr<VideoWriter>> open(const std::string& path, const VideoFormat& format);
  ~VideoWriter();
  VideoWriter(const VideoWriter&) = delete;
  VideoWriter& operator=(const VideoWriter&) = delete;

  // The next picture, lasting 1/framesPerSecond s: the one before with these rows changed. The
  // encoders take it on their own thread, as soon as they are done with the ones before.
  void addFrame(YuvRows&& rows);
  // Rows of a picture already encoded, to be filled for the next one without a new allocation.
  YuvRows spareRows();
  // The sound that follows the samples added before, mono 16-bit at 48 kHz.
  void addSamples(std::span<const std::int16_t> samples);
  // Drains the encoders, writes the container's index, closes the file and renames it into place.
  Status close();

  // Whether everything added so far went into the file: the first failure, once there is one.
  Status status() const;
  // The pictures encoded so far, and those handed over (some may still wait in the queue).
  std::uint64_t framesWritten() const;
  std::uint64_t framesAdded() const { return framesAdded_; }
  const VideoFormat& format() const { return format_; }

 private:
  struct Streams;
  VideoWriter(std::string path, VideoFormat format);

  std::string path_;
  VideoFormat format_;
  std::unique_ptr<Streams> streams_;
  std::uint64_t framesAdded_ = 0;
  std::uint64_t framesAtClose_ = 0;
};

}  // namespace vexor
