#include "platform/terminal/cellSource.hpp"

#include <cstring>

namespace vexor {

void CellSource::take(const PicturePipeline& pipeline, const BlockReducer& reducer, const TickerText* ticker,
                      bool whole) {
  const IndexedImage& image = pipeline.image();
  const std::vector<ColumnBand>& changed = pipeline.changedColumns();
  const std::vector<std::uint32_t>& indexChanges = pipeline.rowIndexChanges();
  whole_ = whole || picture_.width != image.width || picture_.height != image.height;
  const auto width = static_cast<std::size_t>(image.width);
  row_.resize(width);
  if (whole_) {
    picture_ = image;
    // A copy keeps the room of a bigger picture before (the text screen's, twice the size).
    picture_.pixels.shrink_to_fit();
  }
  rewritten_.resize(static_cast<std::size_t>(image.height), false);
  if (whole_) copiedAt_ = indexChanges;
  reducer.clearChanges(changes_);
  const bool sameColours = !whole_ && picture_.palette == image.palette;
  for (int y = 0; y < image.height; ++y) {
    const auto row = static_cast<std::size_t>(y);
    const bool rewrites = ticker && ticker->rewrites(y);
    const bool rewrote = rewritten_[row];
    rewritten_[row] = rewrites;
    const std::uint8_t* now = image.pixels.data() + static_cast<std::size_t>(y) * width;
    if (rewrites) {
      ticker->bandRow(image, y, row_.data());
      now = row_.data();
    }
    std::uint8_t* kept = picture_.pixels.data() + static_cast<std::size_t>(y) * width;
    if (whole_) {
      if (rewrites) std::memcpy(kept, now, width);
      continue;
    }
    // A row as the image shows it changed where the image did; a row the ticker rewrites, or
    // rewrote, is compared as a whole.
    const ColumnBand band = rewrites || rewrote ? ColumnBand{0, image.width} : changed[row];
    if (band.count > 0)
      reducer.markChanges(y, band.first, band.first + band.count, kept, picture_.palette, now, image.palette,
                          sameColours, changes_);
    // A row that shows the same colours may hold other indices: the kept picture takes them all
    // the same. A row the ticker leaves alone holds the image's indices unless the pipeline gave
    // it others since.
    if (rewrites || rewrote) {
      if (std::memcmp(kept, now, width) != 0) std::memcpy(kept, now, width);
    } else if (copiedAt_[row] != indexChanges[row]) {
      std::memcpy(kept, now, width);
    }
    copiedAt_[row] = indexChanges[row];
  }
  picture_.palette = image.palette;
  picture_.paletteSize = image.paletteSize;
}

}  // namespace vexor
