/*
 * Checks the screen service layer call by call: modes, printing, palette, block copies, random
 * numbers, clock, key trap, tones and message lines. Tests call the services and then read the
 * result back from the screen the services hold, or from what a headless platform was handed:
 * presented pictures, scripted wakes and tones. Show time is not real time: it moves with polls
 * made through beginStep or beginSteps and with calls that wait, so tests can expect exact ticks.
 * The fixture's services are ready for drawing on the 320 x 200 screen, so many tests draw without
 * choosing a mode first. Calls against the rules surface as RuntimeError, and the end of the show
 * as a thrown ProgramEnd.
 */
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "frame/font.hpp"
#include "frame/programEnd.hpp"
#include "frame/runtimeError.hpp"
#include "support/servicesFixture.hpp"

namespace vexor {
namespace {

using ScreenModes = testing::ServicesTest;

// Mode 0 has no width of its own: entered from mode 2 it gives 80 columns, from mode 13 it gives
// 40. The order of the switches is therefore what is under test, and other tests pass through mode
// 2 first when they need the wide text screen.
TEST_F(ScreenModes, TextWidthFollowsTheModeItIsEnteredFrom) {
  services.setScreenMode(2);
  services.setScreenMode(0);
  EXPECT_EQ(screen().columns, 80);
  services.setScreenMode(13);
  services.setScreenMode(0);
  EXPECT_EQ(screen().columns, 40);
  EXPECT_EQ(screen().mode, ScreenMode::text);
}

// The box, the changed palette entry and the moved cursor each leave something that the switch to
// mode 13 must undo. The last part enters mode 0 twice in a row: the X printed in between must be
// gone, so a switch to the mode already in use blanks the screen too.
TEST_F(ScreenModes, EverySwitchBlanksTheScreenAndModeThirteenReloadsTheDefaultPalette) {
  services.fillBox(0, 0, 319, 199, 9);
  services.setPalette(9, 63);
  services.locateCursor(5, 5);
  services.setScreenMode(13);
  EXPECT_EQ(countOf(0), 320 * 200);
  EXPECT_EQ(screen().palette, defaultPalette());
  EXPECT_EQ(screen().cursorRow, 1);
  services.setScreenMode(0);
  services.printText("X", LineEnd::no);
  services.setScreenMode(0);
  EXPECT_EQ(screen().cell(1, 1).character, ' ');
}

using TextServices = testing::ServicesTest;

// Row 24, column 39 counts from 1, so the cell's top-left pixel is (38 * 8, 23 * 8) = (304, 184).
// The box of colour 21 shows that unlit glyph pixels are written as 0 and not left as they were.
TEST_F(TextServices, APrintedCharacterReplacesItsWholeCell) {
  services.fillBox(0, 0, 319, 199, 21);
  services.setTextColour(14);
  services.locateCursor(24, 39);
  services.printText("A", LineEnd::no);
  const Glyph& glyph = font8x8['A'];
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      // Each glyph byte is one row of eight pixels with the highest bit leftmost, so x = 0 reads
      // bit 7.
      const bool lit = (glyph[y] >> (7 - x)) & 1;
      EXPECT_EQ(pixel(304 + x, 184 + y), lit ? 14 : 0) << x << ", " << y;
    }
  }
  // These two pixels lie just left and just right of the cell, which spans 304 to 311, and must
  // keep the box's colour.
  EXPECT_EQ(pixel(303, 184), 21);
  EXPECT_EQ(pixel(312, 191), 21);
  EXPECT_EQ(screen().cursorColumn, 40);
}

// An empty text with a line end still moves down a row, while an empty text without one leaves the
// cursor where it is.
TEST_F(TextServices, LineEndsMoveToTheFirstColumnOfTheNextRow) {
  services.printText("abc", LineEnd::yes);
  EXPECT_EQ(screen().cursorRow, 2);
  EXPECT_EQ(screen().cursorColumn, 1);
  services.printText("", LineEnd::yes);
  EXPECT_EQ(screen().cursorRow, 3);
  services.printText("", LineEnd::no);
  EXPECT_EQ(screen().cursorRow, 3);
  EXPECT_EQ(screen().cursorColumn, 1);
}

