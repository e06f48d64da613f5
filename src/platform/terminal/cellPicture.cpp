#include "platform/terminal/cellPicture.hpp"

#include <malloc.h>

namespace vexor {

const std::vector<TerminalCell>& CellPicture::update(const PicturePipeline& pipeline,
                                                     const PictureChange& change) {
  const IndexedImage& image = pipeline.image();
  const bool newSize =
      !reducer_ || reducer_->sourceWidth() != image.width || reducer_->sourceHeight() != image.height;
  if (newSize) {
    reducer_ = std::make_unique<BlockReducer>(image.width, image.height, fit_);
    painter_ = std::make_unique<CellPainter>(form_, fit_.columns * fit_.rows);
    ticker_.reset();
    if (tickerNeedsText(image.width, image.height, fit_)) ticker_ = std::make_unique<TickerText>(fit_, form_);
    cellsKnown_ = false;
  }
  // On a small terminal the ticker's letters are written as text, and the cells are reduced from
  // the picture without them; only the pixels that show a changed part of it are worked out again.
  if (ticker_) ticker_->read(image);
  source_.take(pipeline, *reducer_, ticker_.get(), !cellsKnown_ || change.whole);
  // The pictures of another size (the text screen's are twice as big) have been let go, in the
  // middle of the heap, where they would stay resident for the rest of the run: one of a hundred
  // callers' processes gives them back.
  if (newSize) malloc_trim(0);
  if (source_.whole()) {
    reducer_->reduce(source_.picture(), blocks_);
    changedRows_.assign(static_cast<std::size_t>(fit_.rows), true);
  } else {
    reducer_->reduceChanged(source_.picture(), source_.changes(), blocks_, changedRows_);
  }
  // A picture new as a whole is drawn with the best cells, as a first one is; after it each place
  // keeps its cell while that looks nearly as right as the best.
  if (source_.whole()) painter_->forgetShown();
  cells_.resize(blocks_.cells.size());
  // A row worked out again often comes out as the same cells (a change too small to show): it is
  // marked changed only where a cell is another, which spares the writer looking at it.
  for (int row = 0; row < fit_.rows; ++row) {
    if (!changedRows_[static_cast<std::size_t>(row)]) continue;
    bool changed = source_.whole();
    for (int i = row * fit_.columns; i < (row + 1) * fit_.columns; ++i) {
      const TerminalCell cell = painter_->cellAt(i, blocks_.cells[static_cast<std::size_t>(i)]);
      TerminalCell& shown = cells_[static_cast<std::size_t>(i)];
      if (cell == shown) continue;
      shown = cell;
      changed = true;
    }
    changedRows_[static_cast<std::size_t>(row)] = changed;
  }
  painter_->settle(cells_, &changedRows_, fit_.columns);
  if (ticker_ && ticker_->showing()) {
    // The text is written anew at every picture.
    ticker_->writeText(cells_);
    if (ticker_->textRow() < fit_.rows) changedRows_[static_cast<std::size_t>(ticker_->textRow())] = true;
  }
  cellsKnown_ = true;
  return cells_;
}

}  // namespace vexor
