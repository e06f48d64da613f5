#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame/font.hpp"
#include "messages/messageTable.hpp"
#include "messages/messageTicker.hpp"
#include "picture/picturePipeline.hpp"
#include "picture/screenImage.hpp"
#include "platform/headless/headlessPlatform.hpp"
#include "platform/terminal/cellSource.hpp"
#include "platform/terminal/tickerText.hpp"
#include "show/program.hpp"

namespace vexor {
namespace {

// What the ticker shows, in order: its lines one after the other without their colour codes,
// twice over so that a stretch across the end of the last line is found too.
std::string tickerStream() {
  std::string stream;
  const std::vector<std::string> lines = messageTable();
  for (std::size_t line = 0; line < static_cast<std::size_t>(MessageTicker::tickerLines); ++line) {
    for (const char c : lines[line])
      if (colourCodes.find(c) == std::string_view::npos) stream += c;
  }
  return stream + stream;
}

// The text of a cell row from `first` to `last`, blanks at both ends trimmed.
std::string rowText(const std::vector<TerminalCell>& cells, const CellFit& fit, int row, int first,
                    int last) {
  std::string text;
  for (int column = first; column <= last; ++column)
    text += static_cast<char>(cells[static_cast<std::size_t>(row * fit.columns + column)].glyph);
  const std::size_t begin = text.find_first_not_of(' ');
  if (begin == std::string::npos) return {};
  return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

TEST(TickerText, isNeededWhereALetterGetsFewerThanFiveBlockPixels) {
  EXPECT_TRUE(tickerNeedsText(320, 200, fitCells(80, 25)));
  EXPECT_TRUE(tickerNeedsText(320, 200, fitCells(160, 60)));
  EXPECT_FALSE(tickerNeedsText(320, 200, fitCells(200, 75)));
  // The text screen has no ticker.
  EXPECT_FALSE(tickerNeedsText(640, 200, fitCells(80, 25)));
}

// A 320 x 200 picture whose letters' rows are `band` from x = `split` on and `left` before it.
IndexedImage bandPicture(std::uint8_t left, std::uint8_t band, int split) {
  IndexedImage image{320, 200, std::vector<std::uint8_t>(320 * 200, 0)};
  for (int y = tickerBand::letterTop; y < tickerBand::letterTop + tickerBand::glyphSize; ++y) {
    for (int x = 0; x < image.width; ++x)
      image.pixels[static_cast<std::size_t>(y * image.width + x)] = x < split ? left : band;
  }
  return image;
}

// Prints `code` with its left edge at x, its first lit row in `first` and the rest in `rest`.
void printGlyph(IndexedImage& image, std::uint8_t code, int x, std::uint8_t first, std::uint8_t rest) {
  const Glyph& glyph = font8x8[code];
  int firstRow = 0;
  while (glyph[static_cast<std::size_t>(firstRow)] == 0)
    ++firstRow;
  for (int y = 0; y < tickerBand::glyphSize; ++y) {
    for (int dx = 0; dx < tickerBand::glyphSize; ++dx) {
      if (glyphPixelLit(glyph, dx, y))
        image.pixels[static_cast<std::size_t>((tickerBand::letterTop + y) * image.width + x + dx)] =
            y == firstRow ? first : rest;
    }
  }
}

// The band read off made-up pictures: its colour is the commonest under the letters (the lower
// index of two that tie) whichever colour the reader guesses it has, the letters sit at the phase
// that reads them, and a letter in two colours is unread, in the colour of its first lit pixel.
TEST(TickerText, readsTheBandAlikeWhateverColourItIsGuessedToHave) {
  const TickerText ticker(fitCells(80, 25), CellColours::ansi16);
  constexpr int phase = 3;
  constexpr int entry = tickerBand::entryX - phase;
  IndexedImage letters = bandPicture(4, 4, 0);
  printGlyph(letters, 'H', entry - 16, 9, 9);
  printGlyph(letters, 'i', entry - 8, 10, 10);
  printGlyph(letters, 'A', entry, 11, 12);
  // Half the band one colour and half another: the lower index is the band's.
  const IndexedImage halves = bandPicture(3, 7, tickerBand::firstScrollColumn + 148);
  for (const auto& [image, band] : {std::pair{letters, 4}, {halves, 3}}) {
    std::vector<TickerText::Letter> expected;
    std::uint8_t background = 0;
    ASSERT_TRUE(ticker.readBand(image, expected, background, static_cast<std::uint8_t>(band)));
    EXPECT_EQ(background, band);
    for (int guess = 0; guess < 256; ++guess) {
      std::vector<TickerText::Letter> read;
      ASSERT_TRUE(ticker.readBand(image, read, background, static_cast<std::uint8_t>(guess)));
      EXPECT_EQ(background, band) << "guess " << guess;
      EXPECT_EQ(read, expected) << "guess " << guess;
    }
  }
  std::vector<TickerText::Letter> read;
  std::uint8_t background = 0;
  ticker.readBand(letters, read, background, 0);
  ASSERT_EQ(read.size(), static_cast<std::size_t>((entry - tickerBand::firstScrollColumn) / 8 + 1));
  EXPECT_EQ(read[read.size() - 3], (TickerText::Letter{'H', 9, true}));
  EXPECT_EQ(read[read.size() - 2], (TickerText::Letter{'i', 10, true}));
  EXPECT_EQ(read.back(), (TickerText::Letter{' ', 11, false}));
  EXPECT_EQ(read.front(), (TickerText::Letter{' ', 4, true}));
}

// The show run headless, its pictures reduced for an 80 x 25 and a 100 x 40 terminal as the
// terminal platform reduces them, some refreshes skipped as a slow line skips them: the text row
// holds the ticker's characters in order, in the colours of the letters, and fills up to its
// left end as the ticker scrolls.
TEST(TickerText, writesTheTickersCharactersInOrderAsItScrolls) {
  const std::string stream = tickerStream();
  for (const auto& [columns, rows, skip] : {std::tuple{80, 25, 1}, {80, 25, 7}, {100, 40, 3}}) {
    const CellFit fit = fitCells(columns, rows);
    const BlockReducer reducer(320, 200, fit);
    TickerText ticker(fit, CellColours::truecolor);
    CellPainter painter(CellColours::truecolor, fit.columns * fit.rows);
    BlockPicture blocks;
    std::vector<TerminalCell> cells;
    std::vector<std::string> seen;
    int refreshes = 0;
    HeadlessPlatform platform(36000);
    platform.onPresent([&](const Screen& screen, ShowTicks) {
      if (refreshes++ % skip != 0 || !screen.isGraphics()) return;
      const IndexedImage image = screenImage(screen);
      reducer.reduce(image, blocks);
      cells.clear();
      for (const PixelPair& pair : blocks.cells)
        cells.push_back(painter.cell(pair));
      if (ticker.apply(image, reducer, painter, blocks, cells))
        seen.push_back(rowText(cells, fit, ticker.textRow(), ticker.firstColumn(), ticker.lastColumn()));
    });
    platform.endRunAt(When::atTicks(showTicksPerSecond * 40));
    Program program(platform, platform);
    program.run();
    ASSERT_FALSE(seen.empty()) << columns << " x " << rows << ": the ticker was never read";
    for (std::size_t i = 0; i < seen.size(); i += 50)
      EXPECT_NE(stream.find(seen[i]), std::string::npos)
          << columns << " x " << rows << ": \"" << seen[i] << "\"";
    EXPECT_NE(stream.find(seen.back()), std::string::npos) << "\"" << seen.back() << "\"";
    const int width = ticker.lastColumn() - ticker.firstColumn() + 1;
    EXPECT_GE(static_cast<int>(seen.back().size()), width - 2)
        << columns << " x " << rows << ": \"" << seen.back() << "\"";
  }
}

// The terminal's way, each picture through a pipeline and only the pixels whose area changed
// reduced again from the kept picture without the ticker's letters (CellSource), against the whole picture
// reduced and the band drawn again (apply): the same cells at every picture, through the ticker's coming, its
// scrolling, pictures skipped as a slow line skips them, and the fade.
TEST(TickerText, reducingOnlyWhatChangedGivesTheCellsOfAWholeReduction) {
  for (const auto& [columns, rows, skip] : {std::tuple{80, 25, 2}, {160, 60, 5}}) {
    const CellFit fit = fitCells(columns, rows);
    const BlockReducer reducer(320, 200, fit);
    CellPainter painter(CellColours::ansi16, fit.columns * fit.rows);
    TickerText changedOnly(fit, CellColours::ansi16);
    TickerText whole(fit, CellColours::ansi16);
    PicturePipeline pipeline(PixelLayout::argb(), PictureRows::indicesOnly);
    BlockPicture changedBlocks;
    BlockPicture wholeBlocks;
    CellSource source;
    std::vector<bool> redone;
    std::vector<TerminalCell> changedCells;
    std::vector<TerminalCell> wholeCells;
    bool known = false;
    int refreshes = 0;
    int compared = 0;
    int differing = 0;
    HeadlessPlatform platform(36000);
    platform.onPresent([&](const Screen& screen, ShowTicks) {
      if (refreshes++ % skip != 0 || !screen.isGraphics()) return;
      const PictureChange change = pipeline.take(screen);
      if (!change.any()) return;
      const IndexedImage& image = pipeline.image();
      changedOnly.read(image);
      source.take(pipeline, reducer, &changedOnly, !known || change.whole);
      if (source.whole()) {
        reducer.reduce(source.picture(), changedBlocks);
        redone.assign(static_cast<std::size_t>(fit.rows), true);
      } else {
        reducer.reduceChanged(source.picture(), source.changes(), changedBlocks, redone);
      }
      changedCells.resize(changedBlocks.cells.size());
      for (int row = 0; row < fit.rows; ++row) {
        if (!redone[static_cast<std::size_t>(row)]) continue;
        for (int i = row * fit.columns; i < (row + 1) * fit.columns; ++i)
          changedCells[static_cast<std::size_t>(i)] =
              painter.cell(changedBlocks.cells[static_cast<std::size_t>(i)]);
      }
      changedOnly.writeText(changedCells);
      known = true;
      reducer.reduce(image, wholeBlocks);
      wholeCells.clear();
      for (const PixelPair& pair : wholeBlocks.cells)
        wholeCells.push_back(painter.cell(pair));
      whole.apply(image, reducer, painter, wholeBlocks, wholeCells);
      ++compared;
      if (changedCells != wholeCells && differing++ < 3)
        ADD_FAILURE() << columns << " x " << rows << ": the cells differ at refresh " << refreshes;
    });
    // Esc after 30 s: the fade, then the listing's text screen.
    platform.pressKey(When::atTicks(showTicksPerSecond * 30), KeyPress{scanCode::escape, 0});
    platform.endRunAt(When::atTicks(showTicksPerSecond * 36));
    Program program(platform, platform);
    program.run();
    EXPECT_GT(compared, 200) << columns << " x " << rows;
    EXPECT_EQ(differing, 0) << columns << " x " << rows;
  }
}

// The kept picture takes the indices of every picture the pipeline took, also of one it was not
// given because it showed no other colour: else a later change of the palette would show in the
// pixels averaged again around a changed one as the colour of an index the screen no longer holds.
TEST(CellSource, keepsTheIndicesOfPicturesLeftOutBecauseTheyLookedTheSame) {
  IndexedImage image;
  image.width = 8;
  image.height = 2;
  image.pixels.assign(16, 1);
  image.palette[1] = {200, 0, 0};
  image.palette[2] = {200, 0, 0};
  image.palette[3] = {0, 200, 0};
  const CellFit fit{0, 0, 4, 1};
  const BlockReducer reducer(8, 2, fit);
  PicturePipeline pipeline(PixelLayout::argb(), PictureRows::indicesOnly);
  CellSource source;
  ASSERT_TRUE(pipeline.take(image).whole);
  source.take(pipeline, reducer, nullptr, true);
  BlockPicture shown;
  reducer.reduce(source.picture(), shown);
  // The same red through another index: nothing to show, so the cells are not made.
  image.pixels.assign(16, 2);
  ASSERT_FALSE(pipeline.take(image).any());
  // Then one pixel turns green while the first red index, no longer on the screen, turns blue.
  image.pixels[0] = 3;
  image.palette[1] = {0, 0, 200};
  ASSERT_TRUE(pipeline.take(image).any());
  source.take(pipeline, reducer, nullptr, false);
  EXPECT_EQ(source.picture().pixels, image.pixels);
  std::vector<bool> rows;
  reducer.reduceChanged(source.picture(), source.changes(), shown, rows);
  BlockPicture whole;
  reducer.reduce(image, whole);
  EXPECT_EQ(shown.cells, whole.cells);
}

}  // namespace
}  // namespace vexor
