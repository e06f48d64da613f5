#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "capture/gifEncoding.hpp"
#include "capture/outputFile.hpp"
#include "frame/number.hpp"
#include "frame/result.hpp"
#include "frame/screen.hpp"
#include "picture/indexedImage.hpp"

namespace vexor {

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

// What a planning run learns about a run's GIF: the raster it needs and the colours worth a
// global colour table, the ones that the most frames draw, at most 255 so that one entry is left
// for the transparent pixels.
struct GifPlan {
  GifLayout layout;
  std::vector<Rgb8> globalColours;
};

// Watches the frames of a planning run: whether any needs all 640 columns, and which colours the
// pixels that change in each frame turn to.
class GifPlanner {
 public:
  // Each frame as the sampler hands it on.
  void frame(const IndexedImage& image);
  // The plan for a GIF at this scale.
  GifPlan plan(int scale) const;

 private:
  std::vector<std::uint32_t> globalColours() const;

  bool fullColumns_ = false;
  // How many frames draw each set of colours (as 0xRRGGBB, sorted).
  std::map<std::vector<std::uint32_t>, std::uint64_t> framesByColours_;
  std::vector<std::uint8_t> previousPixels_;
  std::array<std::uint32_t, 256> previousColours_{};
};

// Writes an animated GIF one 1/50 s frame at a time. A frame holds only the rectangle that
// changed since the frame before, by colour, with unchanged pixels transparent; a frame like the
// one before only makes the one before last longer. Frames whose colours are all in the plan's
// global colour table use it; any other brings a local table of just the colours it draws. The
// indices of either table are as few as its colours, so the LZW codes are as short as they can be.
class GifWriter {
 public:
  // Opens the file (under a temporary name) and writes the logical screen, the global colour
  // table and the loop.
  static Result<std::unique_ptr<GifWriter>> open(const std::string& path, const GifPlan& plan);
  ~GifWriter();

  // One frame of 1/50 s. After a failure the writer is done: destroying it leaves nothing.
  Status addFrame(const IndexedImage& image);
  // Writes what is pending, lets the last frame last `extraCentiseconds` longer, closes the file
  // and renames it into place.
  Status close(int extraCentiseconds);

  std::uint64_t framesWritten() const { return framesWritten_; }

 private:
  struct Pending;
  struct Change {
    int left, top, right, bottom;  // on the base raster, inclusive
  };
  // How the changed pixels of a frame are written: through which table, as which indices.
  struct FrameColours {
    std::array<int, 256> tableIndex{};  // by the image's index; -1 for a colour not in the table
    std::vector<Rgb8> localTable;       // empty for the global table
    int transparent = -1;
    int highestDrawn = 0;
  };

  GifWriter(OutputFile file, const GifPlan& plan);
  void drawOnBase(const IndexedImage& image);
  bool changedAt(std::size_t i) const;
  std::optional<Change> findChange() const;
  Status writeChange(const Change& change);
  Status holdFrame();
  FrameColours chooseColours(const Change& change);
  bool inGlobalTable(const std::array<bool, 256>& drawn);
  static int highestDrawn(const std::array<bool, 256>& drawn, const FrameColours& colours);
  // How the unchanged pixels of a changed rectangle are written: all transparent, or, where a
  // stretch of them is all one colour, in that colour.
  enum class UnchangedPixels : std::uint8_t { transparent, keptInRunsOfOneColour };
  void encodeFrame(const Change& change, const FrameColours& colours, UnchangedPixels unchanged,
                   std::string& imageData);
  int pickIndices(const FrameColours& colours, UnchangedPixels unchanged);
  void placeFrame(const Change& change, Pending& frame) const;
  void drawRaster(const Change& change);
  Status writePending();

  OutputFile file_;
  GifLayout layout_;
  std::vector<Rgb8> globalColours_;
  int globalTableSize_ = 0;
  std::unordered_map<std::uint32_t, std::uint8_t> globalIndexOf_;  // by 0xRRGGBB
  // The frame being added and the one the GIF shows, as indices on the base raster and the
  // colours (0xRRGGBB) of those indices.
  std::vector<std::uint8_t> base_;
  std::array<std::uint32_t, 256> colours_{};
  std::vector<std::uint8_t> shown_;
  std::array<std::uint32_t, 256> shownColours_{};
  bool started_ = false;
  // The global table's index of each image index for the palette last looked up (-1: none).
  std::array<int, 256> globalLookup_{};
  std::array<std::uint32_t, 256> globalLookupColours_{};
  bool globalLookupMade_ = false;
  // The changed rectangle on the base: the image's index of each pixel, plus unchangedPixel for
  // those the GIF already shows in their colour.
  static constexpr std::uint16_t unchangedPixel = 256;
  std::vector<std::uint16_t> rectangle_;
  std::vector<std::uint8_t> picked_;  // the rectangle's output indices on the base
  std::vector<std::uint8_t> raster_;  // the same at the GIF's scale
  std::string otherImageData_;
  GifLzwEncoder encoder_;
  std::unique_ptr<Pending> pending_;
  std::uint64_t framesWritten_ = 0;
};

}  // namespace vexor