// A colour change applies only to what is printed after it: the first two cells keep 15 when the
// colour becomes 8. Codes above 127 must arrive as 0xDA and 0xC4, not as negative characters.
TEST_F(TextServices, TheTextScreenKeepsCharactersAndColours) {
  services.setScreenMode(2);
  services.setScreenMode(0);
  services.setTextColour(15);
  services.printText("\xDA\xC4", LineEnd::no);
  services.setTextColour(8);
  services.printText("Z", LineEnd::yes);
  EXPECT_EQ(screen().cell(1, 1), (TextCell{0xDA, 15, 0}));
  EXPECT_EQ(screen().cell(1, 2), (TextCell{0xC4, 15, 0}));
  EXPECT_EQ(screen().cell(1, 3), (TextCell{'Z', 8, 0}));
  services.clearScreen();
  EXPECT_EQ(screen().cell(1, 1).character, ' ');
  EXPECT_EQ(screen().cursorRow, 1);
}

// The line end on row 25 has no row to move to, so the picture moves up and the cursor stays on
// row 25. The count of colour 15 must equal the set bits of the glyph, which shows that scrolling
// neither loses nor doubles any part of the letter.
TEST_F(TextServices, PrintingBelowTheLastRowScrollsUp) {
  services.locateCursor(25, 1);
  services.printText("A", LineEnd::yes);
  EXPECT_EQ(screen().cursorRow, 25);
  EXPECT_EQ(
      countOf(15), 0 + [&] {
        int lit = 0;
        for (auto row : font8x8['A'])
          lit += __builtin_popcount(row);
        return lit;
      }());
  EXPECT_EQ(services.readPoint(0, 199), 0);
}

using PaletteValues = testing::ServicesTest;

TEST_F(PaletteValues, EncodeRedGreenAndBlueAndMinusOneKeepsTheEntry) {
  services.setPalette(4, 63);
  EXPECT_EQ(screen().palette[4], (Rgb6{63, 0, 0}));
  services.setPalette(4, 10);
  EXPECT_EQ(screen().palette[4], (Rgb6{10, 0, 0}));
  // Red is the lowest byte, green the next and blue the third: 63 + 8192 + 327680 = 335935 gives
  // (63, 32, 5). Each part goes no higher than 63, as the broken-rule cases for 64 show.
  services.setPalette(5, 63 + 256 * 32 + 65536 * 5);
  EXPECT_EQ(screen().palette[5], (Rgb6{63, 32, 5}));
  services.setPalette(5, -1);
  EXPECT_EQ(screen().palette[5], (Rgb6{63, 32, 5}));
}

// Two changes in a row cost two refreshes, since each waits for its own, and a picture is
// presented with each colour. The single poll beforehand moves show time on from where it stood.
TEST_F(PaletteValues, EachChangeWaitsForTheNextRefreshAndIsPresented) {
  std::vector<Rgb6> presented;
  platform.onPresent([&](const Screen& shown, ShowTicks) { presented.push_back(shown.palette[4]); });
  services.beginStep();
  const ShowTicks before = services.showTicks();
  services.setPalette(4, 20);
  services.setPalette(4, 21);
  EXPECT_EQ(services.showTicks() % showTicksPerRefresh, 0u);
  // Division drops the part of a refresh already gone, and adding 2 gives the second boundary
  // ahead. From tick 7 with 500 ticks to a refresh, 7 / 500 is 0, so the changes land on ticks 500
  // and 1000.
  EXPECT_EQ(services.showTicks(), (before / showTicksPerRefresh + 2) * showTicksPerRefresh);
  ASSERT_GE(presented.size(), 2u);
  EXPECT_EQ(presented[presented.size() - 2], (Rgb6{20, 0, 0}));
  EXPECT_EQ(presented.back(), (Rgb6{21, 0, 0}));
}

