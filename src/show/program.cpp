/*
 * Runs one show on a platform and turns whatever ends it into a RunOutcome. run() plays the scenes
 * in a fixed order, each marked with the services before it starts, and catches the exception that
 * ends them early. startUp() has to come first, since it fills the settings_ and title_ that the
 * effects were given at construction. Each statement of the show is preceded by step(), which
 * passes through ScreenServices::beginStep().
 */
#include "show/program.hpp"

#include <exception>
#include <iostream>

#include "frame/programEnd.hpp"
#include "messages/messageTable.hpp"

namespace vexor {

// Members are built in the order the class declares them, so services_, settings_, title_ and
// ticker_ must stay declared above the parts that receive them here.
Program::Program(Platform& platform, RunObserver& observer, const Settings& startValues)
    : platform_(platform),
      observer_(observer),
      startValues_(startValues),
      services_(platform, observer, messageTable()),
      effects_(services_, settings_, title_),
      ticker_(services_),
      exitScreen_(services_, ticker_),
      animation_(services_, settings_, effects_, ticker_) {}

RunOutcome Program::run() {
  RunOutcome outcome;
  try {
    runScenes();
  } catch (const ProgramEnd& end) {
    outcome.status = end.status;
    outcome.end = end.end;
  } catch (const std::exception& error) {
    // A service called against its rules (or, should it ever happen, memory running out).
    std::cerr << '\n' << error.what() << '\n';
    outcome.status = 1;
    outcome.end = RunEnd::failed;
  }
  // Reached after a normal end and after either catch, so the platform and the observer hear of
  // failures too. The screen is copied afterwards, and the shared copy outlives this Program.
  platform_.finish(services_.screen(), outcome.status);
  observer_.runEnded(services_.screen(), outcome.status);
  outcome.finalScreen = std::make_shared<const Screen>(services_.screen());
  return outcome;
}

void Program::startUp() {
  step();
  services_.defineTrapKey(0, scanCode::escape);
  step();
  services_.enableTrap();
  step();
  services_.setTrapHandler([this] { exitScreen_.runExitSequence(); });
  step();
  title_ = storedTitle;
  step();
  settings_.foregroundColour = startValues_.foregroundColour;
  step();
  settings_.backgroundColour = startValues_.backgroundColour;
  step();
  settings_.logoScale = startValues_.logoScale;
  step();
  settings_.logoLeft = startValues_.logoLeft;
  step();
  settings_.logoTop = startValues_.logoTop;
  step();
  settings_.screenMode = startValues_.screenMode;
  step();
  settings_.cellWidth = startValues_.cellWidth;
  step();
  settings_.cellHeight = startValues_.cellHeight;
  step();
  settings_.gradientColour = startValues_.gradientColour;
  step();
  services_.setScreenMode(settings_.screenMode);
  step();
  // The opposite tests each have their own step, so mode 13 and the other modes pass the same
  // number of steps. Mode 13 sets a foreground colour alone.
  if (settings_.screenMode != 13) {
    step();
    services_.setTextColour(settings_.foregroundColour, settings_.backgroundColour);
  }
  step();
  if (settings_.screenMode == 13) {
    step();
    services_.setTextColour(settings_.foregroundColour);
  }
  step();
  services_.locateCursor(1, 1);
}

void Program::runScenes() {
  services_.markScene(Scene::startUp);
  startUp();
  services_.markScene(Scene::captureTitle);
  effects_.captureTitle();
  services_.markScene(Scene::drawBackdrop);
  effects_.drawBackdrop();
  services_.markScene(Scene::drawBigLogo);
  effects_.drawBigLogo();
  // The mode check: the rest of the show needs the 256-colour screen.
  step();
  if (settings_.screenMode != 13) {
    step();
    // The scenes below stand outside this branch, so it is endProgram() leaving runScenes() that
    // keeps them from running in another mode.
    services_.endProgram();
  }
  services_.markScene(Scene::recolourLogo);
  effects_.recolourLogo();
  services_.markScene(Scene::sweepLines);
  effects_.sweepLines();
  services_.markScene(Scene::setUpPlayfield);
  animation_.setUpPlayfield();
  services_.markScene(Scene::runAnimation);
  animation_.runAnimation();
}

RunOutcome run(Platform& platform) {
  NoObserver nobody;
  return run(platform, nobody);
}

RunOutcome run(Platform& platform, RunObserver& observer) {
  Program program(platform, observer);
  return program.run();
}

}  // namespace vexor
