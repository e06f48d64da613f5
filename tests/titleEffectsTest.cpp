#include <cstdint>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "effects/titleEffects.hpp"
#include "frame/font.hpp"
#include "frame/runtimeError.hpp"
#include "platform/headless/headlessPlatform.hpp"
#include "show/program.hpp"
#include "support/golden.hpp"
#include "support/servicesFixture.hpp"

namespace vexor {
namespace {

// The scenes this file judges, each with the scene that starts when it has finished.
const std::map<Scene, Scene> nextScene = {{Scene::captureTitle, Scene::drawBackdrop},
                                          {Scene::drawBackdrop, Scene::drawBigLogo},
                                          {Scene::drawBigLogo, Scene::recolourLogo},
                                          {Scene::recolourLogo, Scene::sweepLines},
                                          {Scene::sweepLines, Scene::setUpPlayfield}};

// One headless run of the show to the start of the playfield set-up, keeping the screen and the
// poll count with which each scene started, so that each scene can be judged by what it left.
class EffectsRun {
 public:
  EffectsRun() {
    for (Scene scene : {Scene::captureTitle, Scene::drawBackdrop, Scene::drawBigLogo, Scene::recolourLogo,
                        Scene::sweepLines, Scene::setUpPlayfield}) {
      platform.at(When::atScene(scene),
                  [this, scene](const Moment& moment, const Screen& screen, EventSink&) {
                    startScreens_[scene] = screen;
                    startSteps_[scene] = moment.step;
                  });
    }
    platform.endRunAt(When::atScene(Scene::setUpPlayfield));
    status = program.run().status;
  }

  const Screen& startOf(Scene scene) const { return startScreens_.at(scene); }
  const Screen& after(Scene scene) const { return startOf(nextScene.at(scene)); }
  std::uint64_t startStep(Scene scene) const { return startSteps_.at(scene); }
  // The polls a scene made, from its first step to the first step of the next scene.
  std::uint64_t pollsOf(Scene scene) const { return startStep(nextScene.at(scene)) - startStep(scene); }

  HeadlessPlatform platform{36000};
  Program program{platform, platform};
  int status = -1;

