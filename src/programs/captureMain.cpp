#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "capture/capture.hpp"
#include "files/outputFile.hpp"
#include "programs/processBasics.hpp"

// Records the show headless; the command line is described by --help.
int main(int argc, char** argv) {
  // Before any file is opened: one that took the place of a closed stderr would get the
  // progress lines in the middle of its contents.
  vexor::openClosedStandardStreams();
  // Before anything is written: a signal must not leave a temporary behind.
  vexor::removeTemporariesOnSignals();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  vexor::CaptureEnvironment environment;
  environment.progress =
      isatty(STDERR_FILENO) ? vexor::ProgressStyle::overwrite : vexor::ProgressStyle::lines;
  return vexor::runCapture(arguments, std::cout, std::cerr, environment);
}
