// vexor-advert-timed: vexor-advert as it is, its platform wrapped in a watcher that writes the
// benchmarks' lines on stderr (bench/window.sh, bench/terminal.sh, bench/telnet.sh read them).

#include <memory>

#include "platform/sdl/sdlPlatform.hpp"
#include "platform/terminal/terminalPlatform.hpp"
#include "programs/advertMain.hpp"
#include "show/program.hpp"
#include "timed/timedTerminal.hpp"
#include "timed/timedWindow.hpp"

int main(int argc, char** argv) {
  // One watcher a platform, kept across the runs of a --loop, so that its first frame is the
  // program's.
  std::unique_ptr<vexor::TimedWindow> window;
  std::unique_ptr<vexor::TimedTerminal> terminal;
  vexor::ShowRuns runs;
  runs.onDesktop = [&window](vexor::SdlPlatform& platform) {
    if (!window) window = std::make_unique<vexor::TimedWindow>(platform, platform.rendererDescription());
    return vexor::run(*window);
  };
  runs.inTerminal = [&terminal](vexor::TerminalPlatform& platform) {
    if (!terminal) terminal = std::make_unique<vexor::TimedTerminal>(platform);
    vexor::RunOutcome outcome = vexor::run(*terminal);
    // The refreshes' last lines go out while the run's signal handlers still stand: a SIGTERM
    // ends the run, and another after the terminal is given back would end the program at once.
    terminal->flushLog();
    return outcome;
  };
  return vexor::advertMain(argc, argv, runs);
}
