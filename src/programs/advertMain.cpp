#include "programs/advertMain.hpp"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/oneLine.hpp"
#include "picture/textListing.hpp"
#include "platform/sdl/platformError.hpp"
#include "platform/sdl/sdlPlatform.hpp"
#include "platform/terminal/terminalPlatform.hpp"
#include "programs/advertOptions.hpp"
#include "programs/advertSettings.hpp"
#include "programs/doorFile.hpp"
#include "programs/processBasics.hpp"
#include "programs/screenshotFiles.hpp"
#include "show/program.hpp"

namespace {

// One line on stderr that names the program and stays one line, whatever the message quotes (an
// argument, DISPLAY, a library's error text), as vexor-capture's do.
void report(const std::string& message) {
  std::cerr << "vexor-advert: " << vexor::oneLine(message) << '\n';
}

// A run of the show on the platform set up for it, through the benchmark's wrapper when one is given.
vexor::RunOutcome runShow(vexor::TerminalPlatform& platform, const vexor::ShowRuns& runs) {
  return runs.inTerminal ? runs.inTerminal(platform) : vexor::run(platform);
}

vexor::RunOutcome runShow(vexor::SdlPlatform& platform, const vexor::ShowRuns& runs) {
  return runs.onDesktop ? runs.onDesktop(platform) : vexor::run(platform);
}

std::string listingOf(const vexor::Screen* screen, bool inColour) {
  if (!screen) return {};
  return vexor::textListing(*screen, inColour ? vexor::ListingColours::screen : vexor::ListingColours::none);
}

// The show in the terminal; the listing follows once the terminal has been given back. A
// caller's line (telnet, a door) gets it through the platform, which sends it as that line needs.
int showInTerminal(const vexor::TerminalOptions& options, const vexor::ShowRuns& runs) {
  const vexor::TerminalLine& line = options.line;
  const bool throughPlatform = line.caller || line.output != STDOUT_FILENO;
  std::string listing;
  int status = 0;
  {
    vexor::TerminalPlatform platform(options);
    vexor::takeHeldSignals();
    const vexor::RunOutcome outcome = runShow(platform, runs);
    status = outcome.status;
    platform.restoreTerminal();
    listing = listingOf(outcome.listing(), line.caller || isatty(line.output));
    if (throughPlatform) platform.writeAfterShow(listing);
  }
  return throughPlatform ? status : vexor::writeListing(listing, status);
}

// The show as a board's door: the drop file says where the caller is and what the caller's
// terminal takes.
int showAsDoor(const std::string& doorFile, vexor::TerminalOptions options, const vexor::ShowRuns& runs) {
  const vexor::DoorFileRead door = vexor::readDoorFile(doorFile);
  if (!door.settings) {
    report(door.error);
    return door.status;
  }
  vexor::applyDoorSettings(*door.settings, options);
  return showInTerminal(options, runs);
}

// Keeps how the desktop was left in the settings file, for --remember; a file that cannot be
// written is told in one line and ends the program with status 1.
int remember(const std::string& settingsPath, const vexor::DesktopState& state, int status) {
  const vexor::Status kept = vexor::rememberDesktop(settingsPath, state);
  if (kept.ok()) return status;
  report(kept.error().message);
  return status == 0 ? 1 : status;
}

// Whether a looping show's listings go to stdout (a screensaver's go nowhere).
enum class ListingOut : std::uint8_t { written, kept };

// --loop: the show, its listing written on stdout as it comes up and held for `holdSeconds` (a key
// or a click cuts the hold short), then the show again from a new random start, until a close or
// a signal ends a show or a hold, or a run-time error a show. Returns the last show's outcome.
vexor::RunOutcome showInLoop(vexor::SdlPlatform& platform, const vexor::ShowRuns& runs, int holdSeconds,
                             ListingOut out = ListingOut::written) {
  for (;;) {
    vexor::RunOutcome outcome = runShow(platform, runs);
    const vexor::Screen* listing = outcome.listing();
    if (!listing) return outcome;
    if (out == ListingOut::written)
      outcome.status = vexor::writeListing(listingOf(listing, isatty(STDOUT_FILENO)), outcome.status);
    if (outcome.status != 0) return outcome;
    if (platform.holdListing(*listing, std::chrono::seconds(holdSeconds)) ==
        vexor::SdlPlatform::HoldEnd::closed)
      return outcome;
    platform.startAgain();
  }
}

// The show in a window on the desktop. The text screen that the exit sequence leaves stays in the
// window until a key (unless --no-hold); the window closes as the program ends, so the listing is
// also written on stdout, where it stays. Without a display, a user at a terminal gets the show
// there instead.
int showOnDesktop(const vexor::AdvertOptions& options, const std::string& settingsPath,
                  const vexor::ShowRuns& runs) {
  int status = 0;
  std::string listing;
  try {
    vexor::SdlPlatform platform(options.desktop, [](const vexor::ScreenPictures& pictures) {
      return vexor::writeScreenshot(pictures, vexor::screenshotFolder(), std::time(nullptr));
    });
    vexor::takeHeldSignals();
    const vexor::RunOutcome outcome =
        options.loopSeconds ? showInLoop(platform, runs, *options.loopSeconds) : runShow(platform, runs);
    status = outcome.status;
    if (!options.loopSeconds && outcome.listing() && options.desktop.hold == vexor::ListingHold::untilKey)
      platform.holdListing(*outcome.listing());
    if (!options.loopSeconds) listing = listingOf(outcome.listing(), isatty(STDOUT_FILENO));
    if (options.remember) status = remember(settingsPath, platform.desktopState(), status);
  } catch (const vexor::PlatformError& error) {
    if (error.status() == 1 && isatty(STDOUT_FILENO)) {
      report(std::string(error.what()) + "; showing in this terminal instead");
      return showInTerminal(options.terminal, runs);
    }
    report(error.what());
    return error.status();
  }
  return vexor::writeListing(listing, status);
}

// The window to draw into for --screensaver: --window-id, else the one XScreenSaver names in
// XSCREENSAVER_WINDOW, whose value goes nowhere but the parse that checks it is a window id.
std::optional<unsigned long> screensaverWindow(const vexor::AdvertOptions& options) {
  if (options.desktop.windowId != 0) return options.desktop.windowId;
  const char* handed = std::getenv("XSCREENSAVER_WINDOW");
  if (!handed || !*handed) {
    report(
        "--screensaver needs the window to draw into: XSCREENSAVER_WINDOW, as XScreenSaver sets it, "
        "or --window-id ID");
    return std::nullopt;
  }
  const std::optional<unsigned long> id = vexor::windowIdFrom(handed);
  if (!id) report("XSCREENSAVER_WINDOW is not a window id (a number, such as 0x2a00007)");
  return id;
}

// The show as XScreenSaver's hack: in the window it hands over, silent unless --sound, looping
// as --loop does (its listing held --loop's 10 s and written nowhere), until
// XScreenSaver ends it with SIGTERM, which ends it with status 0.
int showAsScreensaver(vexor::AdvertOptions options, const vexor::ShowRuns& runs) {
  const std::optional<unsigned long> window = screensaverWindow(options);
  if (!window) return 2;
  options.desktop.windowId = *window;
  options.desktop.mute = !options.sound;
  try {
    vexor::SdlPlatform platform(options.desktop);
    vexor::takeHeldSignals();
    return showInLoop(platform, runs, options.loopSeconds.value_or(0), ListingOut::kept).status;
  } catch (const vexor::PlatformError& error) {
    report(error.what());
    return error.status();
  }
}

}  // namespace

