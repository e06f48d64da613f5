#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "picture/textListing.hpp"
#include "platform/sdl/platformError.hpp"
#include "platform/sdl/sdlPlatform.hpp"
#include "programs/advertOptions.hpp"
#include "show/program.hpp"

namespace {

// The show in a window on the desktop. The window closes as the program ends, so the text screen
// that the exit sequence leaves is listed on stdout, where it stays.
int showOnDesktop(const vexor::DesktopSettings& settings) {
  int status = 0;
  std::string listing;
  try {
    vexor::SdlPlatform platform(settings);
    status = vexor::run(platform);
    if (const vexor::Screen* screen = platform.listingScreen()) {
      listing = vexor::textListing(
          *screen, isatty(STDOUT_FILENO) ? vexor::ListingColours::ansi : vexor::ListingColours::none);
    }
  } catch (const vexor::PlatformError& error) {
    std::cerr << "vexor-advert: " << error.what() << '\n';
    return error.status();
  }
  std::cout << listing << std::flush;
  return status;
}

}  // namespace

int main(int argc, char** argv) {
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
  return showOnDesktop(line.options.desktop);
}
