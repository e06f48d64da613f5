#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "picture/indexedImage.hpp"
#include "platform/terminal/blockPicture.hpp"

namespace vexor {

// How a terminal is told colours: 24-bit, the xterm 256-colour palette, or the 16 ANSI colours.
enum class CellColours : std::uint8_t { truecolor, xterm256, ansi16 };

// The code-page-437 characters a cell is drawn with: blank, upper half, lower half, full block.
namespace blockGlyph {
constexpr std::uint8_t blank = 0x20;
constexpr std::uint8_t upperHalf = 0xDF;
constexpr std::uint8_t lowerHalf = 0xDC;
constexpr std::uint8_t fullBlock = 0xDB;
}  // namespace blockGlyph

// Clears the whole screen to black, as the picture's surroundings are: the terminal's own
// background may be any colour.
constexpr const char* clearToBlack = "\x1b[0;40m\x1b[2J";

// One character cell as the terminal is to show it: a glyph and its colours, each colour a
// 0xRRGGBB value, an xterm palette index or an ANSI colour (0-15, 8-15 bright) after the form.
// A blank shows only its background, so its foreground is always 0. Every other glyph carries a
// background too, the nearest to what it shows, so that a font whose block does not fill the
// cell never lets the colour of an earlier cell show.
struct TerminalCell {
  std::uint8_t glyph = blockGlyph::blank;
  std::uint32_t foreground = 0;
  std::uint32_t background = 0;
  friend bool operator==(const TerminalCell&, const TerminalCell&) = default;
};

// The colours of the xterm 256-colour palette from 16 on (the 6 x 6 x 6 cube and the grey ramp),
// and the 16 ANSI colours as the show's own text screen shows them, in ANSI order.
Rgb8 xterm256Colour(int index);
Rgb8 ansiColour(int index);

// The nearest colour of each palette: an xterm index of 16-255 (the first 16 differ from one
// terminal to the next, so they are never chosen), or an ANSI colour of 0-15 or, for a
// background a classic terminal can show, of 0-7.
int nearestXterm256(Rgb8 colour);
int nearestAnsi16(Rgb8 colour);
int nearestAnsi8(Rgb8 colour);

// The cell that shows a pair of pixels in a colour form. The 16-colour form takes what a classic
// bulletin-board terminal takes: bright colours only in the foreground, so it chooses between
// the upper and the lower half block (or a full block) to put the brighter colour in front.
TerminalCell terminalCell(const PixelPair& pair, CellColours form);

// terminalCell for one form, remembering the cells of the pairs it met lately: choosing by how
// colours look takes some microseconds a pair, and a picture shows the same pairs again and again.
class CellPainter {
 public:
  // For pictures of about `cellCount` cells.
  CellPainter(CellColours form, int cellCount);

  TerminalCell cell(const PixelPair& pair);
  CellColours form() const { return form_; }

 private:
  struct Remembered {
    std::uint64_t key = 0;  // the pair's colours, with the top bit set once in use
    TerminalCell cell;
  };
  CellColours form_;
  std::vector<Remembered> remembered_;
  int slotShift_ = 64;  // a hash's top bits, as many as pick an entry
};

// Where a colour of text goes: in 16 colours the background is one of the eight a classic
// terminal can show.
enum class TextLayer : std::uint8_t { foreground, background };

// A colour as a form's colour value for text.
std::uint32_t colourValue(Rgb8 colour, CellColours form, TextLayer layer);

// A character of text in these colour values: a space shows only the background.
TerminalCell textCell(std::uint8_t code, std::uint32_t foreground, std::uint32_t background);

// The colour a cell's colour value stands for in a form, for tests and for measuring the error.
Rgb8 shownColour(std::uint32_t value, CellColours form);

}  // namespace vexor