// Each service called against its rules reports an error.
class BrokenRules : public testing::ServicesTest {
 protected:
  // With a table of a single line, the second read in the last broken-rule case runs past the end.
  BrokenRules() : testing::ServicesTest({"only line"}) {}
};

TEST_F(BrokenRules, ReportErrors) {
  // Four numbers are 16 bytes. A 4 x 4 block takes 4 bytes for its size and 16 for its pixels, 20
  // in all, so it does not fit.
  BlockBuffer small(4);
  // This buffer must still hold no block when the put of an empty buffer is tried. The only
  // earlier call that uses it is a grab that is refused, so keep any successful grab into it out
  // of the list above that entry.
  BlockBuffer empty(100);
  const std::pair<const char*, std::function<void()>> calls[] = {
      {"colour 256", [&] { services.plotPoint(1, 1, 256); }},
      {"colour -1", [&] { services.fillBox(1, 1, 2, 2, -1); }},
      {"text colour 256", [&] { services.setTextColour(256); }},
      {"background in mode 13", [&] { services.setTextColour(15, 0); }},
      {"red 64", [&] { services.setPalette(1, 64); }},
      {"green 64", [&] { services.setPalette(1, 64 * 256); }},
      {"blue 64", [&] { services.setPalette(1, 64 * 65536); }},
      {"palette -2", [&] { services.setPalette(1, -2); }},
      {"attribute 256", [&] { services.setPalette(256, 0); }},
      {"negative radius", [&] { services.drawCircle(100, 100, -1, 1); }},
      {"row 26", [&] { services.locateCursor(26, 1); }},
      {"column 41 in mode 13", [&] { services.locateCursor(1, 41); }},
      {"row 0", [&] { services.locateCursor(0, 1); }},
      {"grab off the screen", [&] { services.grabBlock(300, 0, 320, 10, empty); }},
      {"grab too big for its buffer", [&] { services.grabBlock(0, 0, 3, 3, small); }},
      {"put an empty buffer", [&] { services.putBlock(0, 0, empty, 3); }},
      {"move off the screen", [&] { services.moveBlock(300, 0, 320, 10, 0, 0, empty); }},
      {"move too big for its room", [&] { services.moveBlock(0, 0, 3, 3, 10, 10, small); }},
      {"move to leave the screen", [&] { services.moveBlock(0, 0, 4, 4, 316, 0, empty); }},
      {"mode 7", [&] { services.setScreenMode(7); }},
      {"tone of 20 Hz", [&] { services.playTone(20, 1); }},
      {"two lines from a table of one",
       [&] {
         services.nextMessageLine();
         services.nextMessageLine();
       }},
  };
  // All the calls run on the same services, one after the other, so state left by one entry is
  // what the next one meets. The name tells which entry failed to throw.
  for (const auto& [name, call] : calls) {
    EXPECT_THROW(call(), RuntimeError) << name;
  }
}

TEST_F(BrokenRules, PutsThatLeaveTheScreenAndDrawingOnTheTextScreen) {
  BlockBuffer block(100);
  // The corners are inclusive, so this block is 5 x 5. Put at x = 316 it would reach column 320
  // and is refused, while at (315, 195) it ends exactly on the last pixel, (319, 199).
  services.grabBlock(0, 0, 4, 4, block);
  EXPECT_THROW(services.putBlock(316, 0, block, 3), RuntimeError);
  EXPECT_THROW(services.putBlock(0, -1, block, 3), RuntimeError);
  EXPECT_THROW(services.putBlock(0, 0, block, 5), RuntimeError);
  EXPECT_NO_THROW(services.putBlock(315, 195, block, 3));
  services.setScreenMode(0);
  EXPECT_THROW(services.plotPoint(0, 0, 1), RuntimeError);
  EXPECT_THROW(services.readPoint(0, 0), RuntimeError);
  // The text screen was entered from mode 13 and has 40 columns, so column 40 is the last one
  // allowed.
  EXPECT_NO_THROW(services.locateCursor(25, 40));
  EXPECT_THROW(services.locateCursor(25, 41), RuntimeError);
}

