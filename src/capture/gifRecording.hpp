#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "capture/outputFile.hpp"
#include "capture/result.hpp"
#include "frame/number.hpp"
#include "frame/screen.hpp"
#include "picture/indexedImage.hpp"

struct GifFileType;

namespace vexor {

// Where a GIF's bytes go, and the first write that failed.
struct GifOutput {
  OutputFile file;
  Status written;
};

// A GIF frame lasts 1/50 s of show time: browsers slow down anything shorter.
constexpr ShowTicks gifFrameTicks = showTicksPerSecond / 50;
constexpr int gifFrameCentiseconds = 2;
// How long the screen a show leaves when it ends by itself stays before the GIF starts again.
constexpr int gifFinalHoldCentiseconds = 300;

// The GIF's logical screen: every picture is drawn onto a base raster, then scaled as a snap is
// (n times across and 1.2 n down from n = 2 on). The base is the 320 x 200 graphics screen; when
// the run shows 640 columns of detail it is 640 x 400 instead, the graphics screen doubled both
// ways and the 640 x 200 pictures doubled down, so that both keep the shape of the screen.
struct GifLayout {
  int baseWidth = 320;
  int baseHeight = 200;
  int scale = 1;

  static GifLayout forColumns(int columns, int scale) {
    return columns > 320 ? GifLayout{640, 400, scale} : GifLayout{320, 200, scale};
  }
  int width() const { return baseWidth * scale; }
  int height() const { return scale <= 1 ? baseHeight : baseHeight * scale * 6 / 5; }
};

// Whether a picture holds detail in all of 640 columns, so that drawing it on a 320-wide base
// would lose some (a blank text screen holds none).
bool needsFullColumns(const IndexedImage& image);

// Turns the refreshes of a run into one picture per 1/N s of show time (1/50 s for the GIF): the
// frame at show time t is the latest refresh presented at or before t, and the frame in which the
// run ends is the screen the run left, so that the last listing or picture is never missed.
class FrameSampler {
 public:
  using Sink = std::function<void(const IndexedImage&)>;
  explicit FrameSampler(Sink sink, int framesPerSecond = 50)
      : sink_(std::move(sink)), framesPerSecond_(framesPerSecond) {}

  // At every refresh, with the screen as presented at show time `at`.
  void presented(const Screen& screen, ShowTicks at);
  // At the end of the run, at show time `endTicks`, with the screen it left.
  void finish(const Screen& finalScreen, ShowTicks endTicks);

 private:
  void frameDue();
  // Whether the next frame falls before show time `at` (a frame at k / N s, in exact whole numbers).
  bool nextFrameBefore(ShowTicks at) const {
    return nextFrame_ * showTicksPerSecond < at * static_cast<std::uint64_t>(framesPerSecond_);
  }

  Sink sink_;
  std::shared_ptr<const IndexedImage> latest_;
  std::shared_ptr<const IndexedImage> held_;  // the last frame due, sent on once the next one is due
  int framesPerSecond_;
  std::uint64_t nextFrame_ = 0;  // the number of the next frame due
};

// Writes an animated GIF one 1/50 s frame at a time, through giflib. Each written frame carries
// the palette of its moment as a local colour table and only the rectangle that changed since
// the frame before, with unchanged pixels transparent; a frame like the one before only makes the
// one before last longer.
class GifWriter {
 public:
  // Opens the file (under a temporary name) and writes the logical screen and the loop.
  static Result<std::unique_ptr<GifWriter>> open(const std::string& path, GifLayout layout);
  ~GifWriter();

  // One frame of 1/50 s. After a failure the writer is done: destroying it leaves nothing.
  Status addFrame(const IndexedImage& image);
  // Writes what is pending, lets the last frame last `extraCentiseconds` longer, closes the file
  // and renames it into place.
  Status close(int extraCentiseconds);

  std::uint64_t framesWritten() const { return framesWritten_; }
  const GifLayout& layout() const { return layout_; }

 private:
  struct Pending;
  GifWriter(std::string path, OutputFile file, GifLayout layout);
  Status writePending();
  Error failure(const std::string& what, int code) const;

  std::string path_;
  std::unique_ptr<GifOutput> output_;  // giflib holds its address
  GifLayout layout_;
  GifFileType* gif_ = nullptr;
  std::vector<std::uint32_t> shown_;  // the colour of every base pixel as the GIF shows it, as 0xRRGGBB
  bool started_ = false;
  std::unique_ptr<Pending> pending_;
  std::uint64_t framesWritten_ = 0;
};

}  // namespace vexor
