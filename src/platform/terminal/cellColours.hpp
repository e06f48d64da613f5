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

// The cell terminalCell chooses in the 256- or 16-colour form, with how far it looks from the pair
// as the choice weighed it (CIEDE2000, the cell as a whole plus its halves' mean): the choice
// has worked the error out already, and a painter keeps it beside the cell.
struct ChosenCell {
  TerminalCell cell;
  float error = 0;
};
ChosenCell chosenCell(const PixelPair& pair, CellColours form);

// How far a block cell of the 256- or 16-colour form looks from a pair, weighed as the choice
// weighs it.
float cellError(const TerminalCell& cell, const PixelPair& pair, CellColours form);

// terminalCell for one form, remembering the cells of the pairs it met lately: choosing by how
// colours look takes some microseconds a pair, and a picture shows the same pairs again and again.
// For a picture's cells it also remembers what each place shows and keeps that while it looks
// nearly as right as the best cell: a moving picture then does not flip its cells between choices
// that look alike, each flip costing bytes.
class CellPainter {
 public:
  // For pictures of `cellCount` cells.
  CellPainter(CellColours form, int cellCount);

  // The best cell for a pair.
  TerminalCell cell(const PixelPair& pair);
  // The cell to show at `place` (0 to cellCount - 1, row by row) for a pair: what the place shows
  // already while that is within a small difference of the best, else the best.
  TerminalCell cellAt(int place, const PixelPair& pair) {
    if (static_cast<std::size_t>(place) >= shown_.size()) return cell(pair);
    // The same pair as when the place's cell was chosen (most places of a picture): nothing to
    // weigh again.
    const Packed key = packedPair(pair);
    const Packed shown = shown_[static_cast<std::size_t>(place)];
    return (shown & pairMask) == key ? unpackedCell(shown) : cellForNewPair(place, pair, key);
  }
  // Gives each place whose kept cell's pair has been at rest for some pictures the best cell
  // instead, in `cells` too, so that a still picture comes to show the best cells; returns whether
  // a place took one. For every picture, after its cellAt()s. With `changedRows`, for cells of
  // `columns` a row, it also marks the row of each place that took one, so that a writer can
  // look only at the rows that may have changed.
  bool settle(std::vector<TerminalCell>& cells, std::vector<bool>* changedRows = nullptr, int columns = 1);
  // Forgets what the places show, for a picture drawn whole: its cells are then the best ones, the
  // same as a first picture's.
  void forgetShown();
  CellColours form() const { return form_; }

 private:
  // A pair's colours taken to the middle of their step (36 bits) beside a cell (18 bits) in one
  // word, its top bit set once in use: 8 bytes where the two would take 20.
  using Packed = std::uint64_t;
  // From the top: a bit set once in use, the pair's colours (six bits a component: the step
  // they fall in), nine bits for the cell's error or a place's keeping, and the cell (its
  // glyph's place among the block glyphs, two bits, then its foreground and its background).
  // Colours within a step of 1 << stepShift levels make no difference.
  static constexpr int stepShift = 2;
  static constexpr int cellBits = 18;
  static constexpr int errorBits = 9;
  static constexpr int pairShift = cellBits + errorBits;
  static constexpr Packed inUse = Packed{1} << 63;
  static constexpr Packed cellMask = (Packed{1} << cellBits) - 1;
  static constexpr Packed pairMask = ~((Packed{1} << pairShift) - 1);
  // In the nine bits of a word of a pair and a cell weighed against it, where a best cell's error
  // is: whether the cell was kept. In a place's word: whether it keeps a cell other than the best,
  // whether the place is on the list of such places, and for how many pictures its pair has been
  // at rest.
  static constexpr Packed keptBit = Packed{1} << cellBits;
  static constexpr Packed listedBit = Packed{1} << (cellBits + 1);
  static constexpr int restShift = cellBits + 2;
  static constexpr Packed restMask = Packed{0x7F} << restShift;
  static constexpr std::array<std::uint8_t, 4> blockGlyphs = {blockGlyph::blank, blockGlyph::upperHalf,
                                                              blockGlyph::lowerHalf, blockGlyph::fullBlock};
  static Packed packedPair(const PixelPair& pair) {
    auto step = [](Rgb8 c) {
      return static_cast<Packed>(c.red >> stepShift) << 12 | static_cast<Packed>(c.green >> stepShift) << 6 |
             static_cast<Packed>(c.blue >> stepShift);
    };
    return inUse | (step(pair.upper) << 18 | step(pair.lower)) << pairShift;
  }
  static TerminalCell unpackedCell(Packed packed) {
    return {blockGlyphs[static_cast<std::size_t>(packed >> 16 & 3)],
            static_cast<std::uint32_t>(packed >> 8 & 0xFF), static_cast<std::uint32_t>(packed & 0xFF)};
  }
  // A block cell as unpackedCell reads it back, and a best cell's error in its nine bits.
  static Packed packedCell(const TerminalCell& cell);
  static Packed packedError(float error);
  static float unpackedError(Packed packed);
  TerminalCell cellForNewPair(int place, const PixelPair& pair, Packed key);
  // The best cell for a pair of stepped colours, packed.
  Packed best(const PixelPair& pair, Packed key);
  // Whether the cell a place shows is still nearly as right as the best for a pair.
  bool stillRight(const PixelPair& pair, Packed key, Packed shown, Packed best);

  CellColours form_;
  std::vector<Packed> remembered_;  // the best cells of the pairs met lately, in sets of two
  int slotShift_ = 64;              // a hash's top bits, as many as pick an entry
  std::vector<Packed> shown_;       // what each place shows, and the pair it shows it for
  std::vector<Packed> weighed_;     // shown cells weighed against pairs lately, and the outcome (sets of two)
  std::vector<int> keptPlaces_;     // the places that show a kept cell, or did since the last settle()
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
