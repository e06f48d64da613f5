#pragma once

#include <string>
#include <vector>

#include "picture/indexedImage.hpp"
#include "platform/terminal/cellColours.hpp"

namespace vexor {

// One cell of a terminal pane as seen: the colours of its upper and lower half, and the
// background behind its glyph (what a font whose block does not fill the cell lets show).
struct PaneCell {
  Rgb8 upper;
  Rgb8 lower;
  Rgb8 background;
};

// A pane's cells, row by row, from the text and colour codes that `tmux capture-pane -e` prints.
struct PaneCells {
  int columns = 0;
  int rows = 0;
  std::vector<PaneCell> cells;
  const PaneCell& at(int column, int row) const {
    return cells[static_cast<std::size_t>(row * columns + column)];
  }
};

// Reads the capture: half blocks and full blocks show their colours as the terminal draws them,
// any other character shows its background. Colour numbers 0-15 are the 16 ANSI colours (bold
// brightening the foreground), the others those of the xterm 256.
// The pane is `columns` x `rows` cells: tmux keeps the cells of longer lines from before a resize.
PaneCells parsePane(const std::string& capture, int columns, int rows);

// The colours in force while a terminal's output is read.
struct PanePen {
  Rgb8 foreground{192, 192, 192};
  Rgb8 background{0, 0, 0};
  int ansiForeground = -1;  // an ANSI foreground colour 0-7 that bold brightens, or -1
  bool bold = false;
  Rgb8 shownForeground() const;
  // Applies the parameters of one colour code (what comes between "\x1b[" and "m").
  void apply(const std::string& parameters);
};

// A terminal as far as the cell writer drives it: cursor positioning and forward moves, carriage
// return and line feed, colour codes, clearing, deleting and inserting characters, and the block
// characters in UTF-8 or code page 437. It keeps what each cell shows, to check the writer's output against
// the cells it was given.
class ScreenModel {
 public:
  ScreenModel(int columns, int rows);
  // Takes the bytes; false (with `error`) at anything it does not know.
  bool feed(const std::string& bytes, bool cp437, std::string& error);
  const PaneCells& cells() const { return screen_; }

 private:
  PaneCells screen_;
  int row_ = 0;
  int column_ = 0;
  PanePen pen_;
};

// What a terminal shows for a cell the program writes.
PaneCell paneCellOf(const TerminalCell& cell, CellColours form);

}  // namespace vexor
