#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/animationRun.hpp"
#include "support/golden.hpp"

namespace vexor {
namespace {

using testing::AnimationRun;
using testing::blockPixels;
using testing::screenArea;
using testing::showsBlockAt;

constexpr double pictureClockSeconds = 36000;
constexpr std::uint64_t pathPeriodPasses = 13688;

// A deliberately plain model of the ball: one pixel along each axis per pass, and each step
// turned back when the centre reaches a limit on its axis.
struct ReferenceBall {
  int x = 160;
  int y = 100;
  int xStep = 0;
  int yStep = 0;

  explicit ReferenceBall(Number heading)
      : xStep(heading == 45 || heading == 315 ? 1 : -1), yStep(heading == 45 || heading == 135 ? -1 : 1) {}

  // Moves the ball one pass on and tells whether it rebounded.
  bool move() {
    x += xStep;
    y += yStep;
    const bool side = x == 42 || x == 278;
    const bool end = y == 42 || y == 158;
    if (side) xStep = -xStep;
    if (end) yStep = -yStep;
    return side || end;
  }

  Number heading() const {
    if (yStep < 0) return xStep > 0 ? 45 : 135;
    return xStep > 0 ? 315 : 225;
  }
};

struct BallState {
  Number x;
  Number y;
  Number heading;
  friend bool operator==(const BallState&, const BallState&) = default;
};

BallState ballOf(const Animation& animation) {
  return {animation.ballX(), animation.ballY(), animation.ballHeading()};
}

struct StartCase {
  int direction;
  Number heading;
  BallState afterFirstRebound;  // pass 58
  BallState afterFirstCorner;   // pass 3422
};

// From (160, 100) every start heading reaches its first limit on pass 58 and its first corner
// on pass 3422, which sends it back along the diagonal it came by.
const StartCase startCases[] = {
    {1, 45, {218, 42, 315}, {278, 158, 135}},
    {2, 135, {102, 42, 225}, {42, 158, 45}},
    {3, 225, {102, 158, 135}, {42, 42, 315}},
    {4, 315, {218, 158, 45}, {278, 42, 225}},
};

TEST(MainLoop, EveryStartHeadingReboundsOnPass58TurnsAtACornerOnPass3422AndComesBack) {
  const auto clocks = testing::clocksForEachStartDirection();
  for (const StartCase& start : startCases) {
    SCOPED_TRACE("start heading " + std::to_string(static_cast<int>(start.heading)));
    ASSERT_EQ(clocks.count(start.direction), 1u);
    AnimationRun run(clocks.at(start.direction));
    std::vector<BallState> states;  // after each pass, from pass 0
    run.platform.onPassStart(
        [&](const Moment&, const Screen&) { states.push_back(ballOf(run.animation())); });
    run.platform.endRunAt(When::atPass(pathPeriodPasses + 1));
    run.program.run();
    ASSERT_EQ(states.size(), pathPeriodPasses + 1);

    EXPECT_EQ(states[0], (BallState{160, 100, start.heading}));
    EXPECT_EQ(states[58], start.afterFirstRebound);
    EXPECT_EQ(states[3422], start.afterFirstCorner);
    EXPECT_EQ(states[pathPeriodPasses], states[0]);
    const auto back = std::find(states.begin() + 1, states.end(), states[0]) - states.begin();
    EXPECT_EQ(back, static_cast<std::ptrdiff_t>(pathPeriodPasses)) << "the path closes early";

    // One click per rebound, corners included, sounded in the pass of the rebound.
    ReferenceBall reference(start.heading);
    std::vector<std::uint64_t> reboundPasses;
    for (std::uint64_t pass = 1; pass <= pathPeriodPasses; ++pass) {
      if (reference.move()) reboundPasses.push_back(pass);
    }
    std::vector<std::uint64_t> tonePasses;
    for (const Tone& tone : run.platform.tones()) {
      tonePasses.push_back(tone.pass);
      EXPECT_EQ(tone.frequencyHz, 800);
      EXPECT_EQ(tone.durationTicks, static_cast<double>(0.1f));
    }
    EXPECT_EQ(tonePasses, reboundPasses);
    EXPECT_EQ(reboundPasses.front(), 58u);
  }
}

// The logo is drawn at these x on the swing steps of one cycle, the first on pass 9.
const std::vector<Number> logoSwing = {0,   0,   1,   3,   6,   10,  15,  21,  28,  36,  45,  55,  66,
                                       78,  91,  103, 114, 124, 133, 141, 148, 154, 159, 163, 166, 168,
                                       169, 169, 168, 166, 163, 159, 154, 148, 141, 133, 124, 114, 103,
                                       91,  78,  66,  55,  45,  36,  28,  21,  15,  10,  6,   3,   1};

TEST(MainLoop, TheLogoSwingsThroughItsCycleOfFiftyTwoStepsOnEveryNinthPass) {
  AnimationRun run(pictureClockSeconds);
  std::vector<Number> drawnAt;
  std::vector<std::uint8_t> topAfterSetUp;
  run.platform.onPassStart([&](const Moment& moment, const Screen& screen) {
    // Until the first swing step the top of the screen stays as the set-up left it.
    if (moment.pass == 1) topAfterSetUp = screenArea(screen, 0, 2, 319, 20);
    if (moment.pass > 1 && moment.pass <= 9) {
      EXPECT_EQ(screenArea(screen, 0, 2, 319, 20), topAfterSetUp) << "after pass " << moment.pass - 1;
    }
    // A swing step draws the logo where logoX stood at the start of its pass.
    if (moment.pass % 9 == 0) drawnAt.push_back(run.animation().logoX());
    if (moment.pass % 9 == 1 && moment.pass > 1) {
      EXPECT_TRUE(showsBlockAt(screen, run.animation().logoBlock(), static_cast<int>(drawnAt.back()), 2))
          << "after pass " << moment.pass - 1;
    }
  });
  const std::uint64_t twoCycles = 2 * 52 * 9;
  run.platform.endRunAt(When::atPass(twoCycles + 2));
  run.program.run();

  ASSERT_EQ(drawnAt.size(), 2 * logoSwing.size());
  const std::vector<Number> first(drawnAt.begin(), drawnAt.begin() + 52);
  const std::vector<Number> second(drawnAt.begin() + 52, drawnAt.end());
  EXPECT_EQ(first, logoSwing);
  EXPECT_EQ(second, logoSwing);
}

TEST(MainLoop, TheRampsSlideOnEveryThirdPassAndTurnAtThirtyFourAndOneHundredFourteen) {
  AnimationRun run(pictureClockSeconds);
  std::vector<Number> drawnAt;
  run.platform.onPassStart([&](const Moment& moment, const Screen& screen) {
    if (moment.pass % 3 == 0) drawnAt.push_back(run.animation().rampY());
    if (moment.pass % 3 == 1 && moment.pass > 1) {
      const auto y = static_cast<int>(drawnAt.back());
      const BlockBuffer& ramp = run.program.effects().rampBlock();
      EXPECT_TRUE(showsBlockAt(screen, ramp, 1, y) && showsBlockAt(screen, ramp, 305, y))
          << "after pass " << moment.pass - 1 << ", ramps at y " << y;
    }
  });
  const std::uint64_t cycleAndAHalf = 240 * 3;
  run.platform.endRunAt(When::atPass(cycleAndAHalf + 2));
  run.program.run();

  std::vector<Number> expected;
  for (int y = 114; y > 34; --y)
    expected.push_back(static_cast<Number>(y));
  for (int y = 34; y < 114; ++y)
    expected.push_back(static_cast<Number>(y));
  for (int y = 114; y > 34; --y)
    expected.push_back(static_cast<Number>(y));
  EXPECT_EQ(drawnAt, expected);
}

TEST(MainLoop, PassOneDrawsOnlyTheBallWhereTheSetUpTookIt) {
  AnimationRun run(pictureClockSeconds);
  Screen afterSetUp;
  Screen afterPassOne;
  std::vector<std::uint64_t> passStartSteps;
  run.platform.onPassStart(
      [&](const Moment& moment, const Screen&) { passStartSteps.push_back(moment.step); });
  run.platform.at(When::atPass(1),
                  [&](const Moment&, const Screen& screen, EventSink&) { afterSetUp = screen; });
  run.platform.at(When::atPass(2),
                  [&](const Moment&, const Screen& screen, EventSink&) { afterPassOne = screen; });
  run.platform.endRunAt(When::atPass(3));
  run.program.run();

  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const bool inBallBlock = x >= 149 && x <= 171 && y >= 89 && y <= 111;
      if (!inBallBlock) {
        ASSERT_EQ(afterPassOne.pixel(x, y), afterSetUp.pixel(x, y)) << x << ", " << y;
      }
    }
  }
  EXPECT_TRUE(showsBlockAt(afterPassOne, run.animation().ballBlock(), 149, 89));
  EXPECT_TRUE(run.platform.tones().empty());
  EXPECT_EQ(run.animation().passCounter(), 2);
  EXPECT_EQ(run.animation().rampCounter(), 2);
  // A pass without a message step, a slide or a rebound is twenty polls: five for the counters,
  // one for the ball's put, eleven for the empty loop (its start and ten passes), two for the
  // move and one for the limit test.
  ASSERT_EQ(passStartSteps.size(), 3u);
  EXPECT_EQ(passStartSteps[1] - passStartSteps[0], 20u);
  EXPECT_EQ(passStartSteps[2] - passStartSteps[1], 20u);
}

