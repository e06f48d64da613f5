#pragma once

#include <string>
#include <vector>

#include "frame/result.hpp"
#include "options/optionTable.hpp"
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

// What the command line asks for: the show with its options, the help or the version.
struct AdvertCommandLine {
  AdvertOptions options;
  bool help = false;
  bool version = false;
};

// Reads vexor-advert's arguments (without the program's name) in the GNU form (see
// readCommandLine), then refuses options that do nothing where the show is going: a terminal's
// option without --terminal, a desktop's with it. The error is the one line that says why,
// without the program's name.
Result<AdvertCommandLine> parseAdvertOptions(const std::vector<std::string>& arguments);

// How each of vexor-advert's options is written, in the order --help lists them: for the checks
// of its documentation.
std::vector<OptionSyntax> advertOptionSyntax();

// The text of --help: what the show is, its keys, every option and the exit statuses.
std::string advertHelp();

// The text of --version.
std::string advertVersion();

}  // namespace vexor
