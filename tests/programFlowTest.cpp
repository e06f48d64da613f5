/*
 * Runs the whole program on a headless platform and checks the order of its scenes, the state
 * start-up leaves, when Esc is acted on and how a run reports its end. A test builds a
 * RecordedRun, gives its platform the key presses, hooks and end it wants, and only then calls
 * run, which returns when the show is over. During the run the hooks note scenes and steps or copy
 * the screen, and the assertions read these afterwards. Times are given as steps, so a test can
 * name the exact poll at which something must happen.
 */
#include <vector>

#include <gtest/gtest.h>

#include "platform/headless/headlessPlatform.hpp"
#include "show/program.hpp"

namespace vexor {
namespace {

// Runs the program headless and records the scenes it starts, in order.
struct RecordedRun {
  // The one platform object serves as both of the program's first two arguments. The hooks capture
  // this, so a RecordedRun must not be copied or moved once it is built.
  explicit RecordedRun(const Settings& settings = builtInSettings) : program(platform, platform, settings) {
    for (Scene scene : allScenes) {
      platform.at(When::atScene(scene), [this](const Moment& moment, const Screen&, EventSink&) {
        scenes.push_back(moment.scene);
        sceneSteps.push_back(moment.step);
      });
    }
  }
  // Must stay declared before program: members are constructed in this order, and program's
  // constructor receives the platform.
  HeadlessPlatform platform{36000};
  Program program;
  std::vector<Scene> scenes;
  // Runs parallel to scenes: entry i is the step at which scenes[i] started.
  std::vector<std::uint64_t> sceneSteps;
};

const std::vector<Scene> showOrder = {Scene::startUp,        Scene::captureTitle, Scene::drawBackdrop,
                                      Scene::drawBigLogo,    Scene::recolourLogo, Scene::sweepLines,
                                      Scene::setUpPlayfield, Scene::runAnimation};

TEST(ProgramFlow, RunsStartUpAndTheScenesInOrder) {
  RecordedRun run;
  // The end is asked for as the animation starts, which still records that scene, so it closes the
  // expected list.
  run.platform.endRunAt(When::atScene(Scene::runAnimation));
  EXPECT_EQ(run.program.run().status, 0);
  EXPECT_EQ(run.scenes, showOrder);
  EXPECT_TRUE(run.platform.finished());
}

TEST(ProgramFlow, StartUpSetsTheSettingsTitleModeCursorAndTrapInEighteenSteps) {
  RecordedRun run;
  Screen afterStartUp;
  run.platform.at(When::atScene(Scene::captureTitle),
                  [&](const Moment&, const Screen& screen, EventSink& sink) {
                    // The screen is copied before the end is requested, so the checks below see
                    // what start-up left and nothing drawn later.
                    afterStartUp = screen;
                    sink.requestEnd(0);
                  });
  EXPECT_EQ(run.program.run().status, 0);
  // Entry 1 belongs to captureTitle, the scene that follows start-up.
  EXPECT_EQ(run.sceneSteps.at(1), 18u);
  EXPECT_EQ(afterStartUp.mode, ScreenMode::graphics);
  EXPECT_EQ(afterStartUp.palette, defaultPalette());
  EXPECT_EQ(afterStartUp.textForeground, 255);
  EXPECT_EQ(afterStartUp.cursorRow, 1);
  EXPECT_EQ(afterStartUp.cursorColumn, 1);
  const Settings& settings = run.program.settings();
  const Number values[] = {settings.foregroundColour, settings.backgroundColour, settings.logoScale,
                           settings.logoLeft,         settings.logoTop,          settings.screenMode,
                           settings.cellWidth,        settings.cellHeight,       settings.gradientColour};
  const Number expected[] = {255, 0, 2, 100, 4, 13, 8, 8, 33};
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(values[i], expected[i]) << "setting " << i + 1;
  EXPECT_EQ(run.program.title(), storedTitle);
  EXPECT_EQ(run.program.services().trapState(), EscTrap::State::armed);
}

TEST(ProgramFlow, TheStoredTitleLowersToItsDisplayedCharacters) {
  // Each stored character is its displayed one raised by titleOffset, so subtracting the offset
  // gives the text back.
  std::string shown;
  for (char stored : storedTitle)
    shown += static_cast<char>(stored - titleOffset);
  EXPECT_EQ(shown, "-VEXOR-");
}

struct EscCase {
  std::uint64_t pressStep;
  bool exits;
  std::uint64_t exitStep;  // the poll at which the exit sequence takes over
};

// Esc before the trap is on does nothing; from the third step on it is acted on at the first
// poll after the handler has been named.
TEST(ProgramFlow, EscDuringStartUpIsActedOnOnceTheHandlerIsNamed) {
  // A press at step 1 or 2 is lost, not kept until the trap is on. A press at 3 waits for poll 4,
  // and later ones are acted on at their own step. At 18, where captureTitle would start, the exit
  // still comes first.
  const EscCase cases[] = {{1, false, 0}, {2, false, 0},  {3, true, 4},
                           {4, true, 4},  {12, true, 12}, {18, true, 18}};
  for (const EscCase& esc : cases) {
    RecordedRun run;
    run.platform.pressKey(When::atStep(esc.pressStep), {scanCode::escape, 0});
    // Status 7 marks a run that reached the animation, since the exit sequence ends with 0.
    run.platform.endRunAt(When::atScene(Scene::runAnimation), 7);
    const int status = run.program.run().status;
    const bool exited = !run.scenes.empty() && run.scenes.back() == Scene::runExitSequence;
    EXPECT_EQ(exited, esc.exits) << "Esc at step " << esc.pressStep;
    if (esc.exits) {
      EXPECT_EQ(status, 0);
      EXPECT_EQ(run.sceneSteps.back(), esc.exitStep) << "Esc at step " << esc.pressStep;
      EXPECT_EQ(run.scenes.size(), 2u) << "only start-up ran before the exit";
    } else {
      EXPECT_EQ(status, 7) << "the show went on to the animation";
    }
  }
}

TEST(ProgramFlow, EscWithNumLockOnDuringStartUpDoesNothing) {
  RecordedRun run;
  // The key state goes with the press, and with Num Lock in it the same key that exits at step 10
  // elsewhere must leave the show alone.
  run.platform.pressKey(When::atStep(10), {scanCode::escape, keyState::numLock});
  run.platform.endRunAt(When::atScene(Scene::runAnimation), 7);
  EXPECT_EQ(run.program.run().status, 7);
  EXPECT_EQ(run.scenes, showOrder);
}

TEST(ProgramFlow, AnyModeButThirteenGetsBothTextColoursAndEndsAfterTheBigLogo) {
  Settings settings = builtInSettings;
  settings.screenMode = 2;
  settings.backgroundColour = 3;
  RecordedRun run(settings);
  Screen afterStartUp;
  // This hook only copies the screen and asks for no end, so the run goes on until the program
  // stops by itself.
  run.platform.at(When::atScene(Scene::captureTitle),
                  [&](const Moment&, const Screen& screen, EventSink&) { afterStartUp = screen; });
  EXPECT_EQ(run.program.run().status, 0);
  EXPECT_EQ(afterStartUp.mode, ScreenMode::highResolution);
  EXPECT_EQ(afterStartUp.textForeground, 255);
  EXPECT_EQ(afterStartUp.textBackground, 3);
  const std::vector<Scene> expected = {Scene::startUp, Scene::captureTitle, Scene::drawBackdrop,
                                       Scene::drawBigLogo};
  EXPECT_EQ(run.scenes, expected);
}

TEST(ProgramFlow, ARunTimeErrorPrintsItsMessageAndEndsWithStatusOne) {
  Settings settings = builtInSettings;
  settings.screenMode = 7;
  RecordedRun run(settings);
  ::testing::internal::CaptureStderr();
  // The capture has to be on before the run, because the message goes to stderr while the program
  // runs.
  EXPECT_EQ(run.program.run().status, 1);
  const std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(printed, "\nsetScreenMode: mode 7 is not 13, 2 or 0\n");
  EXPECT_EQ(run.platform.finalStatus(), 1);
}

// The step at which a run that takes Esc at step 10 ends by itself, with the listing up.
std::uint64_t lastStepAfterEsc() {
  RecordedRun run;
  run.platform.pressKey(When::atStep(10), {scanCode::escape, 0});
  std::uint64_t last = 0;
  run.platform.at(When::atEnd(),
                  [&](const Moment& moment, const Screen&, EventSink&) { last = moment.step; });
  run.program.run();
  return last;
}

// One way a run ends, and what its outcome must say.
struct EndingCase {
  const char* name;
  Number screenMode;
  void (*script)(RecordedRun&);
  int status;
  RunEnd end;
  bool listed;
};

void pressEsc(RecordedRun& run) {
  run.platform.pressKey(When::atStep(10), {scanCode::escape, 0});
}

const EndingCase endings[] = {
    {"the exit sequence after Esc", 13, pressEsc, 0, RunEnd::finished, true},
    {"the mode check", 2, [](RecordedRun&) {}, 0, RunEnd::finished, false},
    {"an end asked for in the animation", 13,
     [](RecordedRun& run) { run.platform.endRunAt(When::atScene(Scene::runAnimation), 7); }, 7,
     RunEnd::requested, false},
    // As a close or Ctrl+C just before the end: the listing is on the screen, but nobody wants it.
    {"an end asked for with the listing up", 13,
     [](RecordedRun& run) {
       pressEsc(run);
       // A full extra run finds the last step, and the end is then asked for one step earlier.
       // This works because both runs take the same Esc at the same step.
       run.platform.endRunAt(When::atStep(lastStepAfterEsc() - 1));
     },
     0, RunEnd::requested, false},
    {"a run-time error", 7, [](RecordedRun&) {}, 1, RunEnd::failed, false},
};

// The outcome tells the caller how the run ended and leaves it the final screen; only a show that
// ended itself on the text screen has a listing.
TEST(ProgramFlow, TheOutcomeSaysHowTheRunEndedAndWhatItLeft) {
  for (const EndingCase& ending : endings) {
    SCOPED_TRACE(ending.name);
    Settings settings = builtInSettings;
    // The mode has to be set before the RecordedRun is built, because the program receives its
    // settings in the constructor.
    settings.screenMode = ending.screenMode;
    RecordedRun run(settings);
    ending.script(run);
    ::testing::internal::CaptureStderr();
    const RunOutcome outcome = run.program.run();
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(outcome.status, ending.status);
    EXPECT_EQ(outcome.end, ending.end);
    // Stops the test before the dereferences below if no final screen was left.
    ASSERT_TRUE(outcome.finalScreen);
    const Screen& left = run.platform.finalScreen();
    EXPECT_EQ(outcome.finalScreen->mode, left.mode);
    EXPECT_EQ(outcome.finalScreen->cells, left.cells);
    EXPECT_EQ(outcome.finalScreen->pixels, left.pixels);
    // Two conditions meet here: the mode 2 case finishes by itself but not on the text screen, and
    // the late request is on the text screen but did not finish by itself. Neither has a listing.
    EXPECT_EQ(outcome.listing() != nullptr, ending.listed);
    if (ending.listed) {
      EXPECT_EQ(outcome.listing()->mode, ScreenMode::text);
    }
  }
  // The end asked for with the listing up really came on the text screen.
  RecordedRun late;
  // Index 3 is the entry for the end with the listing up, so this number must follow if the table
  // is reordered.
  endings[3].script(late);
  EXPECT_EQ(late.program.run().finalScreen->mode, ScreenMode::text);
}

TEST(ProgramFlow, TwoRunsInOneProcessShareNothing) {
  // The first run is still alive while the second one runs, and its Esc must not reach the second,
  // which has to play all the scenes.
  RecordedRun first;
  first.platform.pressKey(When::atStep(10), {scanCode::escape, 0});
  EXPECT_EQ(first.program.run().status, 0);
  RecordedRun second;
  second.platform.endRunAt(When::atScene(Scene::runAnimation));
  EXPECT_EQ(second.program.run().status, 0);
  EXPECT_EQ(second.scenes, showOrder);
}

}  // namespace
}  // namespace vexor