// Esc is acted on at the next poll of the pass, the empty loop's included: pressed while the
// loop waits, it ends the show before the ball moves.
TEST(MainLoop, EscDuringThePassWaitEndsTheShowBeforeTheBallMoves) {
  AnimationRun run(pictureClockSeconds);
  BallState beforeTheWait{};
  run.platform.at(When::atPass(100), [&](const Moment& moment, const Screen&, EventSink&) {
    beforeTheWait = ballOf(run.animation());
    // Ten polls in: past the counters and the ball's put, inside the empty loop.
    run.platform.pressKey(When::atStep(moment.step + 10), {scanCode::escape, 0});
  });
  std::vector<Scene> scenes;
  run.platform.at(When::atScene(Scene::runExitSequence),
                  [&](const Moment& moment, const Screen&, EventSink&) { scenes.push_back(moment.scene); });
  run.platform.endRunAt(When::atPass(101), 7);
  EXPECT_EQ(run.program.run().status, 0);
  EXPECT_EQ(scenes, std::vector<Scene>{Scene::runExitSequence});
  EXPECT_EQ(ballOf(run.animation()), beforeTheWait);
  EXPECT_EQ(run.animation().passCounter(), static_cast<Number>(100 % 9));
}

// What a step of a pass visibly changes, in the order the steps change it.
struct PassTrace {
  struct Snapshot {
    std::uint64_t pass;
    std::vector<Number> values;
    std::vector<std::vector<std::uint8_t>> areas;
  };

