#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "frame/randomGenerator.hpp"
#include "support/animationRun.hpp"
#include "support/golden.hpp"

namespace vexor {
namespace {

using testing::AnimationRun;
using testing::blockPixels;
using testing::screenArea;

// The clock of the pictures: any time of day gives the same playfield.
constexpr double pictureClockSeconds = 36000;

TEST(Playfield, TheStartHeadingComesFromTheTimerAsTheSetUpBegins) {
  const Number headingOf[] = {0, 45, 135, 225, 315};
  std::set<int> seen;
  for (int seconds = 0; seconds < 3600 && seen.size() < 4; ++seconds) {
    AnimationRun run(seconds);
    double timer = -1;
    run.platform.at(
        When::atScene(Scene::setUpPlayfield), [&](const Moment& moment, const Screen&, EventSink&) {
          // The set-up's first step reads the timer just after this poll.
          run.platform.at(When::atStep(moment.step + 1), [&](const Moment&, const Screen&, EventSink&) {
            timer = run.program.services().readTimer();
          });
        });
    run.platform.endRunAt(When::atPass(1));
    run.program.run();
    ASSERT_GE(timer, 0) << "the set-up never started at " << seconds << " s";

    RandomGenerator generator;
    generator.seed(timer);
    const Number expected = std::floor(4 * static_cast<Number>(generator.next())) + 1;
    const Number direction = run.animation().startDirection();
    ASSERT_EQ(direction, expected) << "clock " << seconds << " s, timer " << timer;
    EXPECT_EQ(run.animation().ballHeading(), headingOf[static_cast<int>(direction)])
        << "direction " << direction;
    seen.insert(static_cast<int>(direction));
  }
  EXPECT_EQ(seen.size(), 4u);
}

TEST(Playfield, TheSetUpLeavesTheStartStateOfTheLoop) {
  AnimationRun run(pictureClockSeconds);
  std::uint64_t setUpStart = 0;
  std::uint64_t loopStart = 0;
  run.platform.at(When::atScene(Scene::setUpPlayfield),
                  [&](const Moment& moment, const Screen&, EventSink&) { setUpStart = moment.step; });
  run.platform.at(When::atScene(Scene::runAnimation),
                  [&](const Moment& moment, const Screen&, EventSink&) { loopStart = moment.step; });
  run.platform.endRunAt(When::atPass(1));
  run.program.run();
  // The set-up's polls by its shape: the seed, the direction, four tests and the one heading that
  // matches, three values, four limits, the centre, the ramp values, two frames, the ring and its
  // colour, the interior's test and fill, the logo's grab and the bars' put, two logo values, the
  // ring loop (its start and nine passes of three circles), the outline, the ball's grab and
  // wipe, and the ticker's start as one action.
  const std::uint64_t setUpPolls =
      1 + 1 + 4 + 1 + 3 + 4 + 2 + 2 + 2 + 2 + 2 + 1 + 1 + 2 + (1 + 9 * (3 + 1)) + 1 + 1 + 1 + 1;
  EXPECT_EQ(loopStart - setUpStart, setUpPolls);
  const Animation& animation = run.animation();
  const struct {
    const char* name;
    Number value;
    Number expected;
  } values[] = {
      {"frameColour", animation.frameColour(), 40},
      {"fieldColour", animation.fieldColour(), 201},
      {"ballRadius", animation.ballRadius(), 10},
      {"fieldLeft", animation.fieldLeft(), 40},
      {"fieldTop", animation.fieldTop(), 40},
      {"fieldRight", animation.fieldRight(), 280},
      {"fieldBottom", animation.fieldBottom(), 160},
      {"ballX", animation.ballX(), 160},
      {"ballY", animation.ballY(), 100},
      {"rampY", animation.rampY(), 114},
      {"rampStep", animation.rampStep(), -1},
      {"logoX", animation.logoX(), 0},
      {"logoSpeed", animation.logoSpeed(), 0},
      {"passCounter", animation.passCounter(), 0},
      {"rampCounter", animation.rampCounter(), 0},
  };
  for (const auto& value : values)
    EXPECT_EQ(value.value, value.expected) << value.name;
  EXPECT_EQ(animation.logoBlock().width(), 138);
  EXPECT_EQ(animation.logoBlock().height(), 19);
  EXPECT_EQ(animation.ballBlock().width(), 23);
  EXPECT_EQ(animation.ballBlock().height(), 23);
  EXPECT_EQ(run.platform.finalScreen().palette[255], (Rgb6{40, 0, 0}));
  // The ticker has taken the first message line and counts it.
  EXPECT_EQ(run.program.ticker().lineCount(), 1);
  EXPECT_EQ(run.program.services().nextMessageLineNumber(), 2u);
}

// What the set-up draws inside the outer frame, pixel by pixel: two outlines of colour 40, the
// ring of attribute 255 between them, the field of 201 and, where the ball was drawn and wiped,
// a square of colour 0.
int playfieldColourAt(int x, int y) {
  const auto inside = [x, y](int left, int top, int right, int bottom) {
    return x >= left && x <= right && y >= top && y <= bottom;
  };
  if (inside(150, 90, 170, 110)) return 0;
  if (inside(31, 31, 289, 169)) return 201;
  if (inside(30, 30, 290, 170)) return 40;
  if (inside(26, 26, 294, 174)) return 255;
  return 40;
}

TEST(Playfield, TheSetUpDrawsTheFramedFieldAndTakesTheLogoOffTheTop) {
  AnimationRun run(pictureClockSeconds);
  Screen before;
  run.platform.at(When::atScene(Scene::setUpPlayfield),
                  [&](const Moment&, const Screen& screen, EventSink&) { before = screen; });
  run.platform.endRunAt(When::atPass(1));
  run.program.run();
  const Screen& after = run.platform.finalScreen();

  int wrong = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const bool inField = x >= 25 && x <= 295 && y >= 25 && y <= 175;
      const bool inBackdropPut = x >= 85 && x <= 212 && y >= 2 && y <= 20;
      if (inBackdropPut) continue;
      const int expected = inField ? playfieldColourAt(x, y) : before.pixel(x, y);
      if (after.pixel(x, y) != expected && ++wrong <= 5)
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << int{after.pixel(x, y)} << ", not "
                      << expected;
    }
  }
  EXPECT_EQ(wrong, 0);
  // The logo and the bars round it went into the logo block; the bars behind it came back.
  EXPECT_EQ(blockPixels(run.animation().logoBlock()), screenArea(before, 85, 2, 222, 20));
  EXPECT_EQ(screenArea(after, 85, 2, 212, 20), blockPixels(run.program.effects().logoBackdropBlock()));
  EXPECT_TRUE(testing::screenMatchesGolden(after, "animation", "after-set-up"));
}

