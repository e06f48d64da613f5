#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "frame/screen.hpp"
#include "picture/indexedImage.hpp"
#include "picture/pixelLayout.hpp"
#include "picture/presentedScreen.hpp"
#include "picture/scaler.hpp"

namespace vexor {

// What a picture taken by a pipeline changed: the band of source rows whose pixels show another
// colour than before (a count of 0 when none does), and whether the picture is new as a whole
// (the first one, another size or pixel layout, or the first after forget()), when every row
// counts as changed and the picture before is not known.
struct PictureChange {
  RowBand rows;
  bool whole = false;

  bool any() const { return rows.count > 0; }
};

// The columns of a row from its first pixel that shows another colour to its last; a count of 0
// when none does.
struct ColumnBand {
  int first = 0;
  int count = 0;
  friend bool operator==(const ColumnBand&, const ColumnBand&) = default;
};

// What a pipeline keeps of each picture besides its palette indices: its pixels in the layout
// too, for outputs that read row() and previousRow(), or nothing more, for outputs that read only
// image(), which then pay neither the memory of two 32-bit pictures nor the work of filling them.
enum class PictureRows : std::uint8_t { pixels, indicesOnly };

// The one way from a presented screen to an output's pixels. An output holds one, gives it each
// screen it is to show, and gets back what changed; then it reads the picture as palette indices
// (image()) or as 32-bit pixels in its own channel order (row()), and scales it through the one
// Scaler (scaleRows()). It keeps the last picture, so the output keeps none.
//
//   const PictureChange change = pipeline.take(screen);
//   for (int y = change.rows.first; y < change.rows.first + change.rows.count; ++y)
//     if (pipeline.rowChanged(y)) use(pipeline.row(y));
class PicturePipeline {
 public:
  // Pixels in this layout; indexed outputs may leave it as it is.
  explicit PicturePipeline(const PixelLayout& layout = PixelLayout::argb(),
                           PictureRows rows = PictureRows::pixels);

  // Takes the screen presented now. A screen that shows the same picture as the last one taken
  // (samePicture) changes nothing: a text screen costs no work then, a graphics screen a
  // comparison of the rows drawn on since the last take (Screen::rowStamps).
  PictureChange take(const Screen& screen);
  // Takes a picture that did not come as a screen (a recorder's sampled frame).
  PictureChange take(IndexedImage image);
  // Forgets the last picture: the next one taken is new as a whole.
  void forget();
  // Pixels in another layout from the next picture on, which is then new as a whole.
  void setLayout(const PixelLayout& layout);
  // Keeps the pixels or only the indices from the next picture on, which is then new as a whole.
  // Which rows changed is the same either way.
  void setRows(PictureRows rows);

  int width() const { return image_.width; }
  int height() const { return image_.height; }
  // The picture last taken, as palette indices with its 8-bit palette.
  const IndexedImage& image() const { return image_; }
  // Its palette as the layout's 32-bit pixels: the one palette table.
  const ColourTable& colours() const { return colours_; }
  const PixelLayout& layout() const { return layout_; }
  PictureRows rows() const { return rows_; }
  // Its pixels in the layout, row by row, width() to a row; only when the pipeline keeps pixels.
  const std::uint32_t* pixels() const { return pixels_.data(); }
  const std::uint32_t* row(int y) const { return pixels_.data() + static_cast<std::ptrdiff_t>(y) * width(); }
  // Whether source row y changed in the last take (every row when it was new as a whole).
  bool rowChanged(int y) const { return changedRows_[static_cast<std::size_t>(y)]; }
  const std::vector<bool>& changedRows() const { return changedRows_; }
  // Where each source row changed in the last take (the whole width when it was new as a whole),
  // so that an output can leave the rest of a changed row alone.
  const std::vector<ColumnBand>& changedColumns() const { return changedColumns_; }
  // How many takes have given each row other indices than it held: an output that keeps a copy
  // of the indices needs to copy again only the rows whose count moved on since it last looked,
  // however many takes it left out in between.
  const std::vector<std::uint32_t>& rowIndexChanges() const { return rowIndexChanges_; }
  // The pixels row y held before the last take; only for a row that changed in a take that was
  // not new as a whole, and when the pipeline keeps pixels.
  const std::uint32_t* previousRow(int y) const {
    return previous_.data() + static_cast<std::ptrdiff_t>(y) * width();
  }

  // Gets the scaler ready for the picture's size in an output of this size; returns true when it
  // was made anew (the first time, or a size changed), and the whole output wants drawing.
  bool useScaler(ScaleMode mode, int outputWidth, int outputHeight);
  // The scaler of the last useScaler().
  const Scaler& scaler() const { return *scaler_; }
  // Draws source rows `rows` of the picture's pixels through the scaler into `output` (its top
  // left pixel, `outputPitch` pixels to a row); returns the output rows drawn.
  RowBand scaleRows(std::uint32_t* output, int outputPitch, const RowBand& rows);
  // All of the picture's rows, for a whole redraw.
  RowBand allRows() const { return {0, height()}; }

 private:
  struct ScalerSizes {
    ScaleMode mode = ScaleMode::sharp;
    int sourceWidth = 0;
    int sourceHeight = 0;
    int outputWidth = 0;
    int outputHeight = 0;
    friend bool operator==(const ScalerSizes&, const ScalerSizes&) = default;
  };

  PictureChange takePixels(const std::uint8_t* pixels, int width, int height,
                           const std::array<Rgb8, 256>& palette, int paletteSize,
                           const std::uint64_t* stamps);
  ColumnBand takePixelRow(const std::uint8_t* indices, int width, const ColourTable& colours, int y,
                          bool whole);
  ColumnBand otherColours(const std::uint8_t* indices, const std::uint8_t* before, int width,
                          const ColourTable& colours, bool sameColours) const;

  PixelLayout layout_;
  PictureRows rows_;
  PresentedScreen presented_;
  bool known_ = false;
  IndexedImage image_;
  ColourTable colours_{};
  std::vector<std::uint32_t> pixels_;
  std::vector<std::uint32_t> previous_;
  std::vector<bool> changedRows_;
  std::vector<ColumnBand> changedColumns_;
  std::vector<std::uint32_t> rowIndexChanges_;
  // The stamp of each row of the screen last taken; 0 for a row to compare whatever it says.
  std::vector<std::uint64_t> stampsSeen_;
  std::optional<Scaler> scaler_;
  ScalerSizes scalerSizes_;
};

}  // namespace vexor