 private:
  std::map<Scene, Screen> startScreens_;
  std::map<Scene, std::uint64_t> startSteps_;
};

bool glyphLit(unsigned char character, int x, int y) {
  return (font8x8[character][static_cast<std::size_t>(y)] >> (7 - x)) & 1;
}

// The bar colour of screen row y: up from 20 to 26 and down again, every 12 rows.
int barColourOfRow(int y) {
  const int t = (y - 1) % 12;
  return t <= 6 ? 20 + t : 32 - t;
}

// The red that the ramp gives attribute y, brightest at row 140.
int rampRedOf(int y) {
  return y <= 140 ? y - 84 : 196 - y;
}

TEST(TitleEffects, EachSceneLeavesTheScreenOfItsReferencePicture) {
  EffectsRun run;
  ASSERT_EQ(run.status, 0);
  const std::pair<Scene, const char*> cases[] = {{Scene::captureTitle, "afterCaptureTitle"},
                                                 {Scene::drawBackdrop, "afterDrawBackdrop"},
                                                 {Scene::drawBigLogo, "afterDrawBigLogo"},
                                                 {Scene::recolourLogo, "afterRecolourLogo"},
                                                 {Scene::sweepLines, "afterSweepLines"}};
  for (const auto& [scene, name] : cases)
    EXPECT_TRUE(testing::screenMatchesGolden(run.after(scene), "effects", name)) << name;
}

// Title capture.

TEST(CaptureTitle, TheGridHoldsTheTitlesGlyphsWithABlankColumnAndRowBeyondThem) {
  EffectsRun run;
  const TitleGrid& grid = run.program.effects().titleGrid();
  ASSERT_EQ(grid.columns(), 57);
  ASSERT_EQ(grid.rows(), 9);
  const std::string shown = "-VEXOR-";
  for (int y = 0; y <= 8; ++y) {
    for (int x = 0; x <= 56; ++x) {
      const bool lit = x < 56 && y < 8 && glyphLit(static_cast<unsigned char>(shown[x / 8]), x % 8, y);
      EXPECT_EQ(grid.at(static_cast<Number>(x), static_cast<Number>(y)), lit ? 255 : 0)
          << "cell (" << x << ", " << y << ")";
    }
  }
}

TEST(CaptureTitle, TheGridRejectsIndicesOutsideItsRanges) {
  TitleGrid grid;
  grid.create(56, 8);
  grid.at(56, 8) = 255;
  EXPECT_EQ(grid.at(56.4f, 7.5f), 255);  // rounded to (56, 8)
  const std::pair<Number, Number> outside[] = {{57, 0}, {0, 9}, {-1, 0}, {0, -0.6f}};
  for (const auto& [x, y] : outside)
    EXPECT_THROW(grid.at(x, y), RuntimeError) << "(" << x << ", " << y << ")";
}

TEST(CaptureTitle, ErasesTheTitleAndLeavesTheCursorOnTheSecondRow) {
  EffectsRun run;
  const Screen& screen = run.after(Scene::captureTitle);
  int lit = 0;
  for (int i = 0; i < 320 * 200; ++i)
    lit += screen.pixels[static_cast<std::size_t>(i)] != 0;
  EXPECT_EQ(lit, 0);
  EXPECT_EQ(screen.cursorRow, 2);
  EXPECT_EQ(screen.cursorColumn, 1);
  EXPECT_EQ(screen.palette, defaultPalette());
}

// The scenes poll as their loops are shaped: a poll for each step, one for each loop start and
// one for each advance of a counter, the last one included.
TEST(TitleEffects, ScenesPollOnceForEveryStepAndEveryLoopAdvance) {
  EffectsRun run;
  // Seven passes of take, lower, print; the grid made; 9 rows of 57 samples; locate and erase.
  const std::uint64_t capture = (1 + 7 * (3 + 1)) + 1 + (1 + 9 * (1 + 57 * (1 + 1) + 1)) + 2;
  EXPECT_EQ(run.pollsOf(Scene::captureTitle), capture);
  // 200 bar rows of draw, add, two tests and advance, with 17 turns at 26 and 16 at 20; the 151
  // band rows; the palette and two assignments; 51 ramp rows of seven steps with one turn at each
  // end; the two grabs.
  const std::uint64_t backdrop =
      2 + (1 + 200 * 5 + 17 + 16) + (1 + 151 * 3) + 1 + 2 + (1 + 51 * 7 + 1 + 1) + 2;
  EXPECT_EQ(run.pollsOf(Scene::drawBackdrop), backdrop);
  // 9 rows of 57 cells of take, test and advance, with a fill for each lit cell; then the frame's
  // mode check.
  const TitleGrid& grid = run.program.effects().titleGrid();
  std::uint64_t litCells = 0;
  for (int y = 0; y < grid.rows(); ++y) {
    for (int x = 0; x < grid.columns(); ++x)
      litCells += grid.at(static_cast<Number>(x), static_cast<Number>(y)) != 0;
  }
  const std::uint64_t bigLogo = 1 + 9 * (1 + 57 * 3 + 1) + litCells + 1;
  EXPECT_EQ(run.pollsOf(Scene::drawBigLogo), bigLogo);
  // 17 screen rows of 113 probes of read, test and advance, with a plot for each logo pixel, and
  // the colour raised after each row.
  std::uint64_t logoPixels = 0;
  for (int i = 0; i < 320 * 200; ++i)
    logoPixels += run.after(Scene::drawBigLogo).pixels[static_cast<std::size_t>(i)] == 255;
  const std::uint64_t recolour = 1 + 17 * (1 + 113 * 3 + 1 + 1) + logoPixels;
  EXPECT_EQ(run.pollsOf(Scene::recolourLogo), recolour);
  // 153 column pairs, each two lines and a wait of 100 empty passes.
  const std::uint64_t sweep = 1 + 153 * (2 + (1 + 100) + 1);
  EXPECT_EQ(run.pollsOf(Scene::sweepLines), sweep);
}

// Backdrop.

TEST(Backdrop, BarsClimbAndFallThroughSevenColoursAcrossTheWholeWidth) {
  EffectsRun run;
  const Screen& screen = run.after(Scene::drawBackdrop);
  const std::pair<int, int> anchors[] = {{1, 20}, {7, 26}, {13, 20}, {199, 26}};
  for (const auto& [row, colour] : anchors)
    EXPECT_EQ(barColourOfRow(row), colour) << "row " << row;
  for (int y = 0; y < 200; ++y) {
    const bool banded = y >= 25 && y <= 175;
    for (int x = 0; x < 320; ++x) {
      if (banded && (x <= 15 || x >= 305) && x != 0) continue;
      const int expected = (x == 0 || y == 0) ? 0 : barColourOfRow(y);
      ASSERT_EQ(screen.pixel(x, y), expected) << "pixel (" << x << ", " << y << ")";
    }
  }
}

TEST(Backdrop, BandsAreDarkRedWithTheRampRowsInAttributesOfTheirOwn) {
  EffectsRun run;
  const Screen& screen = run.after(Scene::drawBackdrop);
  for (int y = 25; y <= 175; ++y) {
    const int expected = (y >= 115 && y <= 165) ? y : 240;
    for (int x = 1; x <= 15; ++x) {
      ASSERT_EQ(screen.pixel(x, y), expected) << "left band (" << x << ", " << y << ")";
      ASSERT_EQ(screen.pixel(x + 304, y), expected) << "right band (" << x + 304 << ", " << y << ")";
    }
  }
  EXPECT_EQ(screen.palette[240], (Rgb6{30, 0, 0}));
  const std::pair<int, int> anchors[] = {{115, 31}, {140, 56}, {165, 31}};
  for (const auto& [attribute, red] : anchors)
    EXPECT_EQ(rampRedOf(attribute), red) << "attribute " << attribute;
  for (int attribute = 0; attribute < 256; ++attribute) {
    Rgb6 expected = defaultPalette()[static_cast<std::size_t>(attribute)];
    if (attribute >= 115 && attribute <= 165)
      expected = {static_cast<std::uint8_t>(rampRedOf(attribute)), 0, 0};
    if (attribute == 240) expected = {30, 0, 0};
    EXPECT_EQ(screen.palette[static_cast<std::size_t>(attribute)], expected) << "attribute " << attribute;
  }
}

// Every refresh shows a ramp colour only once its row is on the screen, which proves each row is
// drawn before its attribute is set.
TEST(Backdrop, EachRampRowIsDrawnBeforeItsColourIsSet) {
  for (int y = 115; y <= 165; ++y) {
    ASSERT_NE(defaultPalette()[static_cast<std::size_t>(y)],
              (Rgb6{static_cast<std::uint8_t>(rampRedOf(y)), 0, 0}))
        << "attribute " << y << " would not show its change";
  }
  HeadlessPlatform platform{36000};
  Program program{platform, platform};
  int rampColoursSeen = 0;
  platform.onPresent([&](const Screen& screen, ShowTicks) {
    if (screen.mode != ScreenMode::graphics) return;
    for (int y = 115; y <= 165; ++y) {
      const Rgb6 ramp{static_cast<std::uint8_t>(rampRedOf(y)), 0, 0};
      if (screen.palette[static_cast<std::size_t>(y)] != ramp) continue;
      ++rampColoursSeen;
      EXPECT_EQ(screen.pixel(1, y), y) << "left row " << y;
      EXPECT_EQ(screen.pixel(305, y), y) << "right row " << y;
    }
  });
  platform.endRunAt(When::atScene(Scene::drawBigLogo));
  EXPECT_EQ(program.run().status, 0);
  EXPECT_GT(rampColoursSeen, 0);
}

TEST(Backdrop, GrabsTheRampSectionAndTheBarsBehindTheLogo) {
  EffectsRun run;
  const BlockBuffer& ramp = run.program.effects().rampBlock();
  const unsigned char* rampBytes = ramp.bytes();
  // Width 15 pixels stored as 120 bits, height 53, both 16 bits low byte first.
  EXPECT_EQ(rampBytes[0], 120);
  EXPECT_EQ(rampBytes[1], 0);
  EXPECT_EQ(rampBytes[2], 53);
  EXPECT_EQ(rampBytes[3], 0);
  for (int row = 0; row < 53; ++row) {
    const int expected = (row == 0 || row == 52) ? 240 : 114 + row;
    for (int x = 0; x < 15; ++x)
      ASSERT_EQ(rampBytes[4 + row * 15 + x], expected) << "ramp block row " << row << ", x " << x;
  }

  // Only bar colours, one per row: no band colour, ramp attribute or logo colour.
  const BlockBuffer& bars = run.program.effects().logoBackdropBlock();
  ASSERT_EQ(bars.width(), 128);
  ASSERT_EQ(bars.height(), 19);
  const int rowColours[19] = {21, 22, 23, 24, 25, 26, 25, 24, 23, 22, 21, 20, 21, 22, 23, 24, 25, 26, 25};
  for (int row = 0; row < 19; ++row) {
    for (int x = 0; x < 128; ++x)
      ASSERT_EQ(bars.bytes()[4 + row * 128 + x], rowColours[row])
          << "logo backdrop row " << row << ", x " << x;
  }
}

// Logo.

// The light-shade glyph has sixteen lit pixels with no lit neighbour, so each square stands alone.
using BigLogoSquares = testing::ServicesTest;

TEST_F(BigLogoSquares, EveryLitCellBecomesAThreeByThreeSquareAtAStrideOfTwo) {
  constexpr unsigned char lightShade = 0xB0;
  std::string title(7, static_cast<char>(' ' + titleOffset));
  title[0] = static_cast<char>(lightShade + titleOffset);
  Settings settings = builtInSettings;
  TitleEffects effects(services, settings, title);
  services.setTextColour(255);
  effects.captureTitle();
  effects.drawBigLogo();
  int litCells = 0;
  for (int gy = 0; gy < 8; ++gy) {
    for (int gx = 0; gx < 8; ++gx) {
      if (!glyphLit(lightShade, gx, gy)) continue;
      ++litCells;
      for (int y = 4 + 2 * gy; y <= 6 + 2 * gy; ++y) {
        for (int x = 100 + 2 * gx; x <= 102 + 2 * gx; ++x)
          EXPECT_EQ(pixel(x, y), 255) << "cell (" << gx << ", " << gy << ") at (" << x << ", " << y << ")";
      }
    }
  }
  EXPECT_EQ(litCells, 16);
  EXPECT_EQ(countOf(255), 16 * 9);
}

TEST(BigLogo, AFiveCellStrokeBecomesElevenPixelsWideAndThreeHigh) {
  EffectsRun run;
  const Screen& before = run.after(Scene::drawBackdrop);
  const Screen& screen = run.after(Scene::drawBigLogo);
  // The first hyphen lights grid cells 1-5 of row 3: screen x 102-112, y 10-12.
  for (int y = 9; y <= 13; ++y) {
    for (int x = 101; x <= 113; ++x) {
      const bool inStroke = x >= 102 && x <= 112 && y >= 10 && y <= 12;
      EXPECT_EQ(screen.pixel(x, y), inStroke ? 255 : before.pixel(x, y)) << "(" << x << ", " << y << ")";
    }
  }
}

TEST(BigLogo, RecolouringGivesEachScreenRowOfTheLogoItsOwnColourAndLeavesTheBars) {
  EffectsRun run;
  const Screen& drawn = run.after(Scene::drawBigLogo);
  const Screen& striped = run.after(Scene::recolourLogo);
  int logoPixels = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const bool logo = drawn.pixel(x, y) == 255;
      logoPixels += logo;
      if (logo) {
        ASSERT_TRUE(x >= 100 && x <= 212 && y >= 4 && y <= 20) << "(" << x << ", " << y << ")";
      }
      const int expected = logo ? 33 + (y - 4) : drawn.pixel(x, y);
      ASSERT_EQ(striped.pixel(x, y), expected) << "(" << x << ", " << y << ")";
    }
  }
  EXPECT_GT(logoPixels, 0);
  EXPECT_EQ(striped.palette, drawn.palette);
  EXPECT_EQ(run.program.settings().gradientColour, 50);
}

