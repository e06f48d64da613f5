#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "picture/indexedImage.hpp"
#include "picture/picturePipeline.hpp"

namespace vexor {

// Where the picture sits on a terminal of some size, in character cells from 0, and how many
// square "pixels" it has: each cell shows two of them, one above the other.
struct CellFit {
  int column = 0;
  int row = 0;
  int columns = 0;
  int rows = 0;
  int pixelWidth() const { return columns; }
  int pixelHeight() const { return rows * 2; }
  friend bool operator==(const CellFit&, const CellFit&) = default;
};

// The largest 4:3 picture that fits a terminal of this many cells, centred, with cells twice as
// tall as wide; an empty fit when the terminal is too small to show anything.
CellFit fitCells(int terminalColumns, int terminalRows);

// The two colours of one cell: its upper and its lower pixel.
struct PixelPair {
  Rgb8 upper;
  Rgb8 lower;
  friend bool operator==(const PixelPair&, const PixelPair&) = default;
};

// A picture reduced to a grid of cells, row by row.
struct BlockPicture {
  int columns = 0;
  int rows = 0;
  std::vector<PixelPair> cells;
  const PixelPair& at(int column, int row) const {
    return cells[static_cast<std::size_t>(row * columns + column)];
  }
};

// Which target columns show a changed source pixel, source row by source row: a bit for each
// target column (bit c % 64 of word c / 64), `words` 64-bit words to a source row.
struct ChangedTargets {
  int words = 0;
  std::vector<std::uint64_t> bits;
};

// Reduces pictures of one size to a grid of cells, each target pixel the area-weighted average of
// the source pixels it covers. The weights are worked out once for the pair of sizes.
class BlockReducer {
 public:
  BlockReducer(int sourceWidth, int sourceHeight, const CellFit& fit);

  // The picture, which must have the source size, as cells.
  void reduce(const IndexedImage& image, BlockPicture& out) const;
  // The same for only the cell rows that show a changed source row, `out` holding the cells of
  // the picture before; returns whether a cell row was reduced again, and marks each in
  // `redone`.
  bool reduceChanged(const IndexedImage& image, const std::vector<bool>& changedSourceRows, BlockPicture& out,
                     std::vector<bool>& redone) const;
  // The same again for only the pixels that show a changed source pixel: each source row's band of
  // changed columns (count 0 where it did not change), as a picture pipeline reports them.
  bool reduceChanged(const IndexedImage& image, const std::vector<ColumnBand>& changedSourceColumns,
                     BlockPicture& out, std::vector<bool>& redone) const;

  // The same again for only the target pixels whose area holds a changed source pixel, as
  // markChanges marked them.
  bool reduceChanged(const IndexedImage& image, const ChangedTargets& changed, BlockPicture& out,
                     std::vector<bool>& redone) const;
  // No target column changed, in every source row.
  void clearChanges(ChangedTargets& changed) const;
  // Marks in `changed` the target columns whose area holds a pixel of source row `y`, among its
  // pixels [first, end), that shows another colour now (`now` in `nowColours`) than before
  // (`before` in `beforeColours`); with `sameColours`, the indices alone tell.
  void markChanges(int y, int first, int end, const std::uint8_t* before,
                   const std::array<Rgb8, 256>& beforeColours, const std::uint8_t* now,
                   const std::array<Rgb8, 256>& nowColours, bool sameColours, ChangedTargets& changed) const;

  int sourceWidth() const { return sourceWidth_; }
  int sourceHeight() const { return sourceHeight_; }
  const CellFit& fit() const { return fit_; }

  // One source pixel's share of a target pixel along one axis.
  struct Tap {
    int source = 0;
    std::uint32_t weight = 0;
  };
  // The taps of every target pixel along one axis, with where each pixel's taps start.
  struct Axis {
    std::vector<Tap> taps;
    std::vector<std::size_t> first;  // one more entry than there are target pixels
  };

 private:
  // A palette colour's three components in lanes of a 64-bit word, so that one multiply-add
  // weights all three; a lane holds a source row's weighted sum (255 x the widest source of 640
  // pixels, in 18 bits) with room to spare.
  static constexpr int laneBits = 21;
  using PackedPalette = std::array<std::uint64_t, 256>;
  static PackedPalette packed(const IndexedImage& image);

  Rgb8 averageAt(const IndexedImage& image, const PackedPalette& palette, int x, int y) const;
  void reduceRow(const IndexedImage& image, const PackedPalette& palette, int row, BlockPicture& out) const;
  bool showsChange(int pixelRow, const std::vector<bool>& changedSourceRows) const;
  bool reduceChangedPixels(const IndexedImage& image, const PackedPalette& palette, int pixelRow,
                           const std::vector<ColumnBand>& changedSourceColumns, BlockPicture& out) const;

  int sourceWidth_;
  int sourceHeight_;
  CellFit fit_;
  Axis across_;
  Axis down_;
  // The target columns (inclusive) whose area holds each source column.
  struct ColumnSpan {
    int first = 0;
    int last = -1;
  };
  std::vector<ColumnSpan> columnsOfSource_;
};

}  // namespace vexor
