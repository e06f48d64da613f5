/*
 * Reduces terminal output to a grid of cells, each holding the colours of its upper half, its
 * lower half and its background. The grid can come from a captured pane's text, from a stream of
 * output bytes played onto a modelled screen, or cell by cell from the program's own terminal
 * cells. The first two share the pen, which follows the colour sequences, and the step that turns
 * a character and the pen into a cell. As the results have one form, they can be compared whatever
 * sequences produced them.
 */
#include "terminal/paneCells.hpp"

#include <algorithm>
#include <cstdlib>

#include "frame/codePage437.hpp"

namespace vexor {
namespace {

// The colours the pane gives cells that were never coloured.
constexpr Rgb8 defaultForeground{192, 192, 192};
constexpr Rgb8 defaultBackground{0, 0, 0};

Rgb8 paletteColour(int index) {
  return index < 16 ? ansiColour(index) : xterm256Colour(index);
}

}  // namespace

// Bold is worked in here and not when the code arrives, so 1;31 and 31;1 both give colour 1 | 8 =
// 9. A foreground set in another way has ansiForeground at -1, and bold leaves it alone.
Rgb8 PanePen::shownForeground() const {
  return ansiForeground >= 0 ? ansiColour(ansiForeground | (bold ? 8 : 0)) : foreground;
}

void PanePen::apply(const std::string& parameters) {
  PanePen& pen = *this;
  std::vector<int> codes;
  std::size_t at = 0;
  // The <= lets an empty piece count as a code, and atoi makes it 0: no parameters at all is a
  // reset, and so is the end of "31;".
  while (at <= parameters.size()) {
    const std::size_t end = parameters.find_first_of(";:", at);
    codes.push_back(std::atoi(parameters.substr(at, end - at).c_str()));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const int code = codes[i];
    if (code == 0) {
      pen = PanePen{};
    } else if (code == 1) {
      pen.bold = true;
    } else if (code == 22) {
      pen.bold = false;
    } else if (code >= 30 && code <= 37) {
      pen.ansiForeground = code - 30;
    } else if (code >= 90 && code <= 97) {
      // Kept as a finished colour, already the bright one (91 gives 9), so a later 22 doesn't dim
      // it.
      pen.ansiForeground = -1;
      pen.foreground = ansiColour(code - 90 + 8);
    } else if (code == 39) {
      pen.ansiForeground = -1;
      pen.foreground = defaultForeground;
    } else if (code >= 40 && code <= 47) {
      pen.background = ansiColour(code - 40);
    } else if (code >= 100 && code <= 107) {
      pen.background = ansiColour(code - 100 + 8);
    } else if (code == 49) {
      pen.background = defaultBackground;
    } else if ((code == 38 || code == 48) && i + 1 < codes.size()) {
      Rgb8 colour;
      if (codes[i + 1] == 5 && i + 2 < codes.size()) {
        colour = paletteColour(codes[i + 2]);
        // Skips the values just used. Left in place they would be read as codes of their own: in
        // 38;5;1 the 1 would turn on bold.
        i += 2;
      } else if (codes[i + 1] == 2 && i + 4 < codes.size()) {
        colour = {static_cast<std::uint8_t>(codes[i + 2]), static_cast<std::uint8_t>(codes[i + 3]),
                  static_cast<std::uint8_t>(codes[i + 4])};
        i += 4;
      } else {
        continue;
      }
      if (code == 38) {
        pen.ansiForeground = -1;
        pen.foreground = colour;
      } else {
        pen.background = colour;
      }
    }
  }
}

namespace {

// Decodes one UTF-8 character and moves `at` past it; `at` must be inside the text on entry. The
// lead byte gives the number of bytes to follow and the top bits: E2 96 80 has two more, starts
// from 2, then becomes 0x96 and 0x2580. Text that ends early stops the loop before it reads past
// the end.
char32_t nextCharacter(const std::string& text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at++]);
  if (lead < 0x80) return lead;
  const int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
  char32_t c = lead & (0x3F >> more);
  for (int i = 0; i < more && at < text.size(); ++i)
    c = c << 6 | (static_cast<unsigned char>(text[at++]) & 0x3F);
  return c;
}

// The three block characters are the ones that show the foreground; any other character, letters
// included, gives a cell of plain background.
PaneCell cellOf(char32_t character, const PanePen& pen) {
  const Rgb8 front = pen.shownForeground();
  switch (character) {
    case U'\u2580':
      return {front, pen.background, pen.background};
    case U'\u2584':
      return {pen.background, front, pen.background};
    case U'\u2588':
      return {front, front, pen.background};
    default:
      return {pen.background, pen.background, pen.background};
  }
}

}  // namespace

