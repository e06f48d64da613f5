#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "picture/textListing.hpp"
#include "platform/sdl/platformError.hpp"
#include "platform/sdl/sdlPlatform.hpp"
#include "platform/terminal/terminalPlatform.hpp"
#include "programs/advertOptions.hpp"
#include "programs/processBasics.hpp"
#include "show/program.hpp"

namespace {

std::string listingOf(const vexor::Screen* screen) {
  if (!screen) return {};
  return vexor::textListing(
      *screen, isatty(STDOUT_FILENO) ? vexor::ListingColours::screen : vexor::ListingColours::none);
}

// The show in the terminal; the listing follows once the terminal has been given back.
int showInTerminal(const vexor::TerminalOptions& options) {
  std::string listing;
  int status = 0;
  {
    vexor::TerminalPlatform platform(options);
    vexor::takeHeldSignals();
    status = vexor::run(platform);
    platform.restoreTerminal();
    listing = listingOf(platform.listingScreen());
  }
  return vexor::writeListing(listing, status);
}

// The show in a window on the desktop. The window closes as the program ends, so the text screen
// that the exit sequence leaves is listed on stdout, where it stays. Without a display, a user at
// a terminal gets the show there instead.
int showOnDesktop(const vexor::AdvertOptions& options) {
  int status = 0;
  std::string listing;
  try {
    vexor::SdlPlatform platform(options.desktop);
    vexor::takeHeldSignals();
    status = vexor::run(platform);
    listing = listingOf(platform.listingScreen());
  } catch (const vexor::PlatformError& error) {
    if (error.status() == 1 && isatty(STDOUT_FILENO)) {
      std::cerr << "vexor-advert: " << error.what() << "; showing in this terminal instead\n";
      return showInTerminal(options.terminal);
    }
    std::cerr << "vexor-advert: " << error.what() << '\n';
    return error.status();
  }
  return vexor::writeListing(listing, status);
}

}  // namespace

int main(int argc, char** argv) {
  vexor::openClosedStandardStreams();
  vexor::holdEndSignals();
  const vexor::AdvertCommandLine line =
      vexor::parseAdvertOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!line.error.empty()) {
    std::cerr << "vexor-advert: " << line.error << '\n';
    return 2;
  }
  if (line.help || line.version) {
    std::cout << (line.help ? vexor::advertHelp() : vexor::advertVersion()) << std::flush;
    return 0;
  }
  if (line.options.inTerminal) return showInTerminal(line.options.terminal);
  return showOnDesktop(line.options);
}
