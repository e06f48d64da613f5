#include "picture/textListing.hpp"

#include "frame/codePage437.hpp"

namespace vexor {
namespace {

// The ANSI colour number of each of the 16 text colours (whose order puts blue first).
constexpr int ansiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

std::string sgr(int foreground) {
  const int base = foreground & 8 ? 90 : 30;
  return "\x1b[" + std::to_string(base + ansiColour[foreground & 7]) + "m";
}

std::string sgr(int foreground, int background) {
  const int base = foreground & 8 ? 90 : 30;
  return "\x1b[" + std::to_string(base + ansiColour[foreground & 7]) + ";" +
         std::to_string(40 + ansiColour[background & 7]) + "m";
}

bool blankRow(const Screen& screen, int row) {
  for (int column = 1; column <= screen.columns; ++column) {
    const TextCell& cell = screen.cell(row, column);
    if (cell.character != ' ' || (cell.background & 7) != 0) return false;
  }
  return true;
}

// Every line in full with both its colours; a blank row shows as the screen's black.
std::string screenListing(const Screen& screen) {
  int lastRow = Screen::rows;
  while (lastRow >= 1 && blankRow(screen, lastRow))
    --lastRow;
  std::string out;
  for (int row = 1; row <= lastRow; ++row) {
    int shown = -1;
    for (int column = 1; column <= screen.columns; ++column) {
      const TextCell& cell = screen.cell(row, column);
      // A space shows only its background, so it needs no change of foreground.
      const int foreground = cell.character == ' ' && shown >= 0 ? shown & 15 : cell.foreground & 15;
      const int colours = foreground | (cell.background & 7) << 4;
      if (colours != shown) {
        shown = colours;
        out += sgr(colours & 15, colours >> 4);
      }
      appendUtf8(out, codePage437[cell.character]);
    }
    out += "\x1b[0m\n";
  }
  return out;
}

}  // namespace

std::string textListing(const Screen& screen, ListingColours colours) {
  if (colours == ListingColours::screen) return screenListing(screen);
  std::string out;
  for (int row = 1; row <= Screen::rows; ++row) {
    int last = screen.columns;
    while (last >= 1 && screen.cell(row, last).character == ' ')
      --last;
    int shown = -1;
    for (int column = 1; column <= last; ++column) {
      const TextCell& cell = screen.cell(row, column);
      if (colours == ListingColours::ansi && (cell.foreground & 15) != shown) {
        shown = cell.foreground & 15;
        out += sgr(shown);
      }
      appendUtf8(out, codePage437[cell.character]);
    }
    if (colours == ListingColours::ansi && shown >= 0) out += "\x1b[0m";
    out += '\n';
  }
  return out;
}

}  // namespace vexor