TEST(Playfield, TheBallBlockHoldsTheShadedBallInAMarginOfField) {
  AnimationRun run(pictureClockSeconds);
  run.platform.endRunAt(When::atPass(1));
  run.program.run();
  const std::vector<std::uint8_t> ball = blockPixels(run.animation().ballBlock());
  ASSERT_EQ(ball.size(), 23u * 23u);
  const auto at = [&ball](int x, int y) { return int{ball[static_cast<std::size_t>(y * 23 + x)]}; };
  for (int i = 0; i < 23; ++i) {
    EXPECT_EQ(at(i, 0), 201) << "top margin, column " << i;
    EXPECT_EQ(at(i, 22), 201) << "bottom margin, column " << i;
    EXPECT_EQ(at(0, i), 201) << "left margin, row " << i;
    EXPECT_EQ(at(22, i), 201) << "right margin, row " << i;
  }
  for (const std::uint8_t colour : ball)
    EXPECT_TRUE(colour == 201 || (colour >= 36 && colour <= 44)) << "colour " << int{colour};
  // The outline is 21 pixels across and squeezed to 17 rows; the rings inside run from 36 at the
  // centre outwards.
  EXPECT_EQ(at(1, 11), 40);
  EXPECT_EQ(at(21, 11), 40);
  EXPECT_EQ(at(11, 3), 40);
  EXPECT_EQ(at(11, 19), 40);
  EXPECT_EQ(at(11, 11), 36);
}

}  // namespace
}  // namespace vexor
