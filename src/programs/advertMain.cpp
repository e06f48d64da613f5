#include <cstring>
#include <iostream>
#include <string>

#include <unistd.h>

#include "picture/textListing.hpp"
#include "platform/sdl/platformError.hpp"
#include "platform/sdl/sdlPlatform.hpp"
#include "platform/terminal/terminalPlatform.hpp"
#include "programs/terminalOptions.hpp"
#include "show/program.hpp"

namespace {

const char* const usage =
    "Usage: vexor-advert [OPTION]...\n"
    "Runs the VEXOR-BBS advertisement show full screen, or in the terminal.\n"
    "\n"
    "Options:\n";

std::string listingOf(const vexor::Screen* screen) {
  if (!screen) return {};
  return vexor::textListing(
      *screen, isatty(STDOUT_FILENO) ? vexor::ListingColours::ansi : vexor::ListingColours::none);
}

// The show in the terminal; the listing follows once the terminal has been given back.
int showInTerminal(const vexor::TerminalOptions& options) {
  std::string listing;
  int status = 0;
  {
    vexor::TerminalPlatform platform(options);
    status = vexor::run(platform);
    platform.restoreTerminal();
    listing = listingOf(platform.listingScreen());
  }
  std::cout << listing << std::flush;
  return status;
}

}  // namespace

// Runs the show in a window on the desktop, or in the terminal. A window closes as the program
// ends, so the text screen that the exit sequence leaves is listed on stdout, where it stays.
int main(int argc, char** argv) {
  vexor::TerminalChoice terminal;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help") {
      std::cout << usage << vexor::terminalOptionsHelp << "  --help             this text\n";
      return 0;
    }
    std::string error;
    int used = 0;
    if (!vexor::takeTerminalOption(argument, i + 1 < argc ? argv[i + 1] : nullptr, used, terminal, error)) {
      std::cerr << "vexor-advert: unknown option \"" << argument << "\" (try --help)\n";
      return 2;
    }
    if (!error.empty()) {
      std::cerr << "vexor-advert: " << error << '\n';
      return 2;
    }
    i += used - 1;
  }
  if (terminal.asked) return showInTerminal(terminal.options);
  int status = 0;
  std::string listing;
  try {
    vexor::SdlPlatform platform;
    status = vexor::run(platform);
    listing = listingOf(platform.listingScreen());
  } catch (const vexor::PlatformError& error) {
    if (isatty(STDOUT_FILENO)) {
      std::cerr << "vexor-advert: " << error.what() << "; showing in this terminal instead\n";
      return showInTerminal(terminal.options);
    }
    std::cerr << "vexor-advert: " << error.what() << '\n';
    return 1;
  }
  std::cout << listing << std::flush;
  return status;
}
