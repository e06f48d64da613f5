#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "capture/videoRecording.hpp"
#include "frame/result.hpp"

// The boundary between vexor-capture and its video module, vexor-video.so. The module alone links
// FFmpeg's libraries, so that a run without --video never loads them; vexor-capture opens it with
// dlopen at the first video. Both sides are built together from these declarations.

namespace vexor {

// How the container's bytes may reach the target.
enum class VideoAccess : std::uint8_t {
  streamed,    // in order only: standard output, a FIFO, a socket, a terminal
  seekable,    // written anywhere, as a device that can seek
  rereadable,  // written anywhere and read back: the recorder's own file, for MP4's index in front
};

// Where the encoders put the container's bytes: a descriptor the recorder opened and still owns.
// The module writes only through it, never opening anything by name, so that no character of the
// file's name (a colon, a pipe, a question mark) can make the libraries read it as a URL.
struct VideoTarget {
  int descriptor = -1;
  VideoAccess access = VideoAccess::streamed;
};

// What changed in the next picture of a video, in 4:2:0 (BT.709 at the limited range): luma rows
// [first, first + count) of `width` samples each, and the chroma rows [first / 2, (first + count) /
// 2), Cb and Cr, of width / 2 samples each; first and count are even. The rows outside are as in
// the picture before; the first picture changes all of them.
struct YuvRows {
  int width = 0;
  int first = 0;
  int count = 0;
  std::vector<std::uint8_t> luma;
  std::vector<std::uint8_t> cb;
  std::vector<std::uint8_t> cr;
};

// The encoders and the container of one video, inside the module. Closing the file without
// finish() leaves it incomplete, for the caller to throw away.
class VideoEncoder {
 public:
  virtual ~VideoEncoder() = default;
  // The next picture: the one before with these rows changed.
  virtual Status addFrame(const YuvRows& rows) = 0;
  // More sound, mono 16-bit at 48 kHz.
  virtual Status addSamples(std::span<const std::int16_t> samples) = 0;
  // Drains the encoders, writes the container's index and closes the file.
  virtual Status finish() = 0;
};

// What the module's entry point gives: the encoders of one container opened on a target.
class VideoModule {
 public:
  virtual Result<std::unique_ptr<VideoEncoder>> open(const VideoTarget& target, VideoContainer container,
                                                     const VideoFormat& format) const = 0;

 protected:
  ~VideoModule() = default;
};

// The module's one exported symbol: a C function returning the module's VideoModule. The number in
// the name changes whenever the classes above do, so that a stale module is refused by name.
constexpr const char* videoModuleEntryName = "vexorVideoModule3";
using VideoModuleEntry = const VideoModule* (*)();

// The module's file name, and where it is installed relative to the folder of vexor-capture.
constexpr const char* videoModuleFileName = "vexor-video.so";

}  // namespace vexor
