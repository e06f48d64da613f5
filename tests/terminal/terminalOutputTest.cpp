#include <algorithm>
#include <cstdlib>
#include <random>

#include <gtest/gtest.h>
#include <sixel.h>

#include "picture/picturePipeline.hpp"
#include "picture/screenImage.hpp"
#include "platform/headless/headlessPlatform.hpp"
#include "platform/terminal/blockPicture.hpp"
#include "platform/terminal/cellColours.hpp"
#include "platform/terminal/cellPicture.hpp"
#include "platform/terminal/cellWriter.hpp"
#include "platform/terminal/colourSpace.hpp"
#include "platform/terminal/sixelWriter.hpp"
#include "platform/terminal/terminalForm.hpp"
#include "show/program.hpp"
#include "terminal/paneCells.hpp"

namespace vexor {
namespace {

IndexedImage greyImage(int width, int height, const std::vector<std::uint8_t>& levels) {
  IndexedImage image;
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<std::size_t>(width * height));
  for (std::size_t i = 0; i < image.pixels.size(); ++i)
    image.pixels[i] = static_cast<std::uint8_t>(i);
  for (std::size_t i = 0; i < levels.size(); ++i)
    image.palette[i] = {levels[i], levels[i], levels[i]};
  return image;
}

TEST(FitCells, isTheLargestCentredFourToThreePictureOfWholeCells) {
  struct Case {
    int columns, rows;
    CellFit fit;
  };
  const Case cases[] = {
      {160, 60, {0, 0, 160, 60}},  // exactly 4:3 with cells twice as tall as wide
      {80, 24, {8, 0, 64, 24}},    // narrower than wide: bars left and right
      {200, 30, {60, 0, 80, 30}},  // a wide terminal
      {100, 60, {1, 11, 98, 37}},  // taller than 4:3: bars above and below
      {5, 2, {1, 0, 2, 1}},        // the smallest picture: one cell row
      {3, 1, {}},                  // too small for anything
      {0, 25, {}},
  };
  for (const Case& c : cases) {
    const CellFit fit = fitCells(c.columns, c.rows);
    EXPECT_EQ(fit, c.fit) << c.columns << " x " << c.rows;
    if (fit.columns == 0) continue;
    EXPECT_LE(std::abs(fit.pixelWidth() * 3 - fit.pixelHeight() * 4), 4) << c.columns << " x " << c.rows;
  }
}

TEST(BlockReducer, averagesTheSourceAreaEachPixelCovers) {
  // Three source columns over two target pixels: each takes one and a half, so the middle one
  // counts half to each. Two source rows make the two halves of the one cell row.
  const IndexedImage image = greyImage(3, 2, {0, 90, 180, 60, 60, 60});
  BlockPicture blocks;
  BlockReducer(3, 2, {0, 0, 2, 1}).reduce(image, blocks);
  ASSERT_EQ(blocks.cells.size(), 2u);
  EXPECT_EQ(blocks.at(0, 0).upper, (Rgb8{30, 30, 30}));
  EXPECT_EQ(blocks.at(1, 0).upper, (Rgb8{150, 150, 150}));
  EXPECT_EQ(blocks.at(0, 0).lower, (Rgb8{60, 60, 60}));
  EXPECT_EQ(blocks.at(1, 0).lower, (Rgb8{60, 60, 60}));
}

TEST(BlockReducer, keepsAPlainColourPlainAtEveryFit) {
  IndexedImage image = greyImage(320, 200, {});
  std::fill(image.pixels.begin(), image.pixels.end(), 7);
  image.palette[7] = {12, 200, 99};
  for (const auto& [columns, rows] : {std::pair{160, 60}, {80, 24}, {97, 41}, {211, 53}}) {
    const CellFit fit = fitCells(columns, rows);
    BlockPicture blocks;
    BlockReducer(320, 200, fit).reduce(image, blocks);
    for (const PixelPair& cell : blocks.cells) {
      ASSERT_EQ(cell.upper, image.palette[7]) << columns << " x " << rows;
      ASSERT_EQ(cell.lower, image.palette[7]) << columns << " x " << rows;
    }
  }
}

TEST(BlockReducer, redoesTheCellRowsOfChangedSourceRowsAsAWholeReductionWould) {
  std::mt19937 random(3);
  IndexedImage image = greyImage(320, 200, {});
  for (std::size_t i = 0; i < 256; ++i)
    image.palette[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                        static_cast<std::uint8_t>(i * 7)};
  for (std::uint8_t& pixel : image.pixels)
    pixel = static_cast<std::uint8_t>(random());
  const BlockReducer reducer(320, 200, fitCells(97, 41));
  BlockPicture blocks;
  reducer.reduce(image, blocks);
  for (const int changedRow : {0, 57, 58, 199}) {
    std::vector<bool> changed(200, false);
    changed[static_cast<std::size_t>(changedRow)] = true;
    for (int x = 0; x < 320; x += 3)
      image.pixels[static_cast<std::size_t>(changedRow * 320 + x)] ^= 0x55;
    std::vector<bool> redone;
    EXPECT_TRUE(reducer.reduceChanged(image, changed, blocks, redone));
    BlockPicture whole;
    reducer.reduce(image, whole);
    EXPECT_EQ(blocks.cells, whole.cells) << "after a change in row " << changedRow;
    EXPECT_LE(std::count(redone.begin(), redone.end(), true), 2) << "after a change in row " << changedRow;
  }
}

// Only the pixels over a changed band of columns are averaged again, and the picture is the one a
// whole reduction makes: bands at both edges, one column, and one on a pixel's border.
TEST(BlockReducer, redoesThePixelsOfChangedColumnsAsAWholeReductionWould) {
  std::mt19937 random(5);
  IndexedImage image = greyImage(320, 200, {});
  for (std::size_t i = 0; i < 256; ++i)
    image.palette[i] = {static_cast<std::uint8_t>(i * 3), static_cast<std::uint8_t>(i),
                        static_cast<std::uint8_t>(~i)};
  for (std::uint8_t& pixel : image.pixels)
    pixel = static_cast<std::uint8_t>(random());
  struct Change {
    int row, first, count;
  };
  for (const CellFit& fit : {fitCells(97, 41), fitCells(80, 25)}) {
    const BlockReducer reducer(320, 200, fit);
    BlockPicture blocks;
    reducer.reduce(image, blocks);
    for (const Change change : {Change{0, 0, 1}, {57, 100, 40}, {58, 319, 1}, {199, 5, 1}, {120, 0, 320}}) {
      std::vector<ColumnBand> columns(200);
      columns[static_cast<std::size_t>(change.row)] = {change.first, change.count};
      for (int x = change.first; x < change.first + change.count; ++x)
        image.pixels[static_cast<std::size_t>(change.row * 320 + x)] ^= 0x55;
      std::vector<bool> redone;
      EXPECT_TRUE(reducer.reduceChanged(image, columns, blocks, redone));
      BlockPicture whole;
      reducer.reduce(image, whole);
      EXPECT_EQ(blocks.cells, whole.cells)
          << "after a change in row " << change.row << " from " << change.first;
    }
  }
}

TEST(CellColours, palettesFindTheirOwnColours) {
  for (int index = 16; index < 256; ++index)
    EXPECT_EQ(nearestXterm256(xterm256Colour(index)), index);
  for (int index = 0; index < 16; ++index)
    EXPECT_EQ(nearestAnsi16(ansiColour(index)), index);
  EXPECT_EQ(xterm256Colour(16), (Rgb8{0, 0, 0}));
  EXPECT_EQ(xterm256Colour(196), (Rgb8{255, 0, 0}));
  EXPECT_EQ(xterm256Colour(244), (Rgb8{128, 128, 128}));
  // The ANSI colours are the text screen's, red first: 1 is the text screen's 4.
  EXPECT_EQ(ansiColour(1), (Rgb8{170, 0, 0}));
  EXPECT_EQ(ansiColour(12), (Rgb8{85, 85, 255}));
}

TEST(CellColours, theSixteenColourFormPutsBrightColoursInFront) {
  const Rgb8 yellow = ansiColour(11);
  const Rgb8 blue = ansiColour(4);
  const Rgb8 white = ansiColour(15);
  const Rgb8 red = ansiColour(1);
  struct Case {
    PixelPair pair;
    TerminalCell cell;
  };
  const Case cases[] = {
      {{yellow, blue}, {blockGlyph::upperHalf, 11, 4}}, {{blue, yellow}, {blockGlyph::lowerHalf, 11, 4}},
      {{white, white}, {blockGlyph::fullBlock, 15, 7}}, {{red, red}, {blockGlyph::blank, 0, 1}},
      {{red, blue}, {blockGlyph::upperHalf, 1, 4}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(terminalCell(c.pair, CellColours::ansi16), c.cell)
        << int(c.cell.glyph) << " " << c.cell.foreground;
  // Two bright colours: one of them has to make do with its dark neighbour behind.
  const TerminalCell both = terminalCell({yellow, white}, CellColours::ansi16);
  EXPECT_LT(both.background, 8u);
}

TEST(CellColours, equalHalvesAreABlankInEveryForm) {
  const PixelPair pair{{40, 80, 120}, {40, 80, 120}};
  const TerminalCell cell = terminalCell(pair, CellColours::truecolor);
  EXPECT_EQ(cell.glyph, blockGlyph::blank);
  EXPECT_EQ(cell.foreground, 0u);
  EXPECT_EQ(cell.background, 0x285078u);
  // A colour of the palette itself is shown as it is.
  const Rgb8 cube{95, 135, 175};
  EXPECT_EQ(terminalCell({cube, cube}, CellColours::xterm256), (TerminalCell{blockGlyph::blank, 0, 67}));
  EXPECT_EQ(terminalCell({ansiColour(2), ansiColour(2)}, CellColours::ansi16),
            (TerminalCell{blockGlyph::blank, 0, 2}));
}

// The playfield's dark violet, which the 256-colour palette lacks: no single colour of it comes
// within 14 of it in CIEDE2000, so its cells mix two (a blue and a grey), and as a whole they look
// violet, not grey as the plain RGB distance had it.
TEST(CellColours, theVioletPlayfieldStaysVioletIn256Colours) {
  const Rgb8 violet{40, 32, 65};
  const TerminalCell cell = terminalCell({violet, violet}, CellColours::xterm256);
  ASSERT_NE(cell.glyph, blockGlyph::blank);
  const Lab shown = labOf(mixed(linearOf(shownColour(cell.foreground, CellColours::xterm256)),
                                linearOf(shownColour(cell.background, CellColours::xterm256))));
  EXPECT_LT(deltaE2000(shown, labOf(violet)), 10);
  EXPECT_GT(shown.a, 3) << "no red in it";
  EXPECT_LT(shown.b, -10) << "no blue in it";
}

// Choosing by how colours look: a dark saturated blue is nearer the palette's blue than its grey,
// and the ANSI colours each find themselves.
TEST(CellColours, theNearestColoursAreTheNearestToTheEye) {
  EXPECT_EQ(nearestXterm256({20, 20, 70}), 17);
  for (int index = 0; index < 16; ++index)
    EXPECT_EQ(nearestAnsi16(ansiColour(index)), index);
  EXPECT_EQ(deltaE2000(labOf(Rgb8{40, 32, 65}), labOf(Rgb8{40, 32, 65})), 0);
  // A published pair of CIEDE2000 (Sharma, Wu and Dalal's table, pair 1).
  EXPECT_NEAR(deltaE2000({50, 2.6772f, -79.7751f}, {50, 0, -82.7485f}), 2.0425, 1e-3);
}

// The error a choice hands back with its cell is the one the cell has when weighed on its own, to
// the bit: a painter keeps it, and weighs the cells a place keeps against it. Random pairs, pairs
// of one colour (where mirrored halves tie) and the palette's own colours.
TEST(CellColours, aChoiceHandsBackTheErrorOfTheCellItChose) {
  std::mt19937 random(22);
  std::vector<PixelPair> pairs;
  auto anyColour = [&random] {
    return Rgb8{static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                static_cast<std::uint8_t>(random())};
  };
  for (int i = 0; i < 150; ++i) {
    const Rgb8 colour = anyColour();
    pairs.push_back({colour, anyColour()});
    pairs.push_back({colour, colour});
  }
  for (int index = 0; index < 16; ++index)
    pairs.push_back({ansiColour(index), ansiColour(15 - index)});
  for (const CellColours form : {CellColours::xterm256, CellColours::ansi16}) {
    for (const PixelPair& pair : pairs) {
      const ChosenCell chosen = chosenCell(pair, form);
      ASSERT_EQ(chosen.cell, terminalCell(pair, form));
      ASSERT_EQ(chosen.error, cellError(chosen.cell, pair, form))
          << int(form) << ": " << int(pair.upper.red) << " " << int(pair.upper.green) << " "
          << int(pair.upper.blue) << " over " << int(pair.lower.red) << " " << int(pair.lower.green) << " "
          << int(pair.lower.blue);
    }
  }
}

// How far a cell looks from a pair in CIEDE2000, as the painter weighs it: the cell as a whole
// (its halves mixed) plus the mean of its halves.
double errorOf(const TerminalCell& cell, const PixelPair& pair, CellColours form) {
  const Rgb8 front = shownColour(cell.foreground, form);
  const Rgb8 back = shownColour(cell.background, form);
  const bool upperFront = cell.glyph == blockGlyph::upperHalf || cell.glyph == blockGlyph::fullBlock;
  const bool lowerFront = cell.glyph == blockGlyph::lowerHalf || cell.glyph == blockGlyph::fullBlock;
  const Rgb8 upper = upperFront ? front : back;
  const Rgb8 lower = lowerFront ? front : back;
  return deltaE2000(labOf(mixed(linearOf(upper), linearOf(lower))),
                    labOf(mixed(linearOf(pair.upper), linearOf(pair.lower)))) +
         (deltaE2000(labOf(upper), labOf(pair.upper)) + deltaE2000(labOf(lower), labOf(pair.lower))) / 2;
}

// A pair of a dark violet brightening into a pale blue over the lower half, a level or two a
// picture.
PixelPair slidingPair(int step) {
  const auto level = [step](int from, int by) { return static_cast<std::uint8_t>(from + step * by / 2); };
  return {{level(20, 2), level(10, 3), level(60, 3)}, {level(20, 3), level(10, 3), level(60, 4)}};
}

// A place's cell under a picture that moves: while its pair slides slowly through colours, it
// keeps its cell as long as that looks nearly as right as the best (fewer changes, each a few
// bytes, than the best cell makes, never far off); a pair that jumps takes the best at once; a
// kept cell whose pair comes to rest gives way to the best within a few pictures, not at once
// (else a slow slide would flip as often as before); a picture drawn anew has the best everywhere.
TEST(CellPainter, keepsAPlacesCellWhileItLooksNearlyAsRightAsTheBest) {
  for (const CellColours form : {CellColours::xterm256, CellColours::ansi16}) {
    SCOPED_TRACE(form == CellColours::ansi16 ? "16 colours" : "256 colours");
    CellPainter painter(form, 1);
    int keptChanges = 0;
    int bestChanges = 0;
    int firstKept = 0;  // the first step at which the place kept a cell other than the best
    TerminalCell kept = painter.cellAt(0, slidingPair(0));
    TerminalCell best = kept;
    for (int step = 1; step <= 90; ++step) {
      const PixelPair pair = slidingPair(step);
      const TerminalCell nowKept = painter.cellAt(0, pair);
      const TerminalCell nowBest = painter.cell(pair);
      keptChanges += nowKept == kept ? 0 : 1;
      bestChanges += nowBest == best ? 0 : 1;
      kept = nowKept;
      best = nowBest;
      if (firstKept == 0 && !(kept == best)) firstKept = step;
      // Within the form's tolerance (6 in 256 colours, 12 in 16), and a little for the colours'
      // steps of four levels, which the painter weighs at their middle.
      EXPECT_LT(errorOf(kept, pair, form), errorOf(best, pair, form) + (form == CellColours::ansi16 ? 14 : 8))
          << "step " << step;
    }
    EXPECT_LT(keptChanges * 3, bestChanges * 2) << keptChanges << " changes against " << bestChanges;
    // A jump to red takes the best cell for red.
    const PixelPair red{{200, 20, 20}, {200, 20, 20}};
    EXPECT_EQ(painter.cellAt(0, red), painter.cell(red));
    // The slide again up to its first kept cell, then at rest there.
    ASSERT_GT(firstKept, 0);
    painter.forgetShown();
    for (int step = 0; step <= firstKept; ++step)
      kept = painter.cellAt(0, slidingPair(step));
    const PixelPair rest = slidingPair(firstKept);
    ASSERT_NE(kept, painter.cell(rest));
    std::vector<TerminalCell> cells(1, kept);
    int pictures = 1;
    for (; pictures < 60 && cells[0] == kept; ++pictures) {
      cells[0] = painter.cellAt(0, rest);
      painter.settle(cells);
    }
    EXPECT_GT(pictures, 2) << "gave way at once";
    EXPECT_LE(pictures, 6);
    EXPECT_EQ(cells[0], painter.cell(rest));
    EXPECT_EQ(painter.cellAt(0, rest), painter.cell(rest));
    // After forgetShown every place takes the best, as in a first picture.
    painter.forgetShown();
    EXPECT_EQ(painter.cellAt(0, slidingPair(firstKept)), painter.cell(slidingPair(firstKept)));
  }
}

// Random cells on a small terminal, frame after frame, through the writer into a model terminal:
// the model must show each frame exactly, and a frame like the last must cost nothing. Some
// frames move rows sideways, as the ticker and the logo do.
TEST(CellWriter, theTerminalShowsEveryFrameAndUnchangedFramesCostNothing) {
  std::mt19937 random(7);
  const std::vector<Rgb8> colours = {{0, 0, 0},   {255, 255, 255}, {170, 0, 0},
                                     {0, 0, 170}, {255, 255, 85},  {90, 30, 200}};
  for (CellColours form : {CellColours::truecolor, CellColours::xterm256, CellColours::ansi16}) {
    for (bool cp437 : {false, true}) {
      for (RowShifts shifts : {RowShifts::off, RowShifts::on}) {
        const int columns = 31, rows = 9;
        const CellFit fit = fitCells(columns, rows);
        CellWriter writer(form, cp437 ? GlyphEncoding::cp437 : GlyphEncoding::utf8, shifts);
        ScreenModel model(columns, rows);
        std::string out;
        writer.restart(columns, rows, fit, out);
        std::vector<PixelPair> pairs(static_cast<std::size_t>(fit.columns * fit.rows));
        for (int frame = 0; frame < 60; ++frame) {
          // Each frame changes a few cells, as the show does, and every third moves a row.
          for (int change = 0; change < (frame == 0 ? 1000 : 6); ++change) {
            PixelPair& pair = pairs[random() % pairs.size()];
            pair.upper = colours[random() % colours.size()];
            pair.lower = colours[random() % colours.size()];
          }
          if (frame % 3 == 2) {
            const auto row = pairs.begin() + static_cast<long>(random() % fit.rows) * fit.columns;
            if (frame % 2) {
              std::rotate(row, row + 1 + random() % 3, row + fit.columns);
            } else {
              std::rotate(row, row + fit.columns - 1 - random() % 3, row + fit.columns);
            }
          }
          std::vector<TerminalCell> cells;
          for (const PixelPair& pair : pairs)
            cells.push_back(terminalCell(pair, form));
          writer.update(cells, out);
          std::string error;
          ASSERT_TRUE(model.feed(out, cp437, error)) << error;
          out.clear();
          for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
              const bool inside = column >= fit.column && column < fit.column + fit.columns &&
                                  row >= fit.row && row < fit.row + fit.rows;
              const PaneCell expected =
                  inside ? paneCellOf(cells[static_cast<std::size_t>((row - fit.row) * fit.columns + column -
                                                                     fit.column)],
                                      form)
                         : PaneCell{};
              const PaneCell& seen = model.cells().at(column, row);
              ASSERT_EQ(seen.upper, expected.upper) << "frame " << frame << " cell " << column << ", " << row;
              ASSERT_EQ(seen.lower, expected.lower) << "frame " << frame << " cell " << column << ", " << row;
            }
          }
          writer.update(cells, out);
          ASSERT_TRUE(out.empty()) << "an unchanged frame wrote " << out.size() << " bytes";
        }
      }
    }
  }
}

// The show's pictures as the terminal form takes them, through the fade and the listing: a writer
// that looks only at the rows CellPicture marks as changed must write exactly what one that looks
// at every row writes, also after a restart (a resize, a SIGCONT) while the cells go on.
TEST(CellWriter, lookingOnlyAtTheChangedRowsWritesWhatLookingAtEveryRowWrites) {
  struct Case {
    CellColours form;
    RowShifts shifts;
    int columns, rows, skip;
  };
  for (const Case& c : {Case{CellColours::ansi16, RowShifts::off, 80, 25, 2},
                        Case{CellColours::xterm256, RowShifts::on, 80, 25, 2},
                        Case{CellColours::truecolor, RowShifts::on, 160, 60, 5}}) {
    const CellFit fit = fitCells(c.columns, c.rows);
    CellWriter marked(c.form, GlyphEncoding::cp437, c.shifts);
    CellWriter every(c.form, GlyphEncoding::cp437, c.shifts);
    std::string markedOut;
    std::string everyOut;
    marked.restart(c.columns, c.rows, fit, markedOut);
    every.restart(c.columns, c.rows, fit, everyOut);
    PicturePipeline pipeline(PixelLayout::argb(), PictureRows::indicesOnly);
    CellPicture picture(fit, c.form);
    int refreshes = 0;
    int pictures = 0;
    int skippedRows = 0;
    HeadlessPlatform platform(36000);
    platform.onPresent([&](const Screen& screen, ShowTicks) {
      if (refreshes++ % c.skip != 0) return;
      const PictureChange change = pipeline.take(screen);
      if (!change.any()) return;
      if (++pictures == 300) {
        marked.restart(c.columns, c.rows, fit, markedOut);
        every.restart(c.columns, c.rows, fit, everyOut);
      }
      const std::vector<TerminalCell>& cells = picture.update(pipeline, change);
      for (const bool changed : picture.changedRows())
        skippedRows += changed ? 0 : 1;
      marked.update(cells, picture.changedRows(), markedOut);
      every.update(cells, everyOut);
      ASSERT_EQ(markedOut, everyOut) << c.columns << " x " << c.rows << ", picture " << pictures;
      markedOut.clear();
      everyOut.clear();
    });
    // Esc after 30 s: the fade, then the listing's text screen.
    platform.pressKey(When::atTicks(showTicksPerSecond * 30), KeyPress{scanCode::escape, 0});
    platform.endRunAt(When::atTicks(showTicksPerSecond * 36));
    Program program(platform, platform);
    program.run();
    EXPECT_GT(pictures, 400) << c.columns << " x " << c.rows;
    // Most rows of most pictures are the same as before, and were left alone.
    EXPECT_GT(skippedRows, pictures * fit.rows / 2) << c.columns << " x " << c.rows;
  }
}

// A font's block may not fill its cell: whatever the glyph, the cell's own background is set, never
// the one an earlier cell left in force.
TEST(CellWriter, setsEveryCellsBackgroundWhateverItsGlyph) {
  const CellFit fit{0, 0, 2, 1};
  for (const CellColours form : {CellColours::truecolor, CellColours::xterm256, CellColours::ansi16}) {
    CellWriter writer(form, GlyphEncoding::utf8);
    std::string out;
    writer.restart(2, 1, fit, out);
    const TerminalCell blueBlank = textCell(' ', 0, colourValue(ansiColour(4), form, TextLayer::background));
    const TerminalCell brightBlock = terminalCell({ansiColour(15), ansiColour(15)}, form);
    writer.update({blueBlank, brightBlock}, out);
    ScreenModel model(2, 1);
    std::string error;
    ASSERT_TRUE(model.feed(out, false, error)) << error;
    EXPECT_EQ(model.cells().at(1, 0).background, shownColour(brightBlock.background, form)) << int(form);
    EXPECT_NE(model.cells().at(1, 0).background, ansiColour(4)) << int(form);
  }
}

TEST(CellWriter, shiftsARowThatMovedSideways) {
  const CellFit fit{0, 0, 40, 1};
  std::vector<TerminalCell> cells;
  for (std::uint32_t i = 0; i < 40; ++i)
    cells.push_back({blockGlyph::upperHalf, 20 + i % 7, 16 + i % 5});
  for (const int shift : {-2, 1}) {
    CellWriter writer(CellColours::xterm256, GlyphEncoding::utf8, RowShifts::on);
    std::string out;
    writer.restart(40, 1, fit, out);
    writer.update(cells, out);
    std::vector<TerminalCell> moved = cells;
    if (shift < 0) {
      std::rotate(moved.begin() + 5, moved.begin() + 5 - shift, moved.end());
    } else {
      std::rotate(moved.begin() + 5, moved.end() - shift, moved.end());
    }
    out.clear();
    writer.update(moved, out);
    const std::string expected = shift < 0 ? "\x1b[1;6H\x1b[2P" : "\x1b[1;6H\x1b[1@";
    EXPECT_EQ(out.substr(0, expected.size()), expected);
    // The shift and the few cells it could not bring: far less than the row written again.
    EXPECT_LT(out.size(), 40u * 3) << out.size();
  }
}

TEST(CellWriter, movesTheCursorTheCheapestWay) {
  constexpr TerminalCell plain{blockGlyph::blank, 0, 17};
  constexpr TerminalCell other{blockGlyph::blank, 0, 18};
  constexpr TerminalCell halves{blockGlyph::upperHalf, 20, 17};
  struct Case {
    std::vector<std::pair<int, TerminalCell>> changes;
    std::string bytes;
  };
  // From a terminal that shows every cell plain, with the plain colour in force and the cursor
  // past the last column; colours are set only when they change.
  const Case cases[] = {
      {{{4, other}}, "\x1b[1;5H\x1b[48;5;18m "},
      {{{4, other}, {5, other}}, "\x1b[1;5H\x1b[48;5;18m  "},
      // A cell in between in another colour is jumped over.
      {{{4, other}, {6, other}}, "\x1b[1;5H\x1b[48;5;18m \x1b[C "},
      // One that shows the colours in force is written again: one byte instead of three.
      {{{4, halves}, {6, halves}}, "\x1b[1;5H\x1b[38;5;20m\xe2\x96\x80 \xe2\x96\x80"},
      {{{0, other}, {12, other}}, "\x1b[H\x1b[48;5;18m \r\n "},
      {{{0, other}, {9, other}}, "\x1b[H\x1b[48;5;18m \x1b[8C "},
  };
  for (const Case& c : cases) {
    const CellFit fit{0, 0, 12, 3};
    CellWriter writer(CellColours::xterm256, GlyphEncoding::utf8);
    std::string out;
    writer.restart(12, 3, fit, out);
    std::vector<TerminalCell> cells(36, plain);
    writer.update(cells, out);
    for (const auto& [index, cell] : c.changes)
      cells[static_cast<std::size_t>(index)] = cell;
    out.clear();
    writer.update(cells, out);
    EXPECT_EQ(out, c.bytes);
  }
}

TEST(TerminalForm, isTheBestTheTerminalOffers) {
  struct Case {
    TerminalTraits traits;
    TerminalForm form;
  };
  const Case cases[] = {
      {{"", "xterm", std::vector<int>{63, 1, 2, 4, 6, 9}}, TerminalForm::sixel},
      {{"truecolor", "xterm-256color", std::vector<int>{62, 1, 6}}, TerminalForm::truecolor},
      {{"24bit", "screen", std::nullopt}, TerminalForm::truecolor},
      {{"", "xterm-direct", std::nullopt}, TerminalForm::truecolor},
      {{"", "tmux-256color", std::vector<int>{1, 2}}, TerminalForm::xterm256},
      {{"", "ansi-bbs", std::nullopt}, TerminalForm::ansi16},
      {{"", "linux", std::nullopt}, TerminalForm::ansi16},
      // The class number 4 is not the sixel attribute.
      {{"", "vt100", std::vector<int>{4}}, TerminalForm::ansi16},
  };
  for (const Case& c : cases)
    EXPECT_EQ(bestTerminalForm(c.traits), c.form) << c.traits.term;
  for (TerminalForm form :
       {TerminalForm::sixel, TerminalForm::truecolor, TerminalForm::xterm256, TerminalForm::ansi16})
    EXPECT_EQ(terminalFormNamed(terminalFormName(form)), form);
  EXPECT_FALSE(terminalFormNamed("24"));
}

// A canvas that the sixel images are drawn on at the cells their positions name.
class SixelCanvas {
 public:
  SixelCanvas(int width, int height, int cellWidth, int cellHeight)
      : width_(width),
        height_(height),
        cellWidth_(cellWidth),
        cellHeight_(cellHeight),
        pixels_(static_cast<std::size_t>(width * height)) {}