using BlockServices = testing::ServicesTest;

TEST_F(BlockServices, GrabStoresWidthInBitsHeightAndPixelsRowByRow) {
  services.plotPoint(10, 20, 1);
  services.plotPoint(12, 20, 2);
  services.plotPoint(10, 21, 3);
  services.plotPoint(12, 21, 4);
  BlockBuffer block(10);
  services.grabBlock(12, 21, 10, 20, block);  // corners in any order
  // The width is stored in bits, 3 * 8 = 24, and the height in rows, 2, each as two bytes with the
  // low one first. The pixels follow as one byte each: 1, 0, 2 and then 3, 0, 4.
  const unsigned char expected[] = {24, 0, 2, 0, 1, 0, 2, 3, 0, 4};
  for (std::size_t i = 0; i < sizeof expected; ++i)
    EXPECT_EQ(block.bytes()[i], expected[i]) << i;
  EXPECT_EQ(block.width(), 3);
  EXPECT_EQ(block.height(), 2);
  // Capacity is the room asked for, 10 numbers of 4 bytes, and not the 10 bytes the block fills.
  EXPECT_EQ(block.capacityBytes(), 40u);
}

TEST_F(BlockServices, APutInModeThreeCopiesTheBlockExactly) {
  services.fillBox(100, 50, 109, 59, 7);
  services.plotPoint(104, 55, 9);
  BlockBuffer block(30);
  services.grabBlock(100, 50, 109, 59, block);
  // Clearing removes the original, so every pixel of colour 7 counted below comes from the put: 10
  // * 10 less the one point of colour 9 makes 99.
  services.clearScreen();
  services.fillBox(0, 0, 319, 199, 2);
  services.putBlock(0, 190, block, 3);
  EXPECT_EQ(countOf(7), 99);
  EXPECT_EQ(pixel(4, 195), 9);
  EXPECT_EQ(pixel(10, 195), 2);
  EXPECT_EQ(countOf(2), 320 * 200 - 100);
}

// The block's single pixel is 12 and the screen's is 10. Mode 0 gives their OR, 14, mode 1 their
// AND, 8, and mode 4 their XOR, 6. Mode 2 gives 243, the block's own eight bits inverted, whatever
// the screen held.
TEST_F(BlockServices, TheOtherCombineModesMixWithTheScreen) {
  services.plotPoint(0, 0, 0b1100);
  BlockBuffer block(2);
  services.grabBlock(0, 0, 0, 0, block);
  const std::pair<int, int> modes[] = {
      {0, 0b1110}, {1, 0b0000 | (0b1100 & 0b1010)}, {2, 0b11110011}, {4, 0b0110}};
  for (const auto& [mode, expected] : modes) {
    // The screen pixel is set again for each mode, because the previous put has changed it.
    services.plotPoint(1, 0, 0b1010);
    services.putBlock(1, 0, block, static_cast<Number>(mode));
    EXPECT_EQ(pixel(1, 0), expected) << "mode " << mode;
  }
}

