#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "picture/textListing.hpp"
#include "show/program.hpp"
#include "support/golden.hpp"
#include "support/tickerRig.hpp"

namespace vexor {
namespace {

using testing::TickerRig;

// The shown lines 12-24 of the message table, as the text screen must list them.
const std::vector<std::string> listingRows = {
    " ■ Æ PR0DUCTi0N 0F GLiMZO 2026",      "",
    " ■ VEXOR'S LÆST MεSSiε iS:",          "",
    " ┌───══════∙· RεMεMßÆH ·∙══════───┐", " │■ CÆWL MÆ ßφRεD +0 555 0100 742 │",
    " │■ HÆVε Æ CHÆT W¡TH Mε           │", " │■ LεεCH ÆLL SH¡T ƒRφM ZYN       │",
    " │■ Æ∩D ÆLL ƒRφM KiP LOZ/WO:εRT   │", " │■ ZYN/RZε/KQ/Gε-RiX/QÆL RULεZ!! │",
    " ├────────────────────────────────┤", " │■ THÆ∩XX 4 YÆ ÆTTε∩T¡φ∩ - ZεεYÆ │",
    " └───══════∙·VEXOR-BBS·∙══════────┘",
};

// Where the listing is dark grey: row, first column, number of cells.
struct Span {
  int row;
  int column;
  int count;
};
constexpr Span darkGreySpans[] = {{1, 20, 6}, {6, 19, 15}, {13, 14, 9}};

int expectedForeground(int row, int column) {
  for (const Span& span : darkGreySpans) {
    if (row == span.row && column >= span.column && column < span.column + span.count) return 8;
  }
  return 15;
}

// Checks the final screen: the 13 rows and nothing else, their colours, the cursor, and that the
// whole table, and not a line more, has been read.
void expectTheListing(const Screen& screen, const ScreenServices& services) {
  ASSERT_EQ(screen.mode, ScreenMode::text);
  EXPECT_EQ(screen.columns, 80);
  std::string expected;
  for (const std::string& row : listingRows)
    expected += row + '\n';
  expected += std::string(Screen::rows - listingRows.size(), '\n');
  EXPECT_EQ(textListing(screen, ListingColours::none), expected);
  for (int row = 1; row <= 13; ++row) {
    for (int column = 1; column <= 35; ++column) {
      const TextCell& cell = screen.cell(row, column);
      if (cell.character == ' ' && cell.foreground == 7) continue;  // never printed
      EXPECT_EQ(cell.foreground, expectedForeground(row, column)) << "row " << row << ", column " << column;
      EXPECT_EQ(cell.background, 0);
    }
  }
  EXPECT_EQ(screen.cursorRow, 16);
  EXPECT_EQ(screen.cursorColumn, 1);
  EXPECT_EQ(services.nextMessageLineNumber(), 25u);
  EXPECT_TRUE(testing::screenMatchesGolden(screen, "messages", "listing"));
}

// Starts the ticker, runs `renders` steps and presses Esc at the given poll of the step after
// them; returns the exit status if the program ended in that step.
std::optional<int> escInsideStep(TickerRig& rig, int renders, std::uint64_t poll) {
  rig.pressEscAtStep(TickerRig::pollsAfter(renders) + poll);
  return rig.run([&] {
    rig.ticker.startMessageTicker();
    rig.renderSteps(renders);
    rig.renderSteps(1);
  });
}

TEST(ExitScreen, EscBeforeTheTickerStartsListsTheClosingLinesInWhiteAndDarkGrey) {
  TickerRig rig;
  rig.pressEscAtStep(1);
  EXPECT_EQ(rig.run([&] { rig.ticker.startMessageTicker(); }), 0);
  EXPECT_EQ(rig.lineCountAtEsc, 0);
  EXPECT_EQ(rig.services.nextMessageLineNumber(), 25u);
  expectTheListing(rig.services.screen(), rig.services);
}

// Only "\\" and "{" act on the closing lines; the colour they select holds until the next one,
// across lines too, and every other character is printed, the ticker's other codes included.
TEST(ExitScreen, TheClosingLinesKnowOnlyTheWhiteAndTheDarkGreyCode) {
  std::vector<std::string> table(24);
  table[11] = "\\A{B\\C";
  table[12] = "D|%";
  table[13] = "{E";
  table[14] = "F";
  TickerRig rig(table);
  rig.pressEscAtStep(1);
  ASSERT_EQ(rig.run([&] { rig.ticker.startMessageTicker(); }), 0);
  const Screen& screen = rig.services.screen();
  const std::vector<std::pair<std::string, std::vector<int>>> rows = {
      {"ABC", {15, 8, 15}}, {"D|%", {15, 15, 15}}, {"E", {8}}, {"F", {8}}};
  for (std::size_t row = 0; row < rows.size(); ++row) {
    for (std::size_t i = 0; i < rows[row].first.size(); ++i) {
      const TextCell& cell = screen.cell(static_cast<int>(row) + 1, static_cast<int>(i) + 1);
      EXPECT_EQ(cell.character, rows[row].first[i]) << "row " << row + 1;
      EXPECT_EQ(cell.foreground, rows[row].second[i]) << "row " << row + 1 << ", column " << i + 1;
    }
  }
  EXPECT_EQ(screen.cell(1, 4).character, ' ') << "a code takes no cell";
}

// The listing is the same whatever the ticker was doing: between steps while it shows line 8, and
// at every poll of the print slot that passes the empty lines 9-11 and rewinds, where lineCount is
// 9, 10, 11 or 1 and the line advance may be about to happen.
TEST(ExitScreen, EscAtAnyPointOfTheTickerGivesTheSameListing) {
  const int rendersToLineEight = 9 + 8 * 420;
  const int rendersToTheRewindSlot = 9 + 8 * 474 - 1;
  std::set<int> lineCountsSeen;
  auto expectExitAt = [&](int renders, std::uint64_t poll) {
    TickerRig rig;
    ASSERT_EQ(escInsideStep(rig, renders, poll), 0) << "the exit ends the program inside the step";
    EXPECT_EQ(rig.exitRuns, 1);
    lineCountsSeen.insert(static_cast<int>(rig.lineCountAtEsc));
    expectTheListing(rig.services.screen(), rig.services);
  };
  {
    SCOPED_TRACE("showing line 8");
    expectExitAt(rendersToLineEight, 1);
  }
  const std::uint64_t pollsInSlot =
      TickerRig::pollsAfter(rendersToTheRewindSlot + 1) - TickerRig::pollsAfter(rendersToTheRewindSlot);
  // 8 for the shift and the wrap, 6 for each of lines 9, 10 and 11 (an empty take and the line
  // advance as one action), 6 for the code "\" and 5 for "H", 3 for the print: the advance is one
  // poll, so no Esc can come between counting a line and reading it.
  ASSERT_EQ(pollsInSlot, 40u);
  for (std::uint64_t poll = 1; poll <= pollsInSlot && !::testing::Test::HasFailure(); ++poll) {
    SCOPED_TRACE("poll " + std::to_string(poll) + " of the rewind slot");
    expectExitAt(rendersToTheRewindSlot, poll);
  }
  EXPECT_EQ(lineCountsSeen, (std::set<int>{1, 8, 9, 10, 11}));
}

TEST(ExitScreen, ARunThroughLinesOneToElevenTwiceAndThenEscEndsWithTheListing) {
  TickerRig probe;
  probe.ticker.startMessageTicker();
  int renders = 0;
  for (int rounds = 0; rounds < 2; ++renders) {
    const Number before = probe.ticker.lineCount();
    probe.renderSteps(1);
    rounds += probe.ticker.lineCount() < before;
  }
  TickerRig rig;
  ASSERT_EQ(escInsideStep(rig, renders + 8 * 30, 1), 0);
  EXPECT_EQ(rig.lineCountAtEsc, 1);
  expectTheListing(rig.services.screen(), rig.services);
}

// The red levels of attribute 4 in the frames that show the flooded screen, in order.
struct FadeRecorder {
  explicit FadeRecorder(HeadlessPlatform& platform) {
    platform.onPresent([this](const Screen& screen, ShowTicks) {
      if (screen.mode != ScreenMode::graphics) return;
      for (int i = 0; i < screen.width * screen.height; ++i)
        if (screen.pixels[static_cast<std::size_t>(i)] != ExitScreen::fadeColour) return;
      const Rgb6 colour = screen.palette[ExitScreen::fadeColour];
      EXPECT_EQ(colour.green, 0);
      EXPECT_EQ(colour.blue, 0);
      reds.push_back(colour.red);
    });
  }
  std::vector<int> reds;
};

std::vector<int> fullRedDownToTen() {
  std::vector<int> levels;
  for (int red = 63; red >= 10; --red)
    levels.push_back(red);
  return levels;
}

TEST(ExitScreen, TheFloodedScreenIsSeenAtFullRedAndThenAtEachLevelDownToTen) {
  TickerRig rig;
  FadeRecorder fade(rig.platform);
  EXPECT_EQ(escInsideStep(rig, 100, 1), 0);
  // A refresh may fall between the flood and the first palette change and show the flood in the
  // default colour 4; the fade itself is every level once, in order.
  std::vector<int> reds = fade.reds;
  if (!reds.empty() && reds.front() == defaultPalette()[ExitScreen::fadeColour].red) reds.erase(reds.begin());
  EXPECT_EQ(reds, fullRedDownToTen());
}

TEST(ExitScreen, ASecondEscDuringTheFadeDoesNothing) {
  TickerRig rig;
  FadeRecorder fade(rig.platform);
  int redAtSecondEsc = -1;
  rig.platform.at(When::atScene(Scene::runExitSequence),
                  [&](const Moment& moment, const Screen&, EventSink&) {
                    const When during = When::atStep(moment.step + 40);
                    rig.platform.at(during, [&](const Moment&, const Screen& screen, EventSink&) {
                      redAtSecondEsc = screen.palette[ExitScreen::fadeColour].red;
                    });
                    rig.platform.pressKey(during, {scanCode::escape, 0});
                  });
  EXPECT_EQ(escInsideStep(rig, 50, 1), 0);
  EXPECT_GT(redAtSecondEsc, 10);
  EXPECT_LT(redAtSecondEsc, 63);
  EXPECT_EQ(rig.exitRuns, 1);
  EXPECT_EQ(rig.platform.consumedKeys(), 1u) << "the held trap does not take the second press";
  EXPECT_EQ(rig.services.trapState(), EscTrap::State::held);
  EXPECT_EQ(fade.reds.back(), 10);
  expectTheListing(rig.services.screen(), rig.services);
}

// The whole program, with Esc in start-up and in the first scene, before the ticker has started.
TEST(ExitScreen, EscEarlyInTheProgramListsTheClosingLines) {
  const When moments[] = {When::atStep(10), When::atScene(Scene::captureTitle)};
  for (const When& when : moments) {
    HeadlessPlatform platform{36000};
    Program program(platform, platform);
    platform.pressKey(when, {scanCode::escape, 0});
    EXPECT_EQ(program.run().status, 0);
    EXPECT_EQ(platform.finalStatus(), 0);
    EXPECT_EQ(program.ticker().lineCount(), 0);
    expectTheListing(platform.finalScreen(), program.services());
  }
}

}  // namespace
}  // namespace vexor
