#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "picture/indexedImage.hpp"
#include "platform/terminal/blockPicture.hpp"
#include "platform/terminal/cellColours.hpp"
#include "platform/terminal/glyphCodes.hpp"

namespace vexor {

// Whether a picture of this fit draws the ticker's 8-pixel letters too small to read in blocks:
// fewer than five block pixels across or down a letter.
bool tickerNeedsText(int sourceWidth, int sourceHeight, const CellFit& fit);

// The ticker band of a small terminal picture as text: the letters on the screen are read back
// through the font (the band holds nothing else: one colour of letters on one background per
// character slot), kept as a tape that grows as the ticker scrolls, and drawn one character a
// cell along the cell row that covers the band, the newest at its right end. The band's other
// cell rows are reduced without the letters, so that no half-letter is left above or below.
//
//   ticker.read(image);
//   (reduce the picture to cells, each row y for which ticker.rewrites(y) as ticker.bandRow gives it)
//   ticker.writeText(cells);
class TickerText {
 public:
  TickerText(const CellFit& fit, CellColours form);

  // Reads the ticker off a picture; returns whether the picture shows it. When it does not, the
  // tape starts again.
  bool read(const IndexedImage& image);
  // Whether the picture last read shows the ticker.
  bool showing() const { return showing_; }
  // Whether source row y of the picture last read is to be reduced as bandRow gives it: a row of
  // the letters, while the picture shows the ticker.
  bool rewrites(int y) const {
    return showing_ && y >= firstLetterRow() && y < firstLetterRow() + letterRows();
  }
  // Source row y of `image` (the picture last read) without the letters: `image.width` pixels into
  // `row`.
  void bandRow(const IndexedImage& image, int y, std::uint8_t* row) const;
  // Writes the ticker's characters along the text row of `cells` (fit.columns x fit.rows, row by
  // row) when the picture last read shows the ticker.
  void writeText(std::vector<TerminalCell>& cells);

  // For a picture reduced and painted as a whole into `blocks` and `cells`: reads it, draws the
  // band's rows again without the letters with `reducer` and `painter`, and writes the text.
  // Returns whether the picture showed the ticker; when it did not, the cells are left as they are.
  bool apply(const IndexedImage& image, const BlockReducer& reducer, CellPainter& painter,
             BlockPicture& blocks, std::vector<TerminalCell>& cells);

  // The cell row the text is written in, and its first and last text column (inclusive).
  int textRow() const { return textRow_; }
  int firstColumn() const { return firstColumn_; }
  int lastColumn() const { return lastColumn_; }

  // One character of the ticker as read from the screen: its code and its palette index.
  struct Letter {
    std::uint8_t code = ' ';
    std::uint8_t colour = 0;
    bool known = true;
    friend bool operator==(const Letter&, const Letter&) = default;
  };
  // The characters on the screen, oldest first, and the band's colour, when the picture shows the
  // ticker; `guess` is the colour the band is likely to have (the last picture's), which saves
  // counting the colours where it has.
  bool readBand(const IndexedImage& image, std::vector<Letter>& letters, std::uint8_t& background,
                std::uint8_t guess) const;

 private:
  // Which pixels of the letters' rows differ from the band's colour, column by column: a byte for
  // each x of the screen, the pixel of the letters' row y in its bit 7 - y (so that a slot's
  // eight columns read as one glyph key).
  using BandColumns = std::array<std::uint8_t, 320>;
  // A reading of the slots at one phase, oldest first: at most one a letter from the band's first
  // scrolled column to the entry.
  using Slots = std::array<Letter, 37>;
  // The colour of most pixels of the letters' rows, the first such palette index on a tie.
  static std::uint8_t commonestColour(const IndexedImage& image);
  // Sets the bytes of `columns` under the letters for the pixels of the letters' rows that are not
  // `colour`; returns how many there are.
  static int litAgainst(const IndexedImage& image, std::uint8_t colour, BandColumns& columns);
  // Whether the slots at `phase` may be read: false where more slots than allowed hold a key of no
  // glyph (readAt would say so too, after the table's lookups).
  bool mayRead(const BandColumns& columns, int phase) const;
  // Reads the slots that start `phase` pixels left of the entry into `letters`; returns how many
  // there are, or -1 where too many show something that is no glyph of the font in one colour.
  // `glyphs` counts the letters read.
  int readAt(const IndexedImage& image, const BandColumns& columns, int phase, std::uint8_t background,
             Slots& letters, int& glyphs) const;
  static int firstLetterRow();
  static int letterRows();
  void takeLetters(const std::vector<Letter>& letters);
  void writeBlocks(const IndexedImage& image, const BlockReducer& reducer, CellPainter& painter,
                   BlockPicture& blocks, std::vector<TerminalCell>& cells) const;
  std::uint32_t valueOf(Rgb8 colour, TextLayer layer);

  CellFit fit_;
  CellColours form_;
  int firstRow_ = 0;  // the cell rows that show a row of the letters, inclusive
  int lastRow_ = -1;
  int textRow_ = 0;
  int firstColumn_ = 0;
  int lastColumn_ = -1;
  // Each glyph of the font by its lit pixels column by column, the code a reader would expect first.
  GlyphCodes codeOfGlyph_;
  std::vector<Letter> tape_;
  std::vector<Letter> letters_;
  // What the picture last read showed: the ticker or not, the band's colour and the palette.
  bool showing_ = false;
  std::uint8_t background_ = 0;
  std::array<Rgb8, 256> palette_{};
  // The colour values of the letters' and the band's colours, worked out once each.
  struct KnownValue {
    Rgb8 colour;
    TextLayer layer;
    std::uint32_t value;
  };
  std::vector<KnownValue> values_;
};

}  // namespace vexor
