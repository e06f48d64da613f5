#pragma once

#include <cstdint>
#include <vector>

#include "picture/indexedImage.hpp"
#include "picture/picturePipeline.hpp"
#include "platform/terminal/blockPicture.hpp"
#include "platform/terminal/tickerText.hpp"

namespace vexor {

// The picture a terminal's cells are reduced from, kept from one picture to the next: the
// screen's picture, with the ticker's letters taken out while they are drawn as text. At each
// picture taken it tells which target pixels of the reducer show a part of it that changed, so
// that only those are averaged again.
//
//   source.take(pipeline, reducer, ticker, whole);
//   source.whole() ? reducer.reduce(source.picture(), blocks)
//                  : reducer.reduceChanged(source.picture(), source.changes(), blocks, redone);
class CellSource {
 public:
  // Takes the picture the pipeline took last, which `ticker` (where there is one) has read. It is
  // new as a whole when `whole`, or when its size is not the last one's; else the pipeline says
  // where each row shows other colours than the picture before and which rows hold other indices
  // (whatever pictures it took in between), and the rows that the ticker rewrites now or did
  // last are compared here.
  void take(const PicturePipeline& pipeline, const BlockReducer& reducer, const TickerText* ticker,
            bool whole);

  const IndexedImage& picture() const { return picture_; }
  // Whether the last picture taken was new as a whole, so that every target pixel wants working out.
  bool whole() const { return whole_; }
  // Else, which target columns of each source row changed.
  const ChangedTargets& changes() const { return changes_; }

 private:
  IndexedImage picture_;
  bool whole_ = true;
  ChangedTargets changes_;
  std::vector<std::uint8_t> row_;
  // The rows the ticker rewrote in the last picture.
  std::vector<bool> rewritten_;
  // The pipeline's count of index changes of each row when its indices were last copied.
  std::vector<std::uint32_t> copiedAt_;
};

}  // namespace vexor