  ::testing::AssertionResult draw(const std::string& out) {
    std::size_t at = 0;
    int images = 0;
    while ((at = out.find("\x1b[", at)) != std::string::npos) {
      const std::size_t end = out.find_first_of("HJm", at + 2);
      if (end == std::string::npos || out[end] != 'H') {
        at = end == std::string::npos ? out.size() : end + 1;
        continue;
      }
      const int row = std::atoi(out.c_str() + at + 2) - 1;
      const int column = std::atoi(out.c_str() + out.find(';', at) + 1) - 1;
      const std::size_t begin = end + 1;
      const std::size_t finish = out.find("\x1b\\", begin);
      if (out.compare(begin, 2, "\x1bP") != 0 || finish == std::string::npos)
        return ::testing::AssertionFailure() << "a position without a sixel image after it";
      unsigned char* pixels = nullptr;
      unsigned char* palette = nullptr;
      int width = 0, height = 0, colours = 0;
      std::string image = out.substr(begin, finish + 2 - begin);
      if (SIXEL_FAILED(sixel_decode_raw(reinterpret_cast<unsigned char*>(image.data()),
                                        static_cast<int>(image.size()), &pixels, &width, &height, &palette,
                                        &colours, nullptr)))
        return ::testing::AssertionFailure() << "libsixel could not decode an image";
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          const int cx = column * cellWidth_ + x, cy = row * cellHeight_ + y;
          if (cx >= width_ || cy >= height_) continue;
          const unsigned char* c = palette + 3 * pixels[y * width + x];
          pixels_[static_cast<std::size_t>(cy * width_ + cx)] = {c[0], c[1], c[2]};
        }
      }
      std::free(pixels);
      std::free(palette);
      ++images;
      at = finish + 2;
    }
    lastImages_ = images;
    return ::testing::AssertionSuccess();
  }
  Rgb8 at(int x, int y) const { return pixels_[static_cast<std::size_t>(y * width_ + x)]; }
  int lastImages() const { return lastImages_; }

 private:
  int width_, height_, cellWidth_, cellHeight_;
  std::vector<Rgb8> pixels_;
  int lastImages_ = 0;
};

