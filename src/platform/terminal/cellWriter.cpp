#include "platform/terminal/cellWriter.hpp"

#include <algorithm>
#include <cstdlib>

#include "frame/codePage437.hpp"

namespace vexor {
namespace {

// Unchanged cells that the cursor may simply write over rather than jump, at most.
constexpr int longestRewrite = 8;
// The furthest a row is tried shifted, in cells, and the fewest cells a shift must put right.
constexpr int longestShift = 3;
constexpr int leastShiftGain = 8;

// A cell as the clearing leaves it: a blank on the black of the clearing code, a background no
// form's colour value can have.
constexpr std::uint32_t clearedBackground = 0xFF000000;
constexpr TerminalCell clearedCell{blockGlyph::blank, 0, clearedBackground};
// A cell whose contents are not known (the blanks a shift brings in): it equals no wanted cell.
constexpr TerminalCell unknownCell{0, 0, 0};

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

void appendColour(std::string& out, bool foreground, std::uint32_t value, CellColours form) {
  if (value == clearedBackground) {
    out += "40";
    return;
  }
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

CellWriter::CellWriter(CellColours form, GlyphEncoding encoding, RowShifts shifts)
    : form_(form), encoding_(encoding), shifts_(shifts) {}

void CellWriter::restart(int terminalColumns, int terminalRows, const CellFit& fit, std::string& out) {
  terminalColumns_ = terminalColumns;
  terminalRows_ = terminalRows;
  fit_ = fit;
  const auto cellCount = static_cast<std::size_t>(terminalColumns) * static_cast<std::size_t>(terminalRows);
  shown_.assign(cellCount, clearedCell);
  wanted_.assign(cellCount, clearedCell);
  out += clearToBlack;
  everyRow_ = true;
  cursorKnown_ = false;
  foregroundKnown_ = false;
  backgroundKnown_ = false;
  bold_ = false;
}

TerminalCell& CellWriter::shownAt(int row, int column) {
  return shown_[static_cast<std::size_t>(row * terminalColumns_ + column)];
}

const TerminalCell& CellWriter::shownAt(int row, int column) const {
  return shown_[static_cast<std::size_t>(row * terminalColumns_ + column)];
}

const TerminalCell& CellWriter::wantedAt(int row, int column) const {
  return wanted_[static_cast<std::size_t>(row * terminalColumns_ + column)];
}

void CellWriter::update(const std::vector<TerminalCell>& cells, std::string& out) {
  updateRows(cells, nullptr, out);
}

void CellWriter::update(const std::vector<TerminalCell>& cells, const std::vector<bool>& changedRows,
                        std::string& out) {
  updateRows(cells, &changedRows, out);
}

// After each update the terminal shows what is wanted, cell for cell (the writing of a row leaves
// none different, the blanks a shift brings in included), and outside the picture both stay the
// clearing's: a row whose cells are the last update's needs neither copying nor comparing.
void CellWriter::updateRows(const std::vector<TerminalCell>& cells, const std::vector<bool>* changedRows,
                            std::string& out) {
  if (cells.size() != static_cast<std::size_t>(fit_.columns) * static_cast<std::size_t>(fit_.rows)) {
    everyRow_ = true;
    return;
  }
  if (everyRow_ || (changedRows != nullptr && changedRows->size() != static_cast<std::size_t>(fit_.rows)))
    changedRows = nullptr;
  everyRow_ = false;
  auto looksAt = [&](int row) {
    const int fitRow = row - fit_.row;
    if (changedRows == nullptr) return true;
    return fitRow >= 0 && fitRow < fit_.rows && (*changedRows)[static_cast<std::size_t>(fitRow)];
  };
  for (int row = 0; row < fit_.rows; ++row) {
    if (!looksAt(fit_.row + row)) continue;
    std::copy_n(cells.begin() + row * fit_.columns, fit_.columns,
                wanted_.begin() + (fit_.row + row) * terminalColumns_ + fit_.column);
  }
  for (int row = 0; row < terminalRows_; ++row) {
    if (looksAt(row)) writeRow(row, out);
  }
}

// Makes terminal row `row` show what is wanted there.
void CellWriter::writeRow(int row, std::string& out) {
  if (shifts_ == RowShifts::on) shiftRow(row, out);
  const TerminalCell* wanted = &wantedAt(row, 0);
  TerminalCell* shown = &shownAt(row, 0);
  for (int column = 0; column < terminalColumns_; ++column) {
    if (wanted[column] == shown[column]) continue;
    writeCell(wanted[column], row, column, out);
    shown[column] = wanted[column];
  }
}

// How many cells from `from` to the row's end would show what is wanted once the row is shifted
// by `shift` cells (to the left when negative); a count below `needed` as soon as the cells left
// cannot bring it up to `needed`.
int CellWriter::matchesAfterShift(int row, int from, int shift, int needed) const {
  const TerminalCell* wanted = &wantedAt(row, 0);
  const TerminalCell* shown = &shownAt(row, 0);
  // The columns whose cell the shift brings from `from` on.
  const int first = std::max(from, from + shift);
  const int end = std::min(terminalColumns_, terminalColumns_ + shift);
  int matches = 0;
  for (int column = first; column < end; ++column) {
    if (matches + (end - column) < needed) return matches;
    if (shown[column - shift] == wanted[column]) ++matches;
  }
  return matches;
}

// When the row's cells moved sideways, from its first changed cell on, deleting or inserting
// characters there moves them at once; the cells that still differ are written after.
void CellWriter::shiftRow(int row, std::string& out) {
  int from = 0;
  while (from < terminalColumns_ && wantedAt(row, from) == shownAt(row, from))
    ++from;
  if (from >= terminalColumns_) return;
  const int unshifted = matchesAfterShift(row, from, 0, 0);
  int bestShift = 0;
  int bestMatches = unshifted + leastShiftGain;
  for (int shift = -longestShift; shift <= longestShift; ++shift) {
    // A shift is taken only where it puts more cells right than the best so far.
    const int matches = shift == 0 ? 0 : matchesAfterShift(row, from, shift, bestMatches + 1);
    if (matches > bestMatches) {
      bestMatches = matches;
      bestShift = shift;
    }
  }
  if (bestShift == 0) return;
  moveTo(row + 1, from + 1, out);
  out += "\x1b[";
  appendNumber(out, static_cast<std::uint32_t>(std::abs(bestShift)));
  out += bestShift < 0 ? 'P' : '@';
  const auto begin = shown_.begin() + row * terminalColumns_;
  if (bestShift < 0) {
    std::copy(begin + from - bestShift, begin + terminalColumns_, begin + from);
    std::fill(begin + terminalColumns_ + bestShift, begin + terminalColumns_, unknownCell);
  } else {
    std::copy_backward(begin + from, begin + terminalColumns_ - bestShift, begin + terminalColumns_);
    std::fill(begin + from, begin + from + bestShift, unknownCell);
  }
}

void CellWriter::writeCell(const TerminalCell& cell, int row, int column, std::string& out) {
  moveTo(row + 1, column + 1, out);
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

// Whether the cells from `fromColumn` up to `toColumn` (terminal columns, from 1) show what is
// wanted in the colours in force, so that writing them again changes nothing.
bool CellWriter::gapMatches(int row, int fromColumn, int toColumn, std::string& glyphs) const {
  for (int column = fromColumn; column < toColumn; ++column) {
    const TerminalCell& cell = shownAt(row - 1, column - 1);
    if (!(cell == wantedAt(row - 1, column - 1)) || cell.glyph == unknownCell.glyph) return false;
    if (showsForeground(cell) && !(foregroundKnown_ && foreground_ == cell.foreground)) return false;
    if (!(backgroundKnown_ && background_ == cell.background)) return false;
    if (form_ == CellColours::ansi16 && showsForeground(cell) && bold_ != (cell.foreground >= 8))
      return false;
    appendGlyph(cell.glyph, glyphs);
  }
  return true;
}

void CellWriter::setColours(const TerminalCell& cell, std::string& out) {
  bool foreground = showsForeground(cell) && !(foregroundKnown_ && foreground_ == cell.foreground);
  // Every cell sets its background, whatever its glyph covers of it.
  bool background = !(backgroundKnown_ && background_ == cell.background);
  std::string codes;
  if (form_ == CellColours::ansi16 && showsForeground(cell) && bold_ != (cell.foreground >= 8)) {
    // Bold is how a classic terminal brightens the foreground; the one way to turn it off that
    // every such terminal knows is the reset, which takes the colours with it.
    if (bold_) {
      codes += "0;";
      foregroundKnown_ = false;
      backgroundKnown_ = false;
      foreground = true;
      background = true;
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
    // A control code would move the cursor or ring rather than show its picture.
    out += glyph < 0x20 || glyph == 0x7F ? '?' : static_cast<char>(glyph);
  } else {
    appendUtf8(out, codePage437[glyph]);
  }
}

}  // namespace vexor
