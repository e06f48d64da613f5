#pragma once

#include <memory>
#include <vector>

#include "picture/picturePipeline.hpp"
#include "platform/terminal/blockPicture.hpp"
#include "platform/terminal/cellColours.hpp"
#include "platform/terminal/cellSource.hpp"
#include "platform/terminal/tickerText.hpp"

namespace vexor {

// The character cells that show a picture pipeline's pictures at a fit and in a colour form,
// worked out again only where a picture changed. Where the ticker's letters cannot be drawn in
// blocks they are taken out of the picture and written as text; each place keeps its cell while
// that looks nearly as right as the best. What the terminal form and the display-file movie both
// send, so that the two are the same cells.
class CellPicture {
 public:
  CellPicture(const CellFit& fit, CellColours form) : fit_(fit), form_(form) {}

  // The cells for the pipeline's last picture, whose take() returned `change`.
  const std::vector<TerminalCell>& update(const PicturePipeline& pipeline, const PictureChange& change);
  // Which cell rows of the last update()'s cells may differ from the update's before: the rows
  // worked out again, those where places settled on their best cell, and the ticker's text row;
  // every row after a picture drawn whole. The other rows are the same cells as before.
  const std::vector<bool>& changedRows() const { return changedRows_; }

 private:
  CellFit fit_;
  CellColours form_;
  std::unique_ptr<BlockReducer> reducer_;
  std::unique_ptr<TickerText> ticker_;
  std::unique_ptr<CellPainter> painter_;
  BlockPicture blocks_;
  std::vector<TerminalCell> cells_;
  CellSource source_;
  // Which cell rows the last picture worked out again, and then also changed otherwise; kept to
  // spare an allocation a refresh.
  std::vector<bool> changedRows_;
  // Whether cells_ hold the picture before the pipeline's last one.
  bool cellsKnown_ = false;
};

}  // namespace vexor
