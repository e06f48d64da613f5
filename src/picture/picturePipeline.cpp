#include "picture/picturePipeline.hpp"

#include <cstring>

#include "picture/screenImage.hpp"

namespace vexor {

PicturePipeline::PicturePipeline(const PixelLayout& layout, PictureRows rows)
    : layout_(layout), rows_(rows) {}

// The text screen is compared by its cells, before its picture is drawn from them. A graphics
// screen's picture is its pixels (in mode 2 as black and white, drawn apart): they are compared
// where they are, but for the rows not drawn on since the last take, and only the rows that
// changed are copied, with no picture made in between.
PictureChange PicturePipeline::take(const Screen& screen) {
  if (screen.isGraphics()) {
    presented_.forget();
    if (screen.mode == ScreenMode::highResolution) return take(screenImage(screen));
    return takePixels(screen.pixels.data(), screen.width, screen.height, screenPalette(screen), 256,
                      screen.rowStamps.data());
  }
  if (!presented_.differs(screen)) {
    changedRows_.assign(changedRows_.size(), false);
    changedColumns_.assign(changedColumns_.size(), ColumnBand{});
    return {};
  }
  presented_.remember(screen);
  return take(screenImage(screen));
}

PictureChange PicturePipeline::take(IndexedImage image) {
  presented_.forget();
  return takePixels(image.pixels.data(), image.width, image.height, image.palette, image.paletteSize,
                    nullptr);
}

// A row changed when one of its pixels shows another colour: with the same palette table, when
// an index changed; with another, when an index's pixel did. The picture kept takes the new
// indices of every row that has other ones. With `stamps` (a screen's, one a row), a row whose
// stamp is the one seen at the last take has not been drawn on since, and holds what it held.
PictureChange PicturePipeline::takePixels(const std::uint8_t* pixels, int width, int height,
                                          const std::array<Rgb8, 256>& palette, int paletteSize,
                                          const std::uint64_t* stamps) {
  const bool whole = !known_ || width != image_.width || height != image_.height;
  const ColourTable colours = colourTable(palette, layout_);
  const bool sameColours = !whole && colours == colours_;
  const auto rowSize = static_cast<std::size_t>(width);
  const bool keepPixels = rows_ == PictureRows::pixels;
  const std::size_t size = keepPixels ? rowSize * static_cast<std::size_t>(height) : 0;
  pixels_.resize(size);
  previous_.resize(size);
  image_.pixels.resize(rowSize * static_cast<std::size_t>(height));
  rowIndexChanges_.resize(static_cast<std::size_t>(height), 0);
  stampsSeen_.resize(static_cast<std::size_t>(height), 0);
  changedRows_.assign(static_cast<std::size_t>(height), whole);
  changedColumns_.assign(static_cast<std::size_t>(height), whole ? ColumnBand{0, width} : ColumnBand{});
  int first = whole ? 0 : -1;
  int last = whole ? height - 1 : -1;
  for (int y = 0; y < height; ++y) {
    const std::size_t start = static_cast<std::size_t>(y) * rowSize;
    const std::uint8_t* indices = pixels + start;
    std::uint8_t* kept = image_.pixels.data() + start;
    std::uint64_t& seen = stampsSeen_[static_cast<std::size_t>(y)];
    const std::uint64_t stamp = stamps ? stamps[y] : 0;
    const bool drawnOn = whole || stamp == 0 || stamp != seen;
    seen = stamp;
    const bool otherIndices = drawnOn && (whole || std::memcmp(indices, kept, rowSize) != 0);
    if (sameColours && !otherIndices) continue;
    ColumnBand columns;
    if (keepPixels) {
      columns = takePixelRow(indices, width, colours, y, whole);
    } else if (!whole) {
      columns = otherColours(indices, kept, width, colours, sameColours);
    }
    if (otherIndices) {
      std::memcpy(kept, indices, rowSize);
      ++rowIndexChanges_[static_cast<std::size_t>(y)];
    }
    if (whole || columns.count == 0) continue;
    changedRows_[static_cast<std::size_t>(y)] = true;
    changedColumns_[static_cast<std::size_t>(y)] = columns;
    if (first < 0) first = y;
    last = y;
  }
  image_.width = width;
  image_.height = height;
  image_.palette = palette;
  image_.paletteSize = paletteSize;
  colours_ = colours;
  known_ = true;
  if (first < 0) return {};
  return {{first, last - first + 1}, whole};
}

namespace {

// The columns from the first that differs to the last, by `differs(x)`.
template <typename Differs>
ColumnBand differingColumns(int width, Differs differs) {
  int first = 0;
  while (first < width && !differs(first))
    ++first;
  if (first == width) return {};
  int last = width - 1;
  while (!differs(last))
    --last;
  return {first, last - first + 1};
}

}  // namespace

// Stores row y's pixels from its new indices, keeping what a changed row held before unless the
// picture is new as a whole; returns where it changed (nothing in a whole picture, whose rows all
// count as changed).
ColumnBand PicturePipeline::takePixelRow(const std::uint8_t* indices, int width, const ColourTable& colours,
                                         int y, bool whole) {
  const auto rowSize = static_cast<std::size_t>(width);
  const std::size_t start = static_cast<std::size_t>(y) * rowSize;
  std::uint32_t* stored = pixels_.data() + start;
  ColumnBand columns;
  if (!whole) {
    columns = differingColumns(width, [&](int x) { return stored[x] != colours[indices[x]]; });
    if (columns.count == 0) return columns;
    std::memcpy(previous_.data() + start, stored, rowSize * sizeof(std::uint32_t));
  }
  for (std::size_t x = 0; x < rowSize; ++x)
    stored[x] = colours[indices[x]];
  return columns;
}

// Where a row of new indices shows another colour than the same row of the last picture, `before`.
ColumnBand PicturePipeline::otherColours(const std::uint8_t* indices, const std::uint8_t* before, int width,
                                         const ColourTable& colours, bool sameColours) const {
  auto differs = [&](int x) { return colours[indices[x]] != colours_[before[x]]; };
  if (!sameColours) return differingColumns(width, differs);
  // With the same palette table only another index can show another colour: eight indices that
  // are all the same are passed over at once.
  auto sameEight = [&](int x) { return std::memcmp(indices + x, before + x, 8) == 0; };
  auto otherColour = [&](int x) { return indices[x] != before[x] && differs(x); };
  int first = 0;
  while (first < width) {
    if (first + 8 <= width && sameEight(first)) {
      first += 8;
    } else if (otherColour(first)) {
      break;
    } else {
      ++first;
    }
  }
  if (first == width) return {};
  int last = width - 1;
  while (last > first) {
    if (last - 7 > first && sameEight(last - 7)) {
      last -= 8;
    } else if (otherColour(last)) {
      break;
    } else {
      --last;
    }
  }
  return {first, last - first + 1};
}

void PicturePipeline::forget() {
  presented_.forget();
  known_ = false;
}

void PicturePipeline::setLayout(const PixelLayout& layout) {
  if (layout == layout_) return;
  layout_ = layout;
  forget();
}

void PicturePipeline::setRows(PictureRows rows) {
  if (rows == rows_) return;
  rows_ = rows;
  pixels_ = {};
  previous_ = {};
  forget();
}

bool PicturePipeline::useScaler(ScaleMode mode, int outputWidth, int outputHeight) {
  const ScalerSizes sizes{mode, width(), height(), outputWidth, outputHeight};
  if (scaler_ && sizes == scalerSizes_) return false;
  scaler_.emplace(mode, sizes.sourceWidth, sizes.sourceHeight, outputWidth, outputHeight);
  scalerSizes_ = sizes;
  return true;
}

RowBand PicturePipeline::scaleRows(std::uint32_t* output, int outputPitch, const RowBand& rows) {
  if (rows.count <= 0) return {scaler_->rect().y, 0};
  scaler_->scale(pixels(), width(), output, outputPitch, rows.first, rows.count);
  return scaler_->outputRows(rows.first, rows.count);
}

}  // namespace vexor
