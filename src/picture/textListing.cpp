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

}  // namespace

std::string textListing(const Screen& screen, ListingColours colours) {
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