// A move changes the screen exactly as a grab of the rectangle and a put of it would, whichever
// way the two overlap; a second service layer does the grab and the put on the same pattern.
TEST_F(BlockServices, AMoveIsAGrabAndAPutInCopyMode) {
  struct Move {
    const char* what;
    int x1, y1, x2, y2, x, y;
  };
  const Move moves[] = {
      {"one pixel left, overlapping", 16, 180, 311, 199, 15, 180},
      {"one pixel right, overlapping", 10, 10, 200, 30, 11, 10},
      {"three rows up, overlapping", 40, 60, 90, 120, 40, 57},
      {"three rows down, overlapping", 40, 60, 90, 120, 40, 63},
      {"diagonally, overlapping, corners in any order", 90, 120, 40, 60, 45, 65},
      {"far away", 0, 0, 22, 22, 297, 177},
      {"onto itself", 5, 5, 50, 50, 5, 5},
  };
  HeadlessPlatform otherPlatform;
  ScreenServices grabAndPut(otherPlatform, otherPlatform, {});
  // The second layer has to enter mode 13 itself before it can be drawn on.
  grabAndPut.setScreenMode(13);
  BlockBuffer room(2497);
  BlockBuffer block(2497);
  for (const Move& move : moves) {
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        // Colours run from 1 to 251 and never reach the blank 0. One step across changes the
        // colour by 7 and one step down by 13, modulo 251, so a copy that is a pixel off, or that
        // reads pixels it has already overwritten, shows up.
        const auto colour = static_cast<Number>((x * 7 + y * 13) % 251 + 1);
        services.plotPoint(static_cast<Number>(x), static_cast<Number>(y), colour);
        grabAndPut.plotPoint(static_cast<Number>(x), static_cast<Number>(y), colour);
      }
    }
    services.moveBlock(static_cast<Number>(move.x1), static_cast<Number>(move.y1),
                       static_cast<Number>(move.x2), static_cast<Number>(move.y2),
                       static_cast<Number>(move.x), static_cast<Number>(move.y), room);
    grabAndPut.grabBlock(static_cast<Number>(move.x1), static_cast<Number>(move.y1),
                         static_cast<Number>(move.x2), static_cast<Number>(move.y2), block);
    grabAndPut.putBlock(static_cast<Number>(move.x), static_cast<Number>(move.y), block, 3);
    // The whole screens are compared, so a write outside the target rectangle fails the test as
    // well.
    EXPECT_TRUE(screen().pixels == grabAndPut.screen().pixels) << move.what;
  }
}

using RandomNumbers = testing::ServicesTest;

TEST_F(RandomNumbers, FirstValuesFromTheStartState) {
  // The generator's own sequence from state 327680, to seven places.
  const double expected[] = {0.7055475, 0.5334240, 0.5795186, 0.2895625};
  // Each call moves the generator on, so the values must come in this order. The tolerance is half
  // a unit in the seventh decimal place.
  for (double value : expected)
    EXPECT_NEAR(services.nextRandom(), value, 5e-8);
}

TEST_F(RandomNumbers, SeedingSetsBitsEightToTwentyThreeFromTheDoublesHighHalves) {
  // The start state 327680 is 0x50000, whose low byte is 0. Without a draw first, keeping the low
  // byte could not be told from clearing it.
  services.nextRandom();
  const std::uint32_t lowByte = services.random().state() & 0xFF;
  services.seedRandom(1.0);  // 0x3FF0000000000000: high halves 0x3FF0 and 0x0000
  EXPECT_EQ(services.random().state(), (0x3FF0u << 8) | lowByte);
  // The sign bit counts as part of the seed, and nothing of the previous seed's 0x3FF0 remains:
  // seeding replaces the upper 16 of the 24 bits and does not mix into them.
  services.seedRandom(-2.5);  // 0xC004000000000000
  EXPECT_EQ(services.random().state(), (0xC004u << 8) | lowByte);
  // Both halves are non-zero here, which shows the XOR: 0x40E5 with 0x1808 is 0x58ED.
  services.seedRandom(43200.25);  // 0x40E5180800000000: 0x40E5 xor 0x1808
  EXPECT_EQ(services.random().state(), ((0x40E5u ^ 0x1808u) << 8) | lowByte);
}

using ClockServices = testing::ServicesTest;