// A colour as a sixel image carries it: in whole percent.
std::uint8_t throughPercent(std::uint8_t component) {
  const int percent = (component * 100 + 127) / 255;
  return static_cast<std::uint8_t>((percent * 255 + 50) / 100);
}

// The picture as the layout shows it: each output pixel the source pixel nearest its centre.
Rgb8 layoutPixel(const IndexedImage& image, const SixelLayout& layout, int x, int y) {
  const int sx = static_cast<int>((2L * x + 1) * image.width / (2L * layout.width));
  const int sy = static_cast<int>((2L * y + 1) * image.height / (2L * layout.height));
  const Rgb8 colour = image.palette[image.at(sx, sy)];
  return {throughPercent(colour.red), throughPercent(colour.green), throughPercent(colour.blue)};
}

TEST(SixelLayout, keepsRealPixelsWithoutACellSizeAndFitsFourToThreeWithOne) {
  EXPECT_EQ(layOutSixel(320, 200, 80, 24, 0, 0), (SixelLayout{0, 0, 320, 200, 0, 0}));
  EXPECT_EQ(layOutSixel(640, 200, 80, 24, 0, 0), (SixelLayout{0, 0, 640, 400, 0, 0}));
  // 80 x 25 cells of 8 x 16: 640 x 384 pixels without the last row; 512 x 384 is 4:3, centred.
  EXPECT_EQ(layOutSixel(320, 200, 80, 25, 8, 16), (SixelLayout{8, 0, 512, 384, 8, 16}));
  // 160 x 60 cells of 8 x 16 would take 1258 x 943; a terminal that does not say how large a
  // picture it shows gets xterm's default of 1000 x 1000 at most, one that says gets that.
  EXPECT_EQ(layOutSixel(320, 200, 160, 60, 8, 16), (SixelLayout{17, 6, 1000, 750, 8, 16}));
  EXPECT_EQ(layOutSixel(320, 200, 160, 60, 8, 16, {640, 480}), (SixelLayout{40, 14, 640, 480, 8, 16}));
  EXPECT_EQ(layOutSixel(320, 200, 160, 60, 8, 16, {4096, 4096}), (SixelLayout{1, 0, 1258, 943, 8, 16}));
  // A height that is no whole number of sixel rows: the picture's rows must fit in whole ones.
  EXPECT_LE(layOutSixel(320, 200, 160, 60, 8, 16, {2000, 500}).height, 498);
}

