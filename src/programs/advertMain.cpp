#include <iostream>
#include <string>

#include <unistd.h>

#include "picture/textListing.hpp"
#include "platform/sdl/platformError.hpp"
#include "platform/sdl/sdlPlatform.hpp"
#include "show/program.hpp"

// Runs the show in a window on the desktop. The window closes as the program ends, so the text
// screen that the exit sequence leaves is listed on stdout, where it stays.
int main(int argc, char** argv) {
  if (argc > 1) {
    std::cerr << "vexor-advert: takes no arguments (got \"" << argv[1] << "\")\n";
    return 2;
  }
  int status = 0;
  std::string listing;
  try {
    vexor::SdlPlatform platform;
    status = vexor::run(platform);
    if (const vexor::Screen* screen = platform.listingScreen()) {
      listing = vexor::textListing(
          *screen, isatty(STDOUT_FILENO) ? vexor::ListingColours::ansi : vexor::ListingColours::none);
    }
  } catch (const vexor::PlatformError& error) {
    std::cerr << "vexor-advert: " << error.what() << '\n';
    return 1;
  }
  std::cout << listing << std::flush;
  return status;
}
