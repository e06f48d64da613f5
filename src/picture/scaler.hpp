#pragma once

#include <cstdint>
#include <vector>

#include "picture/letterbox.hpp"

namespace vexor {

// How the screen's pixels are scaled to the output.
enum class ScaleMode : std::uint8_t {
  sharp,    // whole-number pre-scale, then a linear filter: even pixels, at most one blended at an edge
  integer,  // whole-number factors as near the screen's pixel shape as fit, centred on black
  nearest,  // each output pixel takes the source pixel under its centre: crisp but uneven
  stretch,  // the whole output, each pixel the source pixel under its top-left corner: the recorder's
            // n across and 1.2 n down, which shows the 320 x 200 screen at 4:3 as a monitor did
};

// Where the picture goes in an output in this mode: the 4:3 letterbox for sharp and nearest, the
// largest whole-number multiple whose pixel shape comes nearest the 4:3 screen's for integer, all
// of the output for stretch.
PictureRect scaledRect(ScaleMode mode, int sourceWidth, int sourceHeight, int outputWidth, int outputHeight);

// The whole-number pre-scale a linear filter starts from in the sharp mode, along one axis: the
// smallest that is no smaller than the picture, so that each edge blurs less than an output pixel.
int sharpPrescale(int sourceLength, int outputLength);

// A run of rows of the output, as changed by a scale of some source rows.
struct RowBand {
  int first = 0;
  int count = 0;
  friend bool operator==(const RowBand&, const RowBand&) = default;
};

// Scales 32-bit pixels (four 8-bit channels, in any order) or, in the modes that do not mix
// pixels, palette indices of a source size to an output size in one mode, with its tables worked
// out once. It writes only the picture's rectangle of the output: the bars around it are the
// caller's to clear, once.
class Scaler {
 public:
  // The picture where the mode puts it in an output of this size (scaledRect).
  Scaler(ScaleMode mode, int sourceWidth, int sourceHeight, int outputWidth, int outputHeight);
  // The picture scaled to fill `rect` of an output, whatever its shape.
  Scaler(ScaleMode mode, int sourceWidth, int sourceHeight, const PictureRect& rect);

  // Where the picture goes in the output.
  const PictureRect& rect() const { return rect_; }
  // The sharp mode's pre-scale (sharpPrescale), 1 x 1 in the other modes.
  int prescaleX() const { return prescaleX_; }
  int prescaleY() const { return prescaleY_; }
  // The output rows that source rows [firstRow, firstRow + rowCount) show in.
  RowBand outputRows(int firstRow, int rowCount) const;
  // Whether an output pixel may mix two source pixels (the sharp mode), which indices cannot.
  bool mixes() const { return mixes_; }
  // The source column and row that the picture's column x and row y (from its rectangle's top
  // left) show; where pixels mix, the first of the two.
  int sourceColumn(int x) const { return columns_[static_cast<std::size_t>(x)].index; }
  int sourceRow(int y) const { return rows_[static_cast<std::size_t>(y)].index; }

  // Draws the picture of source rows [firstRow, firstRow + rowCount) into the output; `source`
  // and `output` point at their first rows, `sourcePitch` and `outputPitch` count pixels.
  void scale(const std::uint32_t* source, int sourcePitch, std::uint32_t* output, int outputPitch,
             int firstRow, int rowCount);
  // Draws the whole picture.
  void scale(const std::uint32_t* source, int sourcePitch, std::uint32_t* output, int outputPitch) {
    scale(source, sourcePitch, output, outputPitch, 0, sourceHeight_);
  }
  // The same for palette indices, in a mode that does not mix pixels; throws std::logic_error in
  // one that does.
  void scale(const std::uint8_t* source, int sourcePitch, std::uint8_t* output, int outputPitch, int firstRow,
             int rowCount) const;
  void scale(const std::uint8_t* source, int sourcePitch, std::uint8_t* output, int outputPitch) const {
    scale(source, sourcePitch, output, outputPitch, 0, sourceHeight_);
  }

 private:
  // One output pixel along an axis: source pixel `index` mixed with the next one by
  // `weight` / 256 (0: the source pixel alone).
  struct Tap {
    int index = 0;
    int weight = 0;
  };
  static std::vector<Tap> taps(ScaleMode mode, int sourceLength, int outputLength, int prescale);
  const std::uint32_t* scaledLine(const std::uint32_t* source, int sourcePitch, int row, int slot);

  [[maybe_unused]] int sourceWidth_ = 0;
  int sourceHeight_ = 0;
  PictureRect rect_;
  int prescaleX_ = 1;
  int prescaleY_ = 1;
  bool mixes_ = false;
  std::vector<Tap> columns_;
  std::vector<Tap> rows_;
  // Two source rows scaled across, for the rows that mix them; `lineRows_` says which.
  std::vector<std::uint32_t> lines_[2];
  int lineRows_[2] = {-1, -1};
};

}  // namespace vexor