  static constexpr const char* valueNames[] = {"passCounter", "rampCounter", "logoX", "logoSpeed",  "rampY",
                                               "rampStep",    "ballX",       "ballY", "ballHeading"};
  static constexpr const char* areaNames[] = {"logo", "rampLeft", "rampRight", "ticker", "field"};

  static Snapshot take(const Animation& animation, const Moment& moment, const Screen& screen) {
    return {moment.pass,
            {animation.passCounter(), animation.rampCounter(), animation.logoX(), animation.logoSpeed(),
             animation.rampY(), animation.rampStep(), animation.ballX(), animation.ballY(),
             animation.ballHeading()},
            {screenArea(screen, 0, 2, 319, 20), screenArea(screen, 1, 34, 15, 166),
             screenArea(screen, 305, 34, 319, 166), screenArea(screen, 7, 180, 311, 199),
             screenArea(screen, 31, 31, 289, 169)}};
  }

  std::vector<std::string> changes() const {
    std::vector<std::string> names;
    for (std::size_t i = 1; i < snapshots.size(); ++i) {
      for (std::size_t v = 0; v < std::size(valueNames); ++v) {
        if (snapshots[i].values[v] != snapshots[i - 1].values[v]) names.emplace_back(valueNames[v]);
      }
      for (std::size_t a = 0; a < std::size(areaNames); ++a) {
        if (snapshots[i].areas[a] != snapshots[i - 1].areas[a]) names.emplace_back(areaNames[a]);
      }
    }
    return names;
  }

  std::vector<Snapshot> snapshots;
};

struct OrderCase {
  std::uint64_t pass;
  std::vector<std::string> changes;
};

