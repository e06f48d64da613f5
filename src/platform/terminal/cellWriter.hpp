#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/terminal/blockPicture.hpp"
#include "platform/terminal/cellColours.hpp"

namespace vexor {

// How the terminal takes the block characters: as UTF-8, or as the code-page-437 bytes of a
// classic bulletin-board terminal.
enum class GlyphEncoding : std::uint8_t { utf8, cp437 };

// Whether the writer may shift the cells of a row sideways with the terminal's own character
// deletion and insertion, which the ticker's and the logo's moves make cheap; a classic terminal
// may lack them.
enum class RowShifts : std::uint8_t { off, on };

// Knows what the terminal shows and writes only what changed: a row whose cells moved sideways
// shifted in place, then each changed cell with the least cursor movement it can find, colours
// set only when they differ from the ones in force.
class CellWriter {
 public:
  CellWriter(CellColours form, GlyphEncoding encoding, RowShifts shifts = RowShifts::off);

  // Starts over on a terminal of this size with the picture at `fit`: appends the clearing of the
  // whole screen, after which every cell of the picture is written again.
  void restart(int terminalColumns, int terminalRows, const CellFit& fit, std::string& out);
  // Appends what makes the terminal show these cells (fit.columns x fit.rows, row by row).
  void update(const std::vector<TerminalCell>& cells, std::string& out);
  // The same, looking only at the cell rows marked in `changedRows` (fit.rows of them): the others
  // must hold the cells this writer's last update was given (CellPicture::changedRows() says
  // which rows may not). After a restart every row is looked at, whatever is marked.
  void update(const std::vector<TerminalCell>& cells, const std::vector<bool>& changedRows, std::string& out);

  CellColours form() const { return form_; }
  const CellFit& fit() const { return fit_; }

 private:
  void updateRows(const std::vector<TerminalCell>& cells, const std::vector<bool>* changedRows,
                  std::string& out);
  void writeRow(int row, std::string& out);
  void shiftRow(int row, std::string& out);
  int matchesAfterShift(int row, int from, int shift, int needed) const;
  void writeCell(const TerminalCell& cell, int row, int column, std::string& out);
  void moveTo(int row, int column, std::string& out);
  bool gapMatches(int row, int fromColumn, int toColumn, std::string& glyphs) const;
  void setColours(const TerminalCell& cell, std::string& out);
  void appendGlyph(std::uint8_t glyph, std::string& out) const;
  TerminalCell& shownAt(int row, int column);
  const TerminalCell& shownAt(int row, int column) const;
  const TerminalCell& wantedAt(int row, int column) const;

  CellColours form_;
  GlyphEncoding encoding_;
  RowShifts shifts_;
  int terminalColumns_ = 0;
  int terminalRows_ = 0;
  CellFit fit_;
  // What the whole terminal shows and is to show, row by row from 0: the picture's cells, and
  // the black of the clearing around it.
  std::vector<TerminalCell> shown_;
  std::vector<TerminalCell> wanted_;
  // Whether the next update is to look at every row: after a restart, or cells that did not fit,
  // the caller's marks do not say what changed since the terminal was last written.
  bool everyRow_ = true;
  // The cursor, from 1, where the terminal has it; unknown after writing into the last column.
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  bool cursorKnown_ = false;
  // The colours in force.
  std::uint32_t foreground_ = 0;
  std::uint32_t background_ = 0;
  bool foregroundKnown_ = false;
  bool backgroundKnown_ = false;
  bool bold_ = false;
};

}  // namespace vexor
