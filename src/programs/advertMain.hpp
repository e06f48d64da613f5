#pragma once

#include <functional>

#include "show/runOutcome.hpp"

namespace vexor {

class SdlPlatform;
class TerminalPlatform;

// How vexor-advert runs the show on the platform it has set up: straight on it when a function is
// empty, or through one that a benchmark gives, which runs it on a wrapper that watches the
// platform from outside.
struct ShowRuns {
  std::function<RunOutcome(SdlPlatform&)> onDesktop;
  std::function<RunOutcome(TerminalPlatform&)> inTerminal;
};

// vexor-advert as a whole: its options and settings, then the show in a window, in the terminal,
// as a door or as a screensaver; returns the program's exit status.
int advertMain(int argc, char** argv, const ShowRuns& runs = {});

}  // namespace vexor