// The pen lives outside the lines, so a colour set on one line still holds on the next. Sequences
// other than colours are skipped, and one without an end stops the reading there.
PaneCells parsePane(const std::string& capture, int columns, int rows) {
  std::vector<std::vector<PaneCell>> lines(1);
  PanePen pen;
  for (std::size_t at = 0; at < capture.size();) {
    if (capture[at] == '\n') {
      lines.emplace_back();
      ++at;
    } else if (capture[at] == '\x1b' && at + 1 < capture.size() && capture[at + 1] == '[') {
      const std::size_t end = capture.find_first_of("ABCDEFGHJKSTfmhl", at + 2);
      if (end == std::string::npos) break;
      if (capture[end] == 'm') pen.apply(capture.substr(at + 2, end - at - 2));
      at = end + 1;
    } else {
      lines.back().push_back(cellOf(nextCharacter(capture, at), pen));
    }
  }
  // Cuts or fills up to the size asked for: the empty line after a final newline goes, and missing
  // lines and short rows become default background, whatever the pen holds.
  lines.resize(static_cast<std::size_t>(rows));
  PaneCells pane;
  pane.columns = columns;
  pane.rows = rows;
  for (auto& line : lines) {
    line.resize(static_cast<std::size_t>(columns),
                PaneCell{defaultBackground, defaultBackground, defaultBackground});
    pane.cells.insert(pane.cells.end(), line.begin(), line.end());
  }
  return pane;
}

ScreenModel::ScreenModel(int columns, int rows) {
  screen_.columns = columns;
  screen_.rows = rows;
  screen_.cells.assign(static_cast<std::size_t>(columns * rows),
                       PaneCell{defaultBackground, defaultBackground, defaultBackground});
}

// Cursor, pen and cells last from one call to the next, but a sequence split between two calls is
// refused, so a call's bytes have to end on a whole one. On false, what came before the error has
// already been drawn.
bool ScreenModel::feed(const std::string& bytes, bool cp437, std::string& error) {
  for (std::size_t at = 0; at < bytes.size();) {
    const char c = bytes[at];
    if (c == '\r') {
      column_ = 0;
      ++at;
    } else if (c == '\n') {
      // The column stays as it is, and on the last row the cursor stays too: the model doesn't
      // scroll.
      row_ = std::min(row_ + 1, screen_.rows - 1);
      ++at;
    } else if (c == '\x1b') {
      const std::size_t end = bytes.find_first_of("ABCDHJmP@", at + 2);
      if (at + 1 >= bytes.size() || bytes[at + 1] != '[' || end == std::string::npos) {
        error = "an escape that is no control sequence at byte " + std::to_string(at);
        return false;
      }
      const std::string parameters = bytes.substr(at + 2, end - at - 2);
      // A missing number counts as 1, so a bare H goes to the top left. Positions count from 1 in
      // the sequence and from 0 here: 5;10H is row 4, column 9.
      const int first = parameters.empty() ? 1 : std::atoi(parameters.c_str());
      switch (bytes[end]) {
        case 'm':
          pen_.apply(parameters);
          break;
        case 'H': {
          const std::size_t semicolon = parameters.find(';');
          row_ = first - 1;
          column_ = semicolon == std::string::npos ? 0 : std::atoi(parameters.c_str() + semicolon + 1) - 1;
          break;
        }
        case 'C':
          column_ += first;
          break;
        case 'J':
          screen_.cells.assign(screen_.cells.size(),
                               PaneCell{pen_.background, pen_.background, pen_.background});
          break;
        case 'P':
        case '@': {
          // Characters deleted at the cursor (the rest of the row moves left, blanks in the
          // background come in at its end) or inserted there (the rest moves right).
          const auto begin = screen_.cells.begin() + row_ * screen_.columns;
          // Clipped to what is left of the row: at column 78 of 80, a count of 5 becomes 2.
          const int count = std::min(first, screen_.columns - column_);
          const PaneCell blank{pen_.background, pen_.background, pen_.background};
          if (bytes[end] == 'P') {
            std::copy(begin + column_ + count, begin + screen_.columns, begin + column_);
            std::fill(begin + screen_.columns - count, begin + screen_.columns, blank);
          } else {
            // Copied from the end, since the target overlaps the source on its right and a forward
            // copy would overwrite cells still to be moved. Inserting 2 at column 1 of abcde
            // leaves a, two blanks, b, c.
            std::copy_backward(begin + column_, begin + screen_.columns - count, begin + screen_.columns);
            std::fill(begin + column_, begin + column_ + count, blank);
          }
          break;
        }
        default:
          error = "an unexpected control sequence " + bytes.substr(at + 1, end - at);
          return false;
      }
      at = end + 1;
    } else {
      const char32_t character =
          cp437 ? codePage437[static_cast<unsigned char>(bytes[at++])] : nextCharacter(bytes, at);
      // The position is checked when a character is drawn, not when the cursor moves. Filling the
      // last column leaves the cursor one past it, which is allowed; without a move, the next
      // character is an error, as nothing wraps.
      if (row_ < 0 || row_ >= screen_.rows || column_ < 0 || column_ >= screen_.columns) {
        error = "a character outside the screen at byte " + std::to_string(at);
        return false;
      }
      screen_.cells[static_cast<std::size_t>(row_ * screen_.columns + column_)] = cellOf(character, pen_);
      ++column_;
    }
  }
  return true;
}

// The same rule as cellOf, for a cell the program means to show. Its colours first go through the
// colour form in use, so they are the ones a terminal would be sent; the two switches have to
// agree on the halves.
PaneCell paneCellOf(const TerminalCell& cell, CellColours form) {
  const Rgb8 front = shownColour(cell.foreground, form);
  const Rgb8 back = shownColour(cell.background, form);
  switch (cell.glyph) {
    case blockGlyph::upperHalf:
      return {front, back, back};
    case blockGlyph::lowerHalf:
      return {back, front, back};
    case blockGlyph::fullBlock:
      return {front, front, back};
    default:
      return {back, back, back};
  }
}

}  // namespace vexor
