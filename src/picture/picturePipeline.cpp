#include "picture/picturePipeline.hpp"

#include <cstring>

#include "picture/screenImage.hpp"

namespace vexor {

PicturePipeline::PicturePipeline(const PixelLayout& layout, PictureRows rows)
    : layout_(layout), rows_(rows) {}

// The text screen is compared by its cells, before its picture is drawn from them; a graphics
// screen's picture is its pixels, which takeImage compares row by row in any case, so that keeping
// them a second time to compare first would only cost a copy and a pass more.
PictureChange PicturePipeline::take(const Screen& screen) {
  if (screen.isGraphics()) {
    presented_.forget();
    return takeImage(screenImage(screen));
  }
  if (!presented_.differs(screen)) {
    changedRows_.assign(changedRows_.size(), false);
    changedColumns_.assign(changedColumns_.size(), ColumnBand{});
    return {};
  }
  presented_.remember(screen);
  return takeImage(screenImage(screen));
}

PictureChange PicturePipeline::take(IndexedImage image) {
  presented_.forget();
  return takeImage(std::move(image));
}

// A row changed when one of its pixels shows another colour: with the same palette table, when
// an index changed; with another, when an index's pixel did.
PictureChange PicturePipeline::takeImage(IndexedImage image) {
  const bool whole = !known_ || image.width != image_.width || image.height != image_.height;
  const ColourTable colours = colourTable(image.palette, layout_);
  const bool sameColours = !whole && colours == colours_;
  const auto width = static_cast<std::size_t>(image.width);
  const bool keepPixels = rows_ == PictureRows::pixels;
  const std::size_t size = keepPixels ? width * static_cast<std::size_t>(image.height) : 0;
  pixels_.resize(size);
  previous_.resize(size);
  changedRows_.assign(static_cast<std::size_t>(image.height), whole);
  changedColumns_.assign(static_cast<std::size_t>(image.height),
                         whole ? ColumnBand{0, image.width} : ColumnBand{});
  int first = whole ? 0 : -1;
  int last = whole ? image.height - 1 : -1;
  for (int y = 0; y < image.height; ++y) {
    const std::size_t start = static_cast<std::size_t>(y) * width;
    if (sameColours && std::memcmp(&image.pixels[start], &image_.pixels[start], width) == 0) continue;
    if (whole && !keepPixels) continue;
    const ColumnBand columns =
        keepPixels ? takePixelRow(image, colours, y, whole) : otherColours(image, colours, y, sameColours);
    if (whole || columns.count == 0) continue;
    changedRows_[static_cast<std::size_t>(y)] = true;
    changedColumns_[static_cast<std::size_t>(y)] = columns;
    if (first < 0) first = y;
    last = y;
  }
  image_ = std::move(image);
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

// Stores row y's pixels, keeping what a changed row held before unless the picture is new as a
// whole; returns where it changed (nothing in a whole picture, whose rows all count as changed).
ColumnBand PicturePipeline::takePixelRow(const IndexedImage& image, const ColourTable& colours, int y,
                                         bool whole) {
  const auto width = static_cast<std::size_t>(image.width);
  const std::size_t start = static_cast<std::size_t>(y) * width;
  const std::uint8_t* indices = image.pixels.data() + start;
  std::uint32_t* stored = pixels_.data() + start;
  ColumnBand columns;
  if (!whole) {
    columns = differingColumns(image.width, [&](int x) { return stored[x] != colours[indices[x]]; });
    if (columns.count == 0) return columns;
    std::memcpy(previous_.data() + start, stored, width * sizeof(std::uint32_t));
  }
  for (std::size_t x = 0; x < width; ++x)
    stored[x] = colours[indices[x]];
  return columns;
}

// Where row y of the image shows another colour than the same row of the last one.
ColumnBand PicturePipeline::otherColours(const IndexedImage& image, const ColourTable& colours, int y,
                                         bool sameColours) const {
  const std::size_t start = static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width);
  const std::uint8_t* indices = image.pixels.data() + start;
  const std::uint8_t* before = image_.pixels.data() + start;
  auto differs = [&](int x) { return colours[indices[x]] != colours_[before[x]]; };
  if (!sameColours) return differingColumns(image.width, differs);
  // With the same palette table only another index can show another colour: eight indices that
  // are all the same are passed over at once.
  auto sameEight = [&](int x) { return std::memcmp(indices + x, before + x, 8) == 0; };
  auto otherColour = [&](int x) { return indices[x] != before[x] && differs(x); };
  int first = 0;
  while (first < image.width) {
    if (first + 8 <= image.width && sameEight(first)) {
      first += 8;
    } else if (otherColour(first)) {
      break;
    } else {
      ++first;
    }
  }
  if (first == image.width) return {};
  int last = image.width - 1;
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