// The show run headless with every fifth refresh sent through the writer: the images drawn
// where they are placed add up to the screen of the moment, and after the first picture only
// the bands that changed are sent.
TEST(SixelWriter, theDecodedImagesAddUpToTheScreenOfTheirMoment) {
  for (const auto& [cellWidth, cellHeight] : {std::pair{0, 0}, {8, 16}}) {
    SixelWriter writer;
    std::string out;
    writer.restart(80, 25, cellWidth, cellHeight, {}, out);
    SixelCanvas canvas(1000, 1000, cellWidth ? cellWidth : 1, cellHeight ? cellHeight : 1);
    HeadlessPlatform platform(36000);
    int refreshes = 0;
    std::size_t lastBytes = 0;
    IndexedImage last;
    PicturePipeline pipeline;
    platform.onPresent([&](const Screen& screen, ShowTicks) {
      if (refreshes++ % 5 != 0) return;
      const PictureChange change = pipeline.take(screen);
      last = pipeline.image();
      out.clear();
      writer.update(pipeline, change, out);
      ASSERT_TRUE(canvas.draw(out));
      lastBytes = out.size();
    });
    platform.endRunAt(When::atPass(600));
    Program program(platform, platform);
    program.run();
    const SixelLayout& layout = writer.layout();
    ASSERT_GT(layout.width, 0);
    const int left = layout.column * (cellWidth ? cellWidth : 1);
    const int top = layout.row * (cellHeight ? cellHeight : 1);
    for (int y = 0; y < layout.height; ++y) {
      for (int x = 0; x < layout.width; ++x) {
        ASSERT_EQ(canvas.at(left + x, top + y), layoutPixel(last, layout, x, y))
            << "pixel " << x << ", " << y << " with cells of " << cellWidth << " x " << cellHeight;
      }
    }
    // The same moment sent whole, to a terminal that shows nothing yet.
    SixelWriter fresh;
    std::string whole;
    fresh.restart(80, 25, cellWidth, cellHeight, {}, whole);
    PicturePipeline freshPipeline;
    fresh.update(freshPipeline, freshPipeline.take(last), whole);
    EXPECT_GT(lastBytes, 0u);
    if (cellHeight > 0) {
      EXPECT_LT(lastBytes, whole.size()) << "the animation sent whole pictures";
    }
  }
}

}  // namespace
}  // namespace vexor
