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

// Knows what the terminal shows and writes only what changed: each changed cell with the least
// cursor movement it can find, colours set only when they differ from the ones in force.
class CellWriter {
 public:
  CellWriter(CellColours form, GlyphEncoding encoding);

  // Starts over on a terminal of this size with the picture at `fit`: appends the clearing of the
  // whole screen, after which every cell of the picture is written again.
  void restart(int terminalColumns, int terminalRows, const CellFit& fit, std::string& out);
  // Appends what makes the terminal show these cells (fit.columns x fit.rows, row by row).
  void update(const std::vector<TerminalCell>& cells, std::string& out);

  CellColours form() const { return form_; }
  const CellFit& fit() const { return fit_; }

 private:
  void writeCell(const TerminalCell& cell, int row, int column, std::string& out);
  void moveTo(int row, int column, std::string& out);
  bool gapMatches(int row, int fromColumn, int toColumn, std::string& glyphs) const;
  void setColours(const TerminalCell& cell, std::string& out);
  void appendGlyph(std::uint8_t glyph, std::string& out) const;
  const TerminalCell& shownAt(int row, int column) const;

  CellColours form_;
  GlyphEncoding encoding_;
  int terminalColumns_ = 0;
  int terminalRows_ = 0;
  CellFit fit_;
  std::vector<TerminalCell> shown_;
  bool shownKnown_ = false;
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
