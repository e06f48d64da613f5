#pragma once

#include <optional>
#include <string>
#include <string_view>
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
  bool remember = false;  // --remember: how the desktop was left goes into the settings file
  // --screensaver: into the window XScreenSaver hands over, again and again, silent unless
  // --sound.
  bool screensaver = false;
  bool sound = false;
  // --loop: how long the listing is held before the show starts again; nullopt: no loop.
  std::optional<int> loopSeconds;
};

// What the command line asks for: the show with its options, the help or the version.
struct AdvertCommandLine {
  AdvertOptions options;
  bool help = false;
  bool version = false;
};

// A settings file as read from the disk: its path for messages and its text ("" when there is
// none).
struct SettingsText {
  std::string path;
  std::string text;
};

// Reads vexor-advert's arguments (without the program's name) in the GNU form (see
// readCommandLine) over the settings file's lines (see readSettingsFile), so that the command
// line overrides the file, then refuses options on the command line that do nothing where the
// show is going: a terminal's option without --terminal, a desktop's with it. A desktop option on
// the command line takes the show to the desktop over a `terminal` line of the file. With --help
// or --version the file is not read. The error is the one line that says why, without the
// program's name.
Result<AdvertCommandLine> parseAdvertOptions(const std::vector<std::string>& arguments,
                                             const SettingsText& settings = {});

// The lines that keep how the desktop was left, for --remember: the window's last size (when it
// had a window), full screen or not, the sound on or off; `text` is the file as it is now, whose
// other lines and comments stay.
std::string rememberedSettings(const std::string& text, const DesktopState& state);

// How each of vexor-advert's options is written, in the order --help lists them: for the checks
// of its documentation.
std::vector<OptionSyntax> advertOptionSyntax();

// An X window id as XScreenSaver and xwininfo write it: decimal, or hexadecimal after 0x; no
// sign, no spaces, 1 to 0x1FFFFFFF (ids have 29 bits).
std::optional<unsigned long> windowIdFrom(std::string_view text);

// The text of --help: what the show is, its keys, every option and the exit statuses.
std::string advertHelp();

// The text of --version.
std::string advertVersion();

}  // namespace vexor