// The ramp puts and the ticker's shift would change nothing visible this early (they copy back
// what is already there), so the test marks their areas first: a dot in the ticker band spreads
// when the band shifts, and a dot in each ramp's place disappears under the put.
TEST(MainLoop, PassesThreeAndNineRunTheirStepsInOrder) {
  const OrderCase cases[] = {
      {3,
       {"passCounter", "ticker", "rampCounter", "rampLeft", "rampRight", "rampY", "rampCounter", "field",
        "ballX", "ballY"}},
      {9,
       {"passCounter", "logo", "logoSpeed", "passCounter", "ticker", "rampCounter", "rampLeft", "rampRight",
        "rampY", "rampCounter", "field", "ballX", "ballY"}},
  };
  for (const OrderCase& order : cases) {
    SCOPED_TRACE("pass " + std::to_string(order.pass));
    AnimationRun run(pictureClockSeconds);
    PassTrace trace;
    Number rampYAtStart = 0;
    run.platform.at(When::atPass(order.pass), [&](const Moment& moment, const Screen& screen, EventSink&) {
      ScreenServices& services = run.program.services();
      rampYAtStart = run.animation().rampY();
      services.plotPoint(311, 186, 14);
      services.plotPoint(1, rampYAtStart + 26, 14);
      services.plotPoint(305, rampYAtStart + 26, 14);
      trace.snapshots.push_back(PassTrace::take(run.animation(), moment, screen));
      for (std::uint64_t step = moment.step + 1; step <= moment.step + 300; ++step) {
        run.platform.at(When::atStep(step), [&](const Moment& now, const Screen& shown, EventSink&) {
          if (now.pass == order.pass) trace.snapshots.push_back(PassTrace::take(run.animation(), now, shown));
        });
      }
    });
    Screen afterPass;
    run.platform.at(When::atPass(order.pass + 1),
                    [&](const Moment& moment, const Screen& screen, EventSink&) {
                      trace.snapshots.push_back(PassTrace::take(run.animation(), moment, screen));
                      afterPass = screen;
                    });
    run.platform.endRunAt(When::atPass(order.pass + 1));
    run.program.run();

    EXPECT_EQ(trace.changes(), order.changes);
    const BlockBuffer& ramp = run.program.effects().rampBlock();
    const auto y = static_cast<int>(rampYAtStart);
    EXPECT_TRUE(showsBlockAt(afterPass, ramp, 1, y) && showsBlockAt(afterPass, ramp, 305, y));
    EXPECT_EQ(run.animation().rampY(), rampYAtStart - 1);
  }
}

TEST(MainLoop, TheRunningShowMatchesItsPictures) {
  const struct {
    std::uint64_t pass;
    const char* name;
  } pictures[] = {
      {2, "pass-0002"}, {10, "pass-0010"}, {59, "pass-0059"}, {2100, "pass-2100"}, {3423, "pass-3423"}};
  AnimationRun run(pictureClockSeconds);
  for (const auto& picture : pictures) {
    run.platform.at(When::atPass(picture.pass), [&picture](const Moment&, const Screen& screen, EventSink&) {
      EXPECT_TRUE(testing::screenMatchesGolden(screen, "animation", picture.name));
    });
  }
  run.platform.endRunAt(When::atPass(3423));
  run.program.run();
  EXPECT_TRUE(run.platform.unreached().empty());
}

// Where the moving pictures were last put; logoLeft is -1 before the first swing.
struct DrawnAt {
  int ballLeft;
  int ballTop;
  int logoLeft;
  int rampTop;
};

bool inside(int x, int y, int left, int top, int width, int height) {
  return x >= left && x < left + width && y >= top && y < top + height;
}