int vexor::advertMain(int argc, char** argv, const ShowRuns& runs) {
  vexor::openClosedStandardStreams();
  vexor::holdEndSignals();
  const std::string settingsPath = vexor::advertSettingsPath();
  // A settings file that cannot be read still leaves --help and --version working.
  const vexor::Result<vexor::SettingsText> settings = vexor::loadAdvertSettings(settingsPath);
  const vexor::Result<vexor::AdvertCommandLine> parsed = vexor::parseAdvertOptions(
      std::vector<std::string>(argv + 1, argv + argc), settings ? *settings : vexor::SettingsText{});
  if (!parsed) {
    report(parsed.error().message);
    return 2;
  }
  const vexor::AdvertCommandLine& line = *parsed;
  if (line.help || line.version) {
    std::cout << (line.help ? vexor::advertHelp() : vexor::advertVersion()) << std::flush;
    return 0;
  }
  if (!settings) {
    report(settings.error().message);
    return 2;
  }
  if (!line.options.doorFile.empty()) return showAsDoor(line.options.doorFile, line.options.terminal, runs);
  if (line.options.inTerminal) return showInTerminal(line.options.terminal, runs);
  if (line.options.screensaver) return showAsScreensaver(line.options, runs);
  return showOnDesktop(line.options, settingsPath, runs);
}
