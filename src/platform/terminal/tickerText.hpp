#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "picture/indexedImage.hpp"
#include "platform/terminal/blockPicture.hpp"
#include "platform/terminal/cellColours.hpp"

namespace vexor {

// Whether a picture of this fit draws the ticker's 8-pixel letters too small to read in blocks:
// fewer than five block pixels across or down a letter.
bool tickerNeedsText(int sourceWidth, int sourceHeight, const CellFit& fit);

// The ticker band of a small terminal picture as text: the letters on the screen are read back
// through the font (the band holds nothing else: one colour of letters on one background per
// character slot), kept as a tape that grows as the ticker scrolls, and drawn one character a
// cell along the cell row that covers the band, the newest at its right end. The band's other
// cell rows are reduced without the letters, so that no half-letter is left above or below.
class TickerText {
 public:
  TickerText(const CellFit& fit, CellColours form);

  // Rewrites the cells of the band's rows (fit.columns x fit.rows, row by row) from the picture,
  // using `reducer` and `painter` for the parts that stay blocks, and `blocks` as its scratch. Returns
  // whether the picture showed the ticker; when it did not, the rows are the picture's blocks and the tape
  // starts again.
  bool apply(const IndexedImage& image, const BlockReducer& reducer, CellPainter& painter,
             BlockPicture& blocks, std::vector<TerminalCell>& cells);

  // Whether apply() rewrites cell row `row`: one of the band's.
  bool drawsRow(int row) const { return row >= firstRow_ && row <= lastRow_; }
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
  // The characters on the screen, oldest first, when the picture shows the ticker.
  bool readBand(const IndexedImage& image, std::vector<Letter>& letters, std::uint8_t& background) const;

 private:
  bool readAt(const IndexedImage& image, int phase, std::uint8_t background, std::vector<Letter>& letters,
              int& glyphs) const;
  void takeLetters(const std::vector<Letter>& letters);
  void writeBlocks(const IndexedImage& image, const BlockReducer& reducer, CellPainter& painter,
                   BlockPicture& blocks, std::vector<TerminalCell>& cells) const;
  void writeText(const IndexedImage& image, std::uint8_t background, std::vector<TerminalCell>& cells);
  std::uint32_t valueOf(Rgb8 colour, TextLayer layer);

  CellFit fit_;
  CellColours form_;
  int firstRow_ = 0;  // the cell rows that show a row of the letters, inclusive
  int lastRow_ = -1;
  int textRow_ = 0;
  int firstColumn_ = 0;
  int lastColumn_ = -1;
  // Each glyph of the font by its 64 lit pixels, the code a reader would expect first.
  std::unordered_map<std::uint64_t, std::uint8_t> codeOfGlyph_;
  std::vector<Letter> tape_;
  IndexedImage withoutLetters_;
  // The colour values of the letters' and the band's colours, worked out once each.
  struct KnownValue {
    Rgb8 colour;
    TextLayer layer;
    std::uint32_t value;
  };
  std::vector<KnownValue> values_;
};

}  // namespace vexor
