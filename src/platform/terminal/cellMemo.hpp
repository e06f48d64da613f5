#pragma once

#include <cstdint>
#include <vector>

#include "platform/terminal/blockPicture.hpp"
#include "platform/terminal/cellColours.hpp"

namespace vexor {

// The cells of the pixel pairs met lately, in one colour form. A picture shows the same few pairs
// in many cells and from one refresh to the next, and matching a pair to a terminal's colours is
// the dearest step of a cell; the memo gives the cell terminalCell gives, at the cost of a look-up.
class CellMemo {
 public:
  explicit CellMemo(CellColours form);

  CellColours form() const { return form_; }
  // The cell that shows this pair in the form: terminalCell(pair, form()).
  const TerminalCell& cellOf(const PixelPair& pair);

 private:
  // One slot of the table, which a pair of another hash takes over.
  struct Entry {
    PixelPair pair;
    bool used = false;
    TerminalCell cell;
  };

  CellColours form_;
  std::vector<Entry> entries_;
};

}  // namespace vexor
