#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "capture/progressLine.hpp"

namespace vexor {

// What vexor-capture takes from the machine it runs on, replaceable in tests.
struct CaptureEnvironment {
  ProgressStyle progress = ProgressStyle::lines;
  std::function<double()> wallSeconds = steadySeconds;
  // Seconds since local midnight, for a run without --clock.
  std::function<double()> timeOfDay;
};

// vexor-capture: runs the show headless with the command line's clock and keys and writes the
// files it names. Help goes to `out`, errors and progress to `err`. Returns the exit status:
// the show's own, 0 at --until, 1 on a run-time error or a file not written, 2 on bad options,
// 3 when a named moment was never reached.
int runCapture(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
               const CaptureEnvironment& environment = {});

}  // namespace vexor