TEST_F(ClockServices, TimerStartsAtTheTimeOfDayAndAdvancesWithShowTimeInHundredths) {
  EXPECT_FLOAT_EQ(services.readTimer(), 43200.25f);
  for (int i = 0; i < 49; ++i)
    services.beginStep();  // 49 / 5000 s
  EXPECT_FLOAT_EQ(services.readTimer(), 43200.25f);
  services.beginStep();  // 50 polls are 1/100 s
  EXPECT_FLOAT_EQ(services.readTimer(), 43200.26f);
}

TEST(ShowClock, PresentsEveryRefreshAtSeventyASecond) {
  HeadlessPlatform platform;
  ScreenServices services(platform, platform, {});
  std::vector<ShowTicks> refreshes;
  platform.onPresent([&](const Screen&, ShowTicks at) { refreshes.push_back(at); });
  for (int i = 0; i < 5000; ++i)
    services.beginStep();  // one second of show
  EXPECT_EQ(services.showTicks(), showTicksPerSecond);
  // Both ends of the second count, tick 0 and the tick at which the second is complete, hence one
  // more than 70.
  ASSERT_EQ(refreshes.size(), 71u);  // refreshes 0 to 70
  for (std::size_t k = 0; k < refreshes.size(); ++k)
    EXPECT_EQ(refreshes[k], k * showTicksPerRefresh);
}

// Polls made in one call present, observe and fire the trap at the same polls as one by one:
// the same refreshes at the same show times, the scripted wakes at the same poll counts and Esc
// taken at the poll after its press, whatever the length of the run of polls.
TEST(ShowClock, PollsInARowDoWhatTheSamePollsOneByOneDo) {
  struct Seen {
    std::vector<std::pair<std::uint64_t, ShowTicks>> refreshes;
    std::vector<std::uint64_t> wakes;
    std::uint64_t escAt = 0;
    std::uint64_t finalStep = 0;
  };
  const auto run = [](std::uint64_t pollsPerCall) {
    Seen seen;
    HeadlessPlatform platform;
    ScreenServices services(platform, platform, {});
    // The poll count is recorded along with the time, so a call that makes many polls must have
    // its count up to date at each present, not only when it returns.
    platform.onPresent(
        [&](const Screen&, ShowTicks at) { seen.refreshes.emplace_back(services.stepCount(), at); });
    for (const std::uint64_t step : {5u, 71u, 72u, 300u, 1000u})
      platform.at(When::atStep(step), [&](const Moment& moment, const Screen&, EventSink&) {
        seen.wakes.push_back(moment.step);
      });
    platform.pressKey(When::atTicks(2000 * showTicksPerStep), KeyPress{scanCode::escape, 0});
    services.defineTrapKey(0, 1);
    services.enableTrap();
    // The handler notes the poll and then ends the program, which throws ProgramEnd out through
    // beginSteps. That is how the loop below stops at the key press and not at 3000.
    services.setTrapHandler([&] {
      seen.escAt = services.stepCount();
      services.endProgram();
    });
    try {
      while (services.stepCount() < 3000)
        services.beginSteps(pollsPerCall);
    } catch (const ProgramEnd&) {
    }
    seen.finalStep = services.stepCount();
    return seen;
  };
  const Seen single = run(1);
  // The one-by-one run is checked against known numbers first, since it then serves as the
  // reference for the longer calls.
  ASSERT_EQ(single.wakes, (std::vector<std::uint64_t>{5, 71, 72, 300, 1000}));
  ASSERT_EQ(single.escAt, 2000u);
  // These lengths put the events at different places within a call. With 11 polls a call, Esc at
  // 2000 falls on the ninth poll of call 182, as 181 * 11 is 1991; with 500 it falls on the last
  // poll of the fourth. With 71, the wakes at 71 and 72 lie on either side of a call's end.
  for (const std::uint64_t polls : {2u, 11u, 71u, 500u}) {
    const Seen together = run(polls);
    EXPECT_EQ(together.refreshes, single.refreshes) << polls << " polls a call";
    EXPECT_EQ(together.wakes, single.wakes) << polls << " polls a call";
    EXPECT_EQ(together.escAt, single.escAt) << polls << " polls a call";
    EXPECT_EQ(together.finalStep, single.finalStep) << polls << " polls a call";
  }
}