// Whether the moving pictures stand where they were last put and nothing of an earlier copy is
// left: the field shows only the ball's block, the logo's rows no logo colour outside its block,
// the side bands only their own colour above and below the ramp copies.
bool showsNoTrails(const Screen& screen, const Animation& animation, const BlockBuffer& ramp,
                   const DrawnAt& at) {
  if (!showsBlockAt(screen, animation.ballBlock(), at.ballLeft, at.ballTop)) return false;
  for (int y = 31; y <= 169; ++y) {
    for (int x = 31; x <= 289; ++x) {
      if (!inside(x, y, at.ballLeft, at.ballTop, 23, 23) && screen.pixel(x, y) != 201) return false;
    }
  }
  if (at.logoLeft >= 0 && !showsBlockAt(screen, animation.logoBlock(), at.logoLeft, 2)) return false;
  for (int y = 2; y <= 20; ++y) {
    for (int x = 0; x < 320; ++x) {
      const bool logoColour = screen.pixel(x, y) >= 33 && screen.pixel(x, y) <= 49;
      if (logoColour && (at.logoLeft < 0 || !inside(x, y, at.logoLeft, 2, 138, 19))) return false;
    }
  }
  if (!showsBlockAt(screen, ramp, 1, at.rampTop) || !showsBlockAt(screen, ramp, 305, at.rampTop))
    return false;
  for (int y = 25; y <= 175; ++y) {
    if (y >= at.rampTop && y < at.rampTop + 53) continue;
    for (int x = 1; x <= 15; ++x) {
      if (screen.pixel(x, y) != 240 || screen.pixel(x + 304, y) != 240) return false;
    }
  }
  return true;
}

// The long run: every pass is checked against the plain model of the ball and the cycles of the
// logo and the ramps, and every so often the screen is checked for trails of the moving pictures.
TEST(MainLoop, TwentyThousandPassesKeepEveryInvariant) {
  constexpr std::uint64_t passes = 20000;
  constexpr std::uint64_t screenCheckEvery = 41;
  AnimationRun run(pictureClockSeconds);
  std::vector<BallState> ball;
  std::vector<Number> logoXs;
  std::vector<Number> rampYs;
  std::vector<std::uint64_t> reboundPasses;
  std::optional<ReferenceBall> reference;
  std::uint64_t failures = 0;
  run.platform.onPassStart([&](const Moment& moment, const Screen& screen) {
    const Animation& animation = run.animation();
    const std::uint64_t done = moment.pass - 1;  // passes run so far
    if (!reference) reference.emplace(animation.ballHeading());
    if (done > 0 && reference->move()) reboundPasses.push_back(done);
    ball.push_back(ballOf(animation));
    logoXs.push_back(animation.logoX());
    rampYs.push_back(animation.rampY());

    const BallState expected{static_cast<Number>(reference->x), static_cast<Number>(reference->y),
                             reference->heading()};
    bool ok = ball.back() == expected;
    ok = ok && animation.ballX() >= 42 && animation.ballX() <= 278 && animation.ballY() >= 42 &&
         animation.ballY() <= 158;
    ok = ok && animation.passCounter() == static_cast<Number>(done % 9) &&
         animation.rampCounter() == static_cast<Number>(done % 3);
    ok = ok && animation.logoX() >= 0 && animation.logoX() <= 169 && animation.logoX() != 87 &&
         animation.logoSpeed() >= -13 && animation.logoSpeed() <= 13;
    ok = ok && animation.rampY() >= 34 && animation.rampY() <= 114 &&
         (animation.rampStep() == 1 || animation.rampStep() == -1);
    if (done >= pathPeriodPasses) ok = ok && ball[done] == ball[done - pathPeriodPasses];
    if (done >= 468) ok = ok && logoXs[done] == logoXs[done - 468];
    if (done >= 480) ok = ok && rampYs[done] == rampYs[done - 480];

    if (done > 0 && done % screenCheckEvery == 0) {
      // Each moving picture stands where its last step drew it, from the state that step began with.
      const std::uint64_t lastSwing = done / 9 * 9;
      const std::uint64_t lastSlide = done / 3 * 3;
      const DrawnAt drawn{static_cast<int>(ball[done - 1].x) - 11, static_cast<int>(ball[done - 1].y) - 11,
                          lastSwing > 0 ? static_cast<int>(logoXs[lastSwing - 1]) : -1,
                          static_cast<int>(rampYs[lastSlide - 1])};
      ok = ok && showsNoTrails(screen, animation, run.program.effects().rampBlock(), drawn);
    }
    if (!ok && ++failures <= 3) ADD_FAILURE() << "an invariant broke after pass " << done;
  });
  run.platform.endRunAt(When::atPass(passes + 1));
  run.program.run();

  EXPECT_EQ(failures, 0u);
  ASSERT_EQ(ball.size(), passes + 1);
  std::vector<std::uint64_t> tonePasses;
  for (const Tone& tone : run.platform.tones())
    tonePasses.push_back(tone.pass);
  EXPECT_EQ(tonePasses, reboundPasses);
}

}  // namespace
}  // namespace vexor
