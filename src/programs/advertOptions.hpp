#pragma once

#include <string>
#include <vector>

#include "platform/sdl/desktopSettings.hpp"
#include "platform/terminal/terminalPlatform.hpp"

namespace vexor {

// What vexor-advert is to do, from its command line: the show on the desktop or in the terminal,
// with the options of each.
struct AdvertOptions {
  DesktopSettings desktop;
  bool inTerminal = false;  // --terminal was given
  TerminalOptions terminal;
  // --door: the board's drop file, read before the show starts.
  std::string doorFile;
};

// What the command line asks for: the show with its options, the help, the version, or nothing
// because of `error` (the one line that says why, without the program's name).
struct AdvertCommandLine {
  AdvertOptions options;
  bool help = false;
  bool version = false;
  std::string error;
};

// Reads vexor-advert's arguments (without the program's name) in the GNU form: `--name value`,
// `--name=value`, an optional value only after '=', `-h` for `--help`, `--` before no more options.
AdvertCommandLine parseAdvertOptions(const std::vector<std::string>& arguments);

// The text of --help: what the show is, its keys, every option and the exit statuses.
std::string advertHelp();

// The text of --version.
std::string advertVersion();

}  // namespace vexor