// Line sweep.

TEST(LineSweep, ClearsTheTickerStripAndNothingElse) {
  EffectsRun run;
  const Screen& before = run.after(Scene::recolourLogo);
  const Screen& swept = run.after(Scene::sweepLines);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const bool strip = x >= 8 && x <= 312 && y >= 182 && y <= 191;
      ASSERT_EQ(swept.pixel(x, y), strip ? 0 : before.pixel(x, y)) << "(" << x << ", " << y << ")";
    }
  }
  // The strip had bars in it, so the sweep did clear something.
  EXPECT_NE(before.pixel(8, 182), 0);
  EXPECT_NE(before.pixel(312, 191), 0);
}

// The sweep seen after single lines: both lines of the first step lie on x 160, and after the
// step with sweepX = s the strip is clear from s to 320 - s.
TEST(LineSweep, GrowsFromTheCentreColumnOutwardsOneColumnPerSide) {
  const EffectsRun reference;
  const std::uint64_t loopStart = reference.startStep(Scene::sweepLines) + 1;
  struct Case {
    int sweepStep;   // from 1
    int linesDrawn;  // 1 or 2 of that step
    int clearedLeft;
    int clearedRight;
  };
  const Case cases[] = {
      {1, 1, 160, 160}, {1, 2, 160, 160}, {2, 1, 159, 160}, {2, 2, 159, 161}, {153, 2, 8, 312}};
  for (const Case& sweep : cases) {
    HeadlessPlatform platform{36000};
    Program program{platform, platform};
    Screen seen;
    // Just before the poll that follows the step's last line drawn.
    const std::uint64_t at = loopStart + static_cast<std::uint64_t>(sweep.sweepStep - 1) * 104 +
                             static_cast<std::uint64_t>(sweep.linesDrawn) + 1;
    platform.at(When::atStep(at), [&](const Moment&, const Screen& screen, EventSink& sink) {
      seen = screen;
      sink.requestEnd(0);
    });
    program.run();
    const Screen& before = reference.after(Scene::recolourLogo);
    for (int y = 181; y <= 192; ++y) {
      for (int x = 0; x < 320; ++x) {
        const bool cleared = y >= 182 && y <= 191 && x >= sweep.clearedLeft && x <= sweep.clearedRight;
        ASSERT_EQ(seen.pixel(x, y), cleared ? 0 : before.pixel(x, y))
            << "step " << sweep.sweepStep << ", line " << sweep.linesDrawn << ", (" << x << ", " << y << ")";
      }
    }
  }
}

