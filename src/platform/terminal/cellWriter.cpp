#include "platform/terminal/cellWriter.hpp"

#include "frame/codePage437.hpp"

namespace vexor {
namespace {

// Unchanged cells that the cursor may simply write over rather than jump, at most.
constexpr int longestRewrite = 8;

void appendNumber(std::string& out, std::uint32_t value) {
  char digits[10];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count > 0)
    out += digits[--count];
}

std::string cursorPosition(int row, int column) {
  std::string move = "\x1b[";
  if (row > 1 || column > 1) appendNumber(move, static_cast<std::uint32_t>(row));
  if (column > 1) {
    move += ';';
    appendNumber(move, static_cast<std::uint32_t>(column));
  }
  move += 'H';
  return move;
}

std::string cursorForward(int count) {
  std::string move = "\x1b[";
  if (count > 1) appendNumber(move, static_cast<std::uint32_t>(count));
  move += 'C';
  return move;
}

bool showsForeground(const TerminalCell& cell) {
  return cell.glyph != blockGlyph::blank;
}

bool showsBackground(const TerminalCell& cell) {
  return cell.glyph != blockGlyph::fullBlock;
}

void appendColour(std::string& out, bool foreground, std::uint32_t value, CellColours form) {
  switch (form) {
    case CellColours::truecolor:
      out += foreground ? "38;2;" : "48;2;";
      appendNumber(out, value >> 16);
      out += ';';
      appendNumber(out, value >> 8 & 0xFF);
      out += ';';
      appendNumber(out, value & 0xFF);
      break;
    case CellColours::xterm256:
      out += foreground ? "38;5;" : "48;5;";
      appendNumber(out, value);
      break;
    case CellColours::ansi16:
      appendNumber(out, (foreground ? 30 : 40) + (value & 7));
      break;
  }
}

}  // namespace

CellWriter::CellWriter(CellColours form, GlyphEncoding encoding) : form_(form), encoding_(encoding) {}

void CellWriter::restart(int terminalColumns, int terminalRows, const CellFit& fit, std::string& out) {
  terminalColumns_ = terminalColumns;
  terminalRows_ = terminalRows;
  fit_ = fit;
  shown_.assign(static_cast<std::size_t>(fit.columns) * static_cast<std::size_t>(fit.rows), TerminalCell{});
  shownKnown_ = false;
  out += "\x1b[0m\x1b[2J";
  cursorKnown_ = false;
  foregroundKnown_ = false;
  backgroundKnown_ = false;
  bold_ = false;
}

const TerminalCell& CellWriter::shownAt(int row, int column) const {
  return shown_[static_cast<std::size_t>(row * fit_.columns + column)];
}

void CellWriter::update(const std::vector<TerminalCell>& cells, std::string& out) {
  if (cells.size() != shown_.size()) return;
  for (int row = 0; row < fit_.rows; ++row) {
    for (int column = 0; column < fit_.columns; ++column) {
      const TerminalCell& cell = cells[static_cast<std::size_t>(row * fit_.columns + column)];
      if (shownKnown_ && cell == shownAt(row, column)) continue;
      writeCell(cell, row, column, out);
      shown_[static_cast<std::size_t>(row * fit_.columns + column)] = cell;
    }
  }
  shownKnown_ = true;
}

void CellWriter::writeCell(const TerminalCell& cell, int row, int column, std::string& out) {
  moveTo(fit_.row + row + 1, fit_.column + column + 1, out);
  setColours(cell, out);
  appendGlyph(cell.glyph, out);
  // A character in the last column leaves the cursor waiting to wrap, where moves are unreliable.
  if (++cursorColumn_ > terminalColumns_) cursorKnown_ = false;
}

// The cheapest of: nothing, writing the unchanged cells in between again, a move forward, a new
// line, a jump.
void CellWriter::moveTo(int row, int column, std::string& out) {
  if (cursorKnown_ && row == cursorRow_ && column == cursorColumn_) return;
  std::string best = cursorPosition(row, column);
  if (cursorKnown_ && row == cursorRow_ && column > cursorColumn_) {
    const std::string forward = cursorForward(column - cursorColumn_);
    if (forward.size() < best.size()) best = forward;
    std::string glyphs;
    if (column - cursorColumn_ <= longestRewrite && gapMatches(row, cursorColumn_, column, glyphs) &&
        glyphs.size() < best.size())
      best = glyphs;
  }
  if (cursorKnown_ && row == cursorRow_ + 1) {
    std::string newLine = "\r\n";
    if (column > 1) newLine += cursorForward(column - 1);
    if (newLine.size() < best.size()) best = newLine;
  }
  out += best;
  cursorRow_ = row;
  cursorColumn_ = column;
  cursorKnown_ = true;
}

// Whether the cells from `fromColumn` up to `toColumn` (terminal columns) are picture cells the
// terminal shows in the colours in force, so that writing them again changes nothing.
bool CellWriter::gapMatches(int row, int fromColumn, int toColumn, std::string& glyphs) const {
  const int pictureRow = row - fit_.row - 1;
  for (int column = fromColumn; column < toColumn; ++column) {
    const int pictureColumn = column - fit_.column - 1;
    if (!shownKnown_ || pictureColumn < 0 || pictureColumn >= fit_.columns) return false;
    const TerminalCell& cell = shownAt(pictureRow, pictureColumn);
    if (showsForeground(cell) && !(foregroundKnown_ && foreground_ == cell.foreground)) return false;
    if (showsBackground(cell) && !(backgroundKnown_ && background_ == cell.background)) return false;
    if (form_ == CellColours::ansi16 && showsForeground(cell) && bold_ != (cell.foreground >= 8))
      return false;
    appendGlyph(cell.glyph, glyphs);
  }
  return true;
}

void CellWriter::setColours(const TerminalCell& cell, std::string& out) {
  bool foreground = showsForeground(cell) && !(foregroundKnown_ && foreground_ == cell.foreground);
  bool background = showsBackground(cell) && !(backgroundKnown_ && background_ == cell.background);
  std::string codes;
  if (form_ == CellColours::ansi16 && showsForeground(cell) && bold_ != (cell.foreground >= 8)) {
    // Bold is how a classic terminal brightens the foreground; the one way to turn it off that
    // every such terminal knows is the reset, which takes the colours with it.
    if (bold_) {
      codes += "0;";
      foregroundKnown_ = false;
      backgroundKnown_ = false;
      foreground = true;
      background = showsBackground(cell);
    } else {
      codes += "1;";
    }
    bold_ = cell.foreground >= 8;
  }
  if (foreground) {
    appendColour(codes, true, cell.foreground, form_);
    codes += ';';
    foreground_ = cell.foreground;
    foregroundKnown_ = true;
  }
  if (background) {
    appendColour(codes, false, cell.background, form_);
    codes += ';';
    background_ = cell.background;
    backgroundKnown_ = true;
  }
  if (codes.empty()) return;
  codes.back() = 'm';
  out += "\x1b[";
  out += codes;
}

void CellWriter::appendGlyph(std::uint8_t glyph, std::string& out) const {
  if (encoding_ == GlyphEncoding::cp437) {
    out += static_cast<char>(glyph);
  } else {
    appendUtf8(out, codePage437[glyph]);
  }
}

}  // namespace vexor