// Fifty polls are 0.01 s, which takes 86399.99 to 86400, the length of a day, and the timer reads
// 0 again.
TEST(TimerAtMidnight, WrapsToZero) {
  HeadlessPlatform platform(86399.99);
  ScreenServices services(platform, platform, {});
  EXPECT_FLOAT_EQ(services.readTimer(), 86399.99f);
  for (int i = 0; i < 50; ++i)
    services.beginStep();
  EXPECT_FLOAT_EQ(services.readTimer(), 0.0f);
}

using ToneServices = testing::ServicesTest;

// Tones go into a queue that plays on while the show continues. The third call returns when the
// first tone ends, yet its own tone starts only when the second one ends, so a call's return does
// not mark the start of its tone.
TEST_F(ToneServices, TonesQueueBackToBackAndACallWaitsOnlyBehindTwo) {
  const ShowTicks start = services.showTicks();
  services.playTone(800, 0.1f);
  services.playTone(800, 0.1f);
  EXPECT_EQ(services.showTicks(), start);  // neither call waited
  services.playTone(800, 0.1f);            // two are queued: waits until the first has sounded
  const auto& tones = platform.tones();
  ASSERT_EQ(tones.size(), 3u);
  const ShowTicks length = tones[0].end - tones[0].start;
  // The length is rounded up to whole ticks, 192.3 to 193.
  EXPECT_EQ(length, 193u);  // 1/182 s is 192.3 units of 1/35000 s
  EXPECT_EQ(tones[1].start, tones[0].end);
  EXPECT_EQ(services.showTicks(), tones[0].end);
  EXPECT_EQ(tones[2].start, tones[1].end);
  EXPECT_DOUBLE_EQ(tones[2].frequencyHz, 800);
}

// A platform that only counts its tones sees the same calls as one that keeps them, and keeps
// none of them.
TEST(HeadlessTones, AreKeptOnlyWhenAskedFor) {
  for (const HeadlessPlatform::Tones keeping :
       {HeadlessPlatform::Tones::kept, HeadlessPlatform::Tones::counted}) {
    HeadlessPlatform platform(0, keeping);
    ScreenServices services(platform, platform, {});
    for (int i = 0; i < 5; ++i)
      services.playTone(800, 0.1f);
    EXPECT_EQ(platform.toneCount(), 5u);
    EXPECT_EQ(platform.tones().size(), keeping == HeadlessPlatform::Tones::kept ? 5u : 0u);
  }
}

class MessageLines : public testing::ServicesTest {
 protected:
  // The empty middle line makes sure that an empty line is returned as a line and not taken for
  // the end of the table. The comma and the trailing space must survive as they are.
  MessageLines() : testing::ServicesTest({"one, with a comma ", "", "three"}) {}
};

TEST_F(MessageLines, AreReadWholeInOrderAndRewound) {
  EXPECT_EQ(services.nextMessageLine(), "one, with a comma ");
  EXPECT_EQ(services.nextMessageLine(), "");
  services.rewindMessages();
  EXPECT_EQ(services.nextMessageLine(), "one, with a comma ");
  EXPECT_EQ(services.nextMessageLine(), "");
  EXPECT_EQ(services.nextMessageLine(), "three");
  EXPECT_THROW(services.nextMessageLine(), RuntimeError);
}

// endProgram must not return to its caller. It leaves by throwing, so code that calls it has to
// let ProgramEnd pass through.
TEST_F(MessageLines, EndProgramUnwindsWithStatusZero) {
  try {
    services.endProgram();
    FAIL() << "endProgram returned";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 0);
  }
}

}  // namespace
}  // namespace vexor