// Esc.

// What the show had done when the exit sequence took over from an Esc at a given poll.
struct Interrupted {
  Screen screen;
  std::uint64_t exitStep = 0;
  Number lineCount = -1;
  std::size_t nextLine = 0;
  int status = -1;
};

Interrupted pressEscAt(std::uint64_t step) {
  HeadlessPlatform platform{36000};
  Program program{platform, platform};
  Interrupted result;
  platform.pressKey(When::atStep(step), {scanCode::escape, 0});
  platform.at(When::atScene(Scene::runExitSequence),
              [&](const Moment& moment, const Screen& screen, EventSink&) {
                result.screen = screen;
                result.exitStep = moment.step;
                result.lineCount = program.ticker().lineCount();
                result.nextLine = program.services().nextMessageLineNumber();
              });
  platform.endRunAt(When::atScene(Scene::setUpPlayfield), 7);
  result.status = program.run().status;
  return result;
}

TEST(TitleEffects, EscDuringTheTitleCaptureStopsItBeforeItsNextStep) {
  const EffectsRun reference;
  // The fourth character would be printed at the 16th poll of the scene.
  const std::uint64_t at = reference.startStep(Scene::captureTitle) + 16;
  const Interrupted esc = pressEscAt(at);
  EXPECT_EQ(esc.status, 0);
  EXPECT_EQ(esc.exitStep, at);
  EXPECT_EQ(esc.lineCount, 0);
  EXPECT_EQ(esc.nextLine, 1u);
  const std::string shown = "-VE";
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 56; ++x) {
      const bool lit = x < 24 && glyphLit(static_cast<unsigned char>(shown[x / 8]), x % 8, y);
      ASSERT_EQ(esc.screen.pixel(x, y), lit ? 255 : 0) << "(" << x << ", " << y << ")";
    }
  }
}

TEST(TitleEffects, EscDuringTheBackdropStopsItBeforeItsNextStep) {
  const EffectsRun reference;
  // Two assignments, the loop start, the four steps of row 1 and the advance; the next poll
  // would draw row 2.
  const std::uint64_t at = reference.startStep(Scene::drawBackdrop) + 9;
  const Interrupted esc = pressEscAt(at);
  EXPECT_EQ(esc.status, 0);
  EXPECT_EQ(esc.exitStep, at);
  EXPECT_EQ(esc.lineCount, 0);
  EXPECT_EQ(esc.nextLine, 1u);
  for (int x = 0; x < 320; ++x) {
    ASSERT_EQ(esc.screen.pixel(x, 1), x == 0 ? 0 : 20) << "row 1, x " << x;
    ASSERT_EQ(esc.screen.pixel(x, 2), 0) << "row 2, x " << x;
  }
}

}  // namespace
}  // namespace vexor
