#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame/font.hpp"
#include "picture/screenImage.hpp"
#include "support/golden.hpp"
#include "support/tickerRig.hpp"

namespace vexor {
namespace {

using testing::TickerRig;

// The cell where each character enters the band.
constexpr int entryLeft = 304;
constexpr int entryTop = 184;

// A table for the ticker alone: the given lines, then empty ones up to line 11.
std::vector<std::string> tickerTable(std::vector<std::string> lines) {
  lines.resize(11);
  return lines;
}

// Whether the entry cell holds exactly this character's glyph in this colour on colour 0.
::testing::AssertionResult entryCellShows(const Screen& screen, char character, int colour) {
  const Glyph& glyph = font8x8[static_cast<unsigned char>(character)];
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool lit = (glyph[static_cast<std::size_t>(y)] >> (7 - x)) & 1;
      const int expected = lit ? colour : 0;
      const int actual = screen.pixel(entryLeft + x, entryTop + y);
      if (actual != expected) {
        return ::testing::AssertionFailure()
               << "pixel (" << entryLeft + x << ", " << entryTop + y << ") is " << actual
               << ", the glyph of code " << int{static_cast<unsigned char>(character)} << " in colour "
               << colour << " has " << expected;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// The characters printed by the next `count` print slots, with the colour each was printed in.
struct Printed {
  char character;
  int colour;
  friend bool operator==(const Printed&, const Printed&) = default;
};
void PrintTo(const Printed& printed, std::ostream* out) {
  *out << "code " << int{static_cast<unsigned char>(printed.character)} << " in " << printed.colour;
}

std::vector<Printed> printSlots(TickerRig& rig, int count) {
  std::vector<Printed> printed;
  rig.renderSteps(8);
  for (int i = 0; i < count; ++i) {
    rig.renderSteps(1);
    const char character = rig.ticker.messageChar().at(0);
    const int colour = rig.services.screen().textForeground;
    EXPECT_TRUE(entryCellShows(rig.services.screen(), character, colour)) << "print " << i + 1;
    printed.push_back({character, colour});
    if (i + 1 < count) rig.renderSteps(7);
  }
  return printed;
}

TEST(MessageTicker, StartTakesLineOneAndCountsItInOneAction) {
  TickerRig rig;
  const std::uint64_t before = rig.services.stepCount();
  rig.ticker.startMessageTicker();
  EXPECT_EQ(rig.services.stepCount(), before + 1) << "one poll for the whole start";
  EXPECT_EQ(rig.ticker.messageLine(), messageTable().front());
  EXPECT_EQ(rig.ticker.lineCount(), 1);
  EXPECT_EQ(rig.services.nextMessageLineNumber(), 2u);
  EXPECT_EQ(rig.ticker.charPos(), 1);
  EXPECT_EQ(rig.ticker.scrollColumn(), 16);
  EXPECT_EQ(rig.ticker.messageColour(), 0);
  EXPECT_EQ(rig.ticker.tickerBlock().capacityBytes(), 9988u);
}

TEST(MessageTicker, TheFirstCharacterComesInTheNinthStepAndThenEveryEighth) {
  TickerRig rig(tickerTable({"\\ABCDEFGHIJKLMNOPQRSTUVWXYZ"}));
  rig.ticker.startMessageTicker();
  char next = 'A';
  for (int step = 1; step <= 60; ++step) {
    const Number charPosBefore = rig.ticker.charPos();
    rig.ticker.renderMessageStep();
    const bool printed = rig.ticker.charPos() != charPosBefore;
    const bool due = step >= 9 && (step - 9) % 8 == 0;
    ASSERT_EQ(printed, due) << "step " << step;
    EXPECT_EQ(rig.ticker.scrollColumn(), step < 9 ? 16 - step : 15 - (step - 9) % 8) << "step " << step;
    if (printed) {
      EXPECT_TRUE(entryCellShows(rig.services.screen(), next, 15)) << "step " << step;
      ++next;
    }
  }
}

// Each step against a plain model of it: the band from scrollColumn to x = 310 takes the pixel to
// its right, x = 311 keeps its own, a print then puts its glyph into the entry cell, and nothing
// else on the screen changes. The screen starts as a pattern, so any stray pixel shows.
TEST(MessageTicker, EachStepShiftsTheBandOnePixelLeftAndTouchesNothingElse) {
  TickerRig rig(tickerTable({"\\AB%C D", "|E", "", "F"}));
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      rig.services.plotPoint(static_cast<Number>(x), static_cast<Number>(y),
                             static_cast<Number>((x * 7 + y * 13) % 251 + 1));
  const Screen start = rig.services.screen();
  rig.ticker.startMessageTicker();
  for (int step = 1; step <= 120; ++step) {
    Screen expected = rig.services.screen();
    const Screen before = rig.services.screen();
    const int fromX = static_cast<int>(rig.ticker.scrollColumn()) - 1;
    for (int y = 180; y <= 199; ++y)
      for (int x = fromX; x <= 310; ++x)
        expected.pixel(x, y) = before.pixel(x + 1, y);
    const Number charPosBefore = rig.ticker.charPos();
    const Number lineBefore = rig.ticker.lineCount();
    rig.ticker.renderMessageStep();
    if (rig.ticker.charPos() != charPosBefore || rig.ticker.lineCount() != lineBefore) {
      const auto colour = static_cast<std::uint8_t>(rig.ticker.messageColour());
      const Glyph& glyph = font8x8[static_cast<unsigned char>(rig.ticker.messageChar().at(0))];
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
          expected.pixel(entryLeft + x, entryTop + y) =
              (glyph[static_cast<std::size_t>(y)] >> (7 - x)) & 1 ? colour : std::uint8_t{0};
    }
    ASSERT_EQ(rig.services.screen().pixels, expected.pixels) << "step " << step;
  }
  EXPECT_EQ(rig.services.screen().pixel(6, 190), start.pixel(6, 190));
}

struct MarkupCase {
  const char* what;
  std::vector<std::string> lines;
  std::vector<Printed> printed;
};

TEST(MessageTicker, ColourCodesSelectTheColourOfWhatFollowsAcrossCharactersAndLines) {
  const MarkupCase cases[] = {
      {"the fragment leaves white selected",
       {"%\xE1|0%R|\xEE%D\\", "X"},
       {{'\xE1', 3}, {'0', 11}, {'R', 3}, {'\xEE', 11}, {'D', 3}, {'X', 15}}},
      {"several codes in a row: the last wins", {"%|>A"}, {{'A', 14}}},
      {"a code at a line's end holds in the next line",
       {"\\AB|", "CD%E"},
       {{'A', 15}, {'B', 15}, {'C', 11}, {'D', 11}, {'E', 3}}},
      {"a colour carries from line to line", {"\\A|B", "C"}, {{'A', 15}, {'B', 11}, {'C', 11}}},
      {"a blank is printed like any character", {"\\A B"}, {{'A', 15}, {' ', 15}, {'B', 15}}},
      {"lines of codes only and empty lines take no print slot",
       {"\\A", "%|", "", "B"},
       {{'A', 15}, {'B', 11}}},
      {"the colour is 0 until the first code and carries from line 11 back to line 1",
       {"AB", "", "", "", "", "", "", "", "", "", "~"},
       {{'A', 0}, {'B', 0}, {'A', 12}, {'B', 12}}},
  };
  for (const MarkupCase& markup : cases) {
    SCOPED_TRACE(markup.what);
    TickerRig rig(tickerTable(markup.lines));
    rig.ticker.startMessageTicker();
    EXPECT_EQ(printSlots(rig, static_cast<int>(markup.printed.size())), markup.printed);
  }
}

// Line 8's last blank is printed in one slot; the next slot passes the empty lines 9-11, rewinds,
// takes line 1 again and prints its first character, "H" after the white code.
TEST(MessageTicker, TheEmptyLinesNineToElevenAndTheRewindPassInsideOnePrintSlot) {
  const std::vector<std::string> table = messageTable();
  int shownInLinesOneToEight = 0;
  for (int line = 0; line < 8; ++line)
    for (const char c : table[static_cast<std::size_t>(line)])
      shownInLinesOneToEight += colourCodes.find(c) == std::string_view::npos;
  TickerRig rig;
  rig.ticker.startMessageTicker();
  rig.renderSteps(9 + (shownInLinesOneToEight - 1) * 8);
  EXPECT_TRUE(entryCellShows(rig.services.screen(), ' ', 13)) << "line 8 ends in blanks after \"<\"";
  EXPECT_EQ(rig.ticker.lineCount(), 9);
  EXPECT_EQ(rig.services.nextMessageLineNumber(), 10u);
  rig.renderSteps(7);
  EXPECT_EQ(rig.ticker.lineCount(), 9) << "no slot in between";
  rig.renderSteps(1);
  EXPECT_EQ(rig.ticker.lineCount(), 1);
  EXPECT_EQ(rig.services.nextMessageLineNumber(), 2u);
  EXPECT_EQ(rig.ticker.charPos(), 3);
  EXPECT_TRUE(entryCellShows(rig.services.screen(), 'H', 15));
}

// The band as it looks once line 1 has run in and line 2 has begun.
TEST(MessageTicker, TheBandAfterLineOneMatchesItsPicture) {
  TickerRig rig;
  rig.ticker.startMessageTicker();
  rig.renderSteps(9 + 8 * 70 + 4);
  const IndexedImage screen = screenImage(rig.services.screen());
  IndexedImage band = screen;
  band.height = 30;
  band.pixels.assign(screen.pixels.end() - 320 * 30, screen.pixels.end());
  EXPECT_TRUE(testing::matchesGolden(scaleForDisplay(band, 3), "messages", "band"));
}

}  // namespace
}  // namespace vexor
