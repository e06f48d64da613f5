#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "capture/gifEncoding.hpp"
#include "capture/gifPlanner.hpp"
#include "files/outputFile.hpp"
#include "frame/result.hpp"
#include "picture/indexedImage.hpp"
#include "picture/picturePipeline.hpp"
#include "picture/scaler.hpp"

namespace vexor {

// A GIF frame lasts 1/50 s of show time: browsers slow down anything shorter.
constexpr int gifFramesPerSecond = 50;
constexpr int gifFrameCentiseconds = 100 / gifFramesPerSecond;
// How long the screen a show leaves when it ends by itself stays before the GIF starts again.
constexpr int gifFinalHoldCentiseconds = 300;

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
  bool changedAt(int x, int y) const;
  std::optional<Change> findChange() const;
  Status writeChange(const Change& change);
  Status holdFrame();
  FrameColours chooseColours(const Change& change);
  bool takeRectangle(const Change& change, std::array<bool, 256>& drawn);
  FrameColours globalTableColours(const std::array<bool, 256>& drawn, bool anyUnchanged) const;
  FrameColours localTableColours(const std::array<bool, 256>& drawn, bool anyUnchanged) const;
  bool inGlobalTable(const std::array<bool, 256>& drawn);
  static int highestDrawn(const std::array<bool, 256>& drawn, const FrameColours& colours);
  // How the unchanged pixels of a changed rectangle are written: all transparent, or, where a
  // stretch of them is all one colour, in that colour.
  enum class UnchangedPixels : std::uint8_t { transparent, keptInRunsOfOneColour };
  void encodeFrame(const Change& change, const FrameColours& colours, UnchangedPixels unchanged,
                   std::string& imageData);
  int pickIndices(const Change& change, const FrameColours& colours, UnchangedPixels unchanged);
  void placeFrame(const Change& change, Pending& frame) const;
  std::size_t drawRaster(const Change& change);
  Status writePending();

  OutputFile file_;
  GifLayout layout_;
  std::vector<Rgb8> globalColours_;
  int globalTableSize_ = 0;
  std::unordered_map<std::uint32_t, std::uint8_t> globalIndexOf_;  // by 0xRRGGBB
  // The frame being added, drawn on the base raster from its own size by toBase_, then handed to
  // the picture, which keeps what the GIF shows: its indices, their colours (0xRRGGBB) and the
  // rows and pixels that the frame changed (change_).
  IndexedImage base_;
  std::optional<Scaler> toBase_;
  PictureRect toBaseFrom_;  // the size toBase_ scales from
  PicturePipeline picture_{PixelLayout::rgb()};
  PictureChange change_;
  // The global table's index of each image index for the palette last looked up (-1: none).
  std::array<int, 256> globalLookup_{};
  std::array<std::uint32_t, 256> globalLookupColours_{};
  bool globalLookupMade_ = false;
  // The changed rectangle on the base: the image's index of each pixel, plus unchangedPixel for
  // those the GIF already shows in their colour.
  static constexpr std::uint16_t unchangedPixel = 256;
  std::vector<std::uint16_t> rectangle_;
  // The rectangle's output indices on the base, from its top row on (rows above it unused, so
  // that the rows keep their place on the base), and the same at the GIF's scale from the frame's
  // top row, drawn by toRaster_ for a rectangle as wide as rasterColumns_.
  std::vector<std::uint8_t> picked_;
  std::vector<std::uint8_t> raster_;
  std::optional<Scaler> toRaster_;
  int rasterColumns_ = 0;
  std::string otherImageData_;
  GifLzwEncoder encoder_;
  std::unique_ptr<Pending> pending_;
  std::uint64_t framesWritten_ = 0;
};

}  // namespace vexor
