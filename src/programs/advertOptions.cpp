/*
 * Turns vexor-advert's arguments and settings file into one AdvertCommandLine, and builds the
 * help, the version line and the settings to keep for the next run. One table ties each option's
 * syntax and help to the function that checks its value and writes it into the line. Those
 * functions run for the file first and for the command line after it, so that the later writes
 * win. Then the options given on the command line are checked for their place and for
 * contradictions, and hold and loop are settled. The checks find options by name, so their names
 * must match the table's.
 */
#include "programs/advertOptions.hpp"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

#include "options/settingsFile.hpp"
#include "vexorVersion.hpp"

namespace vexor {
namespace {

// Window sizes outside these are typing errors rather than windows anyone can use.
constexpr int minWindowSide = 64;
constexpr int maxWindowSide = 16384;
// The highest number --display takes; whether such a monitor is connected is not looked at here.
constexpr int maxDisplay = 63;
// How long --loop holds the listing unless told, and the longest it takes.
constexpr int defaultLoopSeconds = 10;
// A day: 24 x 60 x 60 seconds.
constexpr int maxLoopSeconds = 86400;

// The headings of --help, which are also where an option belongs: a desktop option does nothing
// in the terminal, a terminal option nothing on the desktop.
enum Group : std::size_t { desktop, terminal, board, information };

// Reads an unsigned whole number, the entire text or nothing: "35" gives 35, while "", "35x", "
// 35" and "-0" give none. As no negative number gets through, a caller whose range starts at 0
// checks only the upper bound.
std::optional<long> numberFrom(std::string_view text) {
  // Ten characters are enough for the largest value an option here takes, 1000000000 for --baud.
  if (text.empty() || text.size() > 10) return std::nullopt;
  long number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // from_chars stops at the first character that is not a digit and still reports success, so the
  // end is compared too; otherwise "35x" would pass as 35. For a signed type it also accepts a
  // minus sign, hence the look at the first character.
  if (error != std::errc{} || end != text.data() + text.size() || text.front() == '-' || text.front() == '+')
    return std::nullopt;
  return number;
}

// An empty value changes only how the show starts: with "window = 960x720" in the settings file, a
// bare --window keeps that size, because the command line is applied over the file to the same
// line.
Status windowSize(AdvertCommandLine& line, std::string_view value) {
  line.options.desktop.start = WindowStart::window;
  if (value.empty()) return {};
  // Without an x the whole text is read as the width and the height stays empty, so "1280" is
  // refused. So is "1280x", whose second part is empty.
  const std::size_t by = value.find('x');
  const std::optional<int> width = numberFrom(value.substr(0, by));
  const std::optional<int> height =
      by == std::string_view::npos ? std::nullopt : numberFrom(value.substr(by + 1));
  if (!width || !height) return Error{"not a size WIDTHxHEIGHT, such as 1280x960"};
  for (const int side : {*width, *height})
    if (side < minWindowSide || side > maxWindowSide)
      return Error{"each side from " + std::to_string(minWindowSide) + " to " +
                   std::to_string(maxWindowSide)};
  line.options.desktop.windowWidth = *width;
  line.options.desktop.windowHeight = *height;
  // Set only beside a given size, so a bare --window does not count as asking for one.
  line.options.desktop.windowSizeAsked = true;
  return {};
}

// The names are matched exactly, so "Sharp" is refused. They are spelled out again in the error
// text and in the option's help, which have to change with them.
Status scaleMode(AdvertCommandLine& line, std::string_view value) {
  if (value == "sharp") {
    line.options.desktop.scale = ScaleMode::sharp;
  } else if (value == "integer") {
    line.options.desktop.scale = ScaleMode::integer;
  } else if (value == "nearest") {
    line.options.desktop.scale = ScaleMode::nearest;
  } else {
    return Error{"not one of sharp, integer, nearest"};
  }
  return {};
}

// 0 is a valid monitor, so a failed read shows in the empty optional and not in the value.
Status display(AdvertCommandLine& line, std::string_view value) {
  const std::optional<long> number = numberFrom(value);
  if (!number || *number > maxDisplay) return Error{"not a monitor number (0 is the first)"};
  line.options.desktop.display = static_cast<int>(*number);
  return {};
}

// A bare --terminal leaves the form as it was, so "terminal = sixel" in the settings file still
// counts under it.
Status terminalForm(AdvertCommandLine& line, std::string_view value) {
  line.options.inTerminal = true;
  if (value.empty()) return {};
  const std::optional<TerminalForm> form = terminalFormNamed(value);
  if (!form) return Error{"not one of sixel, truecolor, 256, 16"};
  line.options.terminal.form = form;
  return {};
}

Status framesPerSecond(AdvertCommandLine& line, std::string_view value) {
  const std::optional<long> number = numberFrom(value);
  if (!number || *number < 1 || *number > 70) return Error{"not a whole number from 1 to 70"};
  line.options.terminal.framesPerSecond = static_cast<int>(*number);
  return {};
}

// With the 10 bits a byte that the help states, a value of 9600 stands for 960 bytes a second.
Status baud(AdvertCommandLine& line, std::string_view value) {
  const std::optional<long> number = numberFrom(value);
  if (!number || *number < 50 || *number > 1'000'000'000)
    return Error{"not a whole number from 50 to 1000000000"};
  line.options.terminal.baud = *number;
  return {};
}

Status terminalSize(AdvertCommandLine& line, std::string_view value) {
  const std::size_t by = value.find('x');
  const std::optional<long> columns = numberFrom(value.substr(0, by));
  const std::optional<long> rows =
      by == std::string_view::npos ? std::nullopt : numberFrom(value.substr(by + 1));
  // The sides are compared as long, before the casts to int below, so that a number too large for
  // an int is refused and not cut down to a smaller one.
  if (!columns || !rows || *columns < 1 || *rows < 1 || *columns > TelnetProtocol::largestSide ||
      *rows > TelnetProtocol::largestSide)
    return Error{"not a size COLSxROWS, such as 80x25, each side from 1 to " +
                 std::to_string(TelnetProtocol::largestSide)};
  line.options.terminal.size = TerminalSize{static_cast<int>(*columns), static_cast<int>(*rows), 0, 0};
  return {};
}

// Any value set here makes the show loop, 0 included: advertMain asks whether loopSeconds holds
// something, not how much. "--loop=0" therefore loops with a hold of no length, and only an empty
// optional means no loop.
Status loop(AdvertCommandLine& line, std::string_view value) {
  if (value.empty()) {
    // The help text in optionTable writes this default out as 10, so the two have to change
    // together.
    line.options.loopSeconds = defaultLoopSeconds;
    return {};
  }
  const std::optional<long> seconds = numberFrom(value);
  if (!seconds || *seconds > maxLoopSeconds)
    return Error{"not a whole number of seconds from 0 to " + std::to_string(maxLoopSeconds)};
  line.options.loopSeconds = static_cast<int>(*seconds);
  return {};
}

// Unlike --loop, this refuses 0: a limit that is given is at least one second and at most a day.
Status timeLimit(AdvertCommandLine& line, std::string_view value) {
  const std::optional<long> seconds = numberFrom(value);
  if (!seconds || *seconds < 1 || *seconds > 86400)
    return Error{"not a whole number of seconds from 1 to 86400"};
  line.options.terminal.timeLimitSeconds = *seconds;
  return {};
}

// Marks the line as a caller's besides choosing the protocol: for a caller, advertMain has the
// platform send the listing, in colour, where it would otherwise write it to stdout itself.
Status telnet(AdvertCommandLine& line, std::string_view) {
  line.options.inTerminal = true;
  line.options.terminal.line.protocol = LineProtocol::telnet;
  line.options.terminal.line.caller = true;
  return {};
}

// Only the path is kept here, as a string of its own because the value is just a view. advertMain
// reads the file later and applies what it says to the terminal options, so a missing or bad drop
// file is not noticed during parsing.
Status door(AdvertCommandLine& line, std::string_view value) {
  line.options.inTerminal = true;
  line.options.doorFile = std::string(value);
  return {};
}

// advertMain prefers this id to XSCREENSAVER_WINDOW and takes 0 to mean that none was given, which
// works because windowIdFrom never returns 0.
Status windowId(AdvertCommandLine& line, std::string_view value) {
  const std::optional<unsigned long> id = windowIdFrom(value);
  if (!id) return Error{"not a window id (a number, such as 0x2a00007 or 44040199)"};
  line.options.desktop.windowId = *id;
  return {};
}

// Each entry is an option's syntax, with its help and group, followed by the function that applies
// it. A function may run more than once in a parse, for the file and then for the command line, so
// it should only set fields and not count or append. The names are repeated as plain text in
// checkPlaces, clashes, needs, settleHold and rememberedSettings; a rename that misses one of them
// still compiles, but the rule there no longer finds its option.
constexpr Option<AdvertCommandLine> optionTable[] = {
    {{"fullscreen", 0, Argument::none, "",
      "start on the whole screen, letterboxed at 4:3 (the default); of\n"
      "--fullscreen and --window, the last one given counts",
      desktop},
     [](AdvertCommandLine& line, std::string_view) {
       // The window's size is left alone: after "--window=960x720 --fullscreen" the show starts on
       // the full screen with 960x720 still in the options.
       line.options.desktop.start = WindowStart::fullScreen;
       return Status();
     }},
    {{"window", 0, Argument::optional, "WIDTHxHEIGHT",
      "start in a window, 1280x960 unless given; a window whose frame\n"
      "would not fit on the monitor is made smaller, in its shape",
      desktop},
     windowSize},
    {{"display", 0, Argument::required, "N", "the monitor full screen uses, 0 the first (default 0)",
      desktop},
     display},
    {{"scale", 0, Argument::required, "MODE",
      "how the screen's pixels are scaled:\n"
      "  sharp    whole-number pre-scale, then a linear filter: every\n"
      "           pixel the same size to within one screen pixel, with\n"
      "           at most one blended screen pixel at an edge (default)\n"
      "  integer  whole-number factors on both axes, as near the 5:6\n"
      "           pixel shape of the 4:3 screen as fit, centred on black;\n"
      "           where whole factors cannot keep 4:3, the picture's shape\n"
      "           changes (960 x 600 at 768 lines: square pixels, 16:10)\n"
      "  nearest  each screen pixel from the nearest pixel: crisp, but\n"
      "           rows and columns of uneven size",
      desktop},
     scaleMode},
    {{"mute", 0, Argument::none, "", "no sound; no audio device is opened", desktop},
     [](AdvertCommandLine& line, std::string_view) {
       // Counts for the show in a window; for a screensaver advertMain overwrites it with the
       // opposite of the sound option.
       line.options.desktop.mute = true;
       return Status();
     }},
    {{"no-hold", 0, Argument::none, "", "end as soon as the listing is up (for scripts)", desktop},
     [](AdvertCommandLine& line, std::string_view) {
       // Not final: settleHold puts the hold back when a loop is still set at the end.
       line.options.desktop.hold = ListingHold::none;
       return Status();
     }},
    {{"loop", 0, Argument::optional, "SECONDS",
      "after Esc, hold the listing SECONDS (default 10), then start the\n"
      "show again from a new random start, and so on (for a kiosk or a\n"
      "shop window); a key or a click starts the next show at once, a\n"
      "close ends the program",
      desktop},
     loop},
    {{"screensaver", 0, Argument::none, "",
      "draw into the window XScreenSaver hands over (XSCREENSAVER_WINDOW,\n"
      "or --window-id), looping as --loop does, silent unless --sound;\n"
      "ends with status 0 on SIGTERM",
      desktop},
     [](AdvertCommandLine& line, std::string_view) {
       // The settings file has been applied before the command line, so with "loop = 30" in it
       // --screensaver finds 30 there and keeps it.
       line.options.screensaver = true;
       // A screensaver loops, its listing held as long as --loop holds it by default.
       if (!line.options.loopSeconds) line.options.loopSeconds = defaultLoopSeconds;
       return Status();
     }},
    {{"window-id", 0, Argument::required, "ID", "the window of the desktop's to draw into, for --screensaver",
      desktop},
     windowId},
    {{"sound", 0, Argument::none, "", "with --screensaver, the rebound clicks too", desktop},
     [](AdvertCommandLine& line, std::string_view) {
       // Kept apart from the mute flag because a screensaver is silent by default and a window is
       // not.
       line.options.sound = true;
       return Status();
     }},
    {{"remember", 0, Argument::none, "",
      "keep the window's last size, full screen or not, and the sound on or\n"
      "off in the settings file (see Settings below) for the next run",
      desktop},
     [](AdvertCommandLine& line, std::string_view) {
       // Read only once a show on the desktop has ended, when advertMain saves the state the
       // window was left in.
       line.options.remember = true;
       return Status();
     }},
    {{"terminal", 0, Argument::optional, "FORM",
      "show in this terminal instead of a window, drawn as FORM: sixel\n"
      "(pictures), truecolor, 256 or 16 (colours of half-block\n"
      "characters); without FORM the best the terminal offers (chosen\n"
      "also when there is no display and stdout is a terminal)",
      terminal},
     terminalForm},
    {{"fps", 0, Argument::required, "N", "in the terminal, at most N pictures a second (1 to 70, default 35)",
      terminal},
     framesPerSecond},
    {{"baud", 0, Argument::required, "N",
      "in the terminal, the line's speed in bits per second (10 bits a\n"
      "byte): pictures that would exceed it are dropped (default: no limit)",
      terminal},
     baud},
    {{"bell", 0, Argument::none, "", "in the terminal, the bell at every rebound (default: silent)",
      terminal},
     [](AdvertCommandLine& line, std::string_view) {
       line.options.terminal.bell = true;
       return Status();
     }},
    {{"size", 0, Argument::required, "COLSxROWS",
      "the size of a terminal that cannot tell it (a pipe, a socket, a\n"
      "door): the picture is made for it (default 80x25)",
      terminal},
     terminalSize},
    {{"time-limit", 0, Argument::required, "SECONDS",
      "in the terminal, the show ends after SECONDS as Esc ends it, with\n"
      "the fade and the listing",
      terminal},
     timeLimit},
    {{"telnet", 0, Argument::none, "",
      "the caller's telnet connection is on stdin and stdout (from inetd,\n"
      "xinetd or systemd's socket activation): the show negotiates\n"
      "character at a time, binary, the window size (a resize refits the\n"
      "picture) and the terminal type (which chooses the form)",
      board},
     telnet},
    {{"door", 0, Argument::required, "FILE",
      "run as a door with the board's drop file: DOOR32.SYS (the caller's\n"
      "socket by its descriptor, the speed as --baud, the time left as\n"
      "--time-limit, ANSI as the 16 colours of code page 437) or DOOR.SYS\n"
      "(on stdin and stdout, its page length as the size)",
      board},
     door},
    {{"help", 'h', Argument::none, "", "this text, then end", information, Repeat::lastWins,
      Source::commandLineOnly},
     [](AdvertCommandLine& line, std::string_view) {
       // Makes parseAdvertOptions return after its first pass, before it parses the settings text.
       line.help = true;
       return Status();
     }},
    {{"version", 0, Argument::none, "", "the version, then end", information, Repeat::lastWins,
      Source::commandLineOnly},
     [](AdvertCommandLine& line, std::string_view) {
       // When --help is given as well, advertMain prints the help and not the version.
       line.version = true;
       return Status();
     }},
};

// One entry for each value of Group, in the same order; a new group goes in both at the same
// place.
constexpr OptionGroup groups[] = {
    {"Options on the desktop:", ""},
    {"In the terminal:",
     "  In the terminal every Esc counts as a plain one (a terminal sends no lock or Shift state\n"
     "  with it); Ctrl+C, SIGTERM and SIGHUP end the show at once, the terminal as it was.\n"},
    {"For a bulletin board (each implies --terminal):",
     "  On a pipe, a socket or a door, the end of the input means that the caller has gone: the\n"
     "  show ends at once with status 0 and sends nothing more.\n"},
    {"Information:", ""},
};

// The line breaks and indentation inside the raw strings are part of the text, including the empty
// line that each begins or ends with.
constexpr HelpLayout helpLayout{
    R"(Usage: vexor-advert [OPTION]...
Puts on the VEXOR-BBS advertisement: a self-running 320 x 200, 256-colour show with raster
bars, a swinging logo, a bouncing ball that clicks on every rebound and a colour ticker,
until Esc fades the screen to red and leaves a text listing, which is also printed on
standard output (in colour on a terminal, as plain text to a file or a pipe).

Keys:
  Esc             ends the show: the fade, then the listing; the listing stays until a key,
                  a click or a close. The show only takes a plain Esc: with Num Lock or
                  Caps Lock on, or Shift, Ctrl or Alt held, it says so on the screen for
                  3 seconds and in the window's title
  Alt+Enter, F11  full screen <-> window
  Pause, Space    pause the show (its clock, picture and sound) and go on where it was
  F12             save the screen as PNGs in the pictures folder (xdg-user-dir PICTURES,
                  else the home folder): 320 x 200 and as shown, named with the date
  M               sound off and on (the show goes on)
  F1              the keys over the picture, until any key
                  (the window takes these keys; the show never sees them)
  close button    ends the show at once, without the fade or the listing (as do the
                  desktop's close shortcut, Ctrl+C in the terminal and SIGTERM)

)",
    groups, 27,
    R"(
Settings: $XDG_CONFIG_HOME/vexor-advert/vexor-advert.conf (else in ~/.config) holds options
as lines "name = value", or "name" alone for an option without a value ("name = no" leaves
it out), # starting a comment: "window = 960x720", "mute". The command line overrides the
file; a bad line is named with the file and its number. --help and --version go on the
command line only.

Exit status: 0 after Esc, a close or a caller who hung up, 1 when there is no display to show
on, a door's caller without ANSI, or a run-time error, 2 on a bad option, a bad drop file or
an option that does nothing where the show is going, such as --fps without --terminal (one
line on stderr names it).
)"};

// An option given where the show is not going does nothing, which the user should hear of: the
// terminal's options need --terminal, the desktop's do not go with it. Only the command line is
// checked: a settings file may hold the options of both places. It settles where the show goes.
Status checkPlaces(const GivenOptions& commandLine, bool fileSaysTerminal, AdvertCommandLine& line) {
  // From the command line alone. --telnet and --door count as well, since each of them puts the
  // show in the terminal by itself.
  const bool inTerminal = commandLine.has("terminal") || commandLine.has("telnet") || commandLine.has("door");
  const GivenOption* desktopOption = nullptr;
  for (const GivenOption& option : commandLine.all()) {
    // The first desktop option is kept so that the message below can name it as the user spelled
    // it.
    if (option.syntax->group == desktop && !desktopOption) desktopOption = &option;
  }
  // A desktop option on the command line outweighs a terminal line in the file: with "terminal" in
  // the file, --mute brings the show to the desktop, while --fps 20 leaves it in the terminal.
  // With "--mute --fps 20" the desktop wins and the loop below refuses --fps.
  line.options.inTerminal = inTerminal || (fileSaysTerminal && !desktopOption);
  if (line.help || line.version) return {};
  if (inTerminal && desktopOption)
    return Error{desktopOption->spelling + " cannot go with --terminal (it is for the desktop)"};
  for (const GivenOption& option : commandLine.all()) {
    if (option.syntax->group == terminal && !line.options.inTerminal)
      return Error{option.spelling + " needs --terminal"};
  }
  return {};
}

// Two options of which the second does nothing, or cannot be done, beside the first, and why.
struct Clash {
  // Both are long names from optionTable, without the dashes.
  std::string_view first;
  std::string_view second;
  // Ends the error message, after "do not go together: ".
  std::string_view why;
};
// The order within a pair decides only which option the message names first, not which has to come
// first on the command line.
constexpr Clash clashes[] = {
    {"telnet", "door", "the drop file says whether the line is telnet"},
    {"loop", "no-hold", "--loop holds the listing for its time"},
    {"screensaver", "window", "the screensaver draws into the window it is handed"},
    {"screensaver", "fullscreen", "the screensaver draws into the window it is handed"},
    {"screensaver", "remember", "the screensaver's window is not the user's to keep"},
    {"screensaver", "loop", "the screensaver starts a new show after each by itself"},
    {"screensaver", "no-hold", "the screensaver starts a new show after each by itself"},
};

// Options that do something only beside another one.
constexpr std::pair<std::string_view, std::string_view> needs[] = {
    {"window-id", "screensaver"},
    {"sound", "screensaver"},
};

// Options on the command line that contradict each other, or that need one that is not there.
Status checkCombinations(const GivenOptions& commandLine) {
  // The first pair in the table that matches is reported and the rest are not looked at, so the
  // user hears of one clash at a time.
  for (const Clash& clash : clashes) {
    const GivenOption* first = commandLine.find(clash.first);
    const GivenOption* second = commandLine.find(clash.second);
    if (first && second)
      return Error{first->spelling + " and " + second->spelling +
                   " do not go together: " + std::string(clash.why)};
  }
  // Both options have to be on the command line: a screensaver line in the settings file does not
  // satisfy --sound or --window-id given there.
  for (const auto& [option, needed] : needs) {
    if (const GivenOption* given = commandLine.find(option); given && !commandLine.has(needed))
      return Error{given->spelling + " needs --" + std::string(needed)};
  }
  return {};
}

// --loop holds the listing, --no-hold does not (both on the command line are refused): with one
// of them from the settings file the command line's counts, with both from the file the loop.
void settleHold(const GivenOptions& commandLine, AdvertCommandLine& line) {
  // With "loop = 30" in the file, --no-hold empties the loop time here, so the next line leaves
  // the hold at none.
  if (commandLine.has("no-hold")) line.options.loopSeconds.reset();
  // A loop that is left overrides a no-hold from the file, whether the loop came from the command
  // line or from the file too.
  if (line.options.loopSeconds) line.options.desktop.hold = ListingHold::untilKey;
}

}  // namespace

// Errors come in a fixed order: a bad argument first, then a bad settings line, then an option out
// of place, then a clash. The settings text is passed in, so nothing is read from disk here.
Result<AdvertCommandLine> parseAdvertOptions(const std::vector<std::string>& arguments,
                                             const SettingsText& settings) {
  AdvertCommandLine alone;
  // A first pass into a line of its own. It finds --help and --version before the settings are
  // parsed, and its list of given options is what the checks below work on, free of anything from
  // the file.
  const Result<GivenOptions> given = parseOptions<AdvertCommandLine>(optionTable, arguments, alone);
  if (!given) return given.error();
  // Returned without the checks, so "--help --fps 20" prints the help although --fps lacks
  // --terminal.
  if (alone.help || alone.version) return alone;
  AdvertCommandLine line;
  // The file has to go into a fresh line before the command line does, because each function
  // simply overwrites: "scale = nearest" here and --scale=integer afterwards leave integer.
  const Result<GivenOptions> fromFile =
      parseSettingsFile<AdvertCommandLine>(optionTable, settings.path, settings.text, line);
  if (!fromFile) return fromFile.error();
  // The command line once more, over the file.
  if (const Result<GivenOptions> again = parseOptions<AdvertCommandLine>(optionTable, arguments, line);
      !again)
    return again.error();
  // By now inTerminal may come from either source. checkPlaces looks for the command line's own
  // terminal options by name, so when it finds none, a true value can only be the file's.
  VEXOR_TRY(checkPlaces(*given, line.options.inTerminal, line));
  VEXOR_TRY(checkCombinations(*given));
  // Has to follow the check that refuses --loop beside --no-hold; before it, the loop would
  // already have been dropped from the line.
  settleHold(*given, line);
  return line;
}

// Builds the new settings text from the old one and the state the desktop was left in. A size of
// 960 by 720 becomes "960x720", the form windowSize reads back; if either side is not positive, no
// window setting is handed on.
std::string rememberedSettings(const std::string& text, const DesktopState& state) {
  std::vector<KeptSetting> kept;
  // Without a window in this run, the file's window line (if any) stays as it is.
  if (state.windowWidth > 0 && state.windowHeight > 0)
    kept.push_back({"window", std::to_string(state.windowWidth) + "x" + std::to_string(state.windowHeight)});
  // After the window line, so that full screen wins over it and Alt+Enter comes back to its size.
  kept.push_back({"fullscreen",
                  state.shown == WindowStart::fullScreen ? std::optional<std::string>("yes") : std::nullopt});
  // Given a value both ways: a "no" records that the sound was on, where the file may have said
  // "mute" before.
  kept.push_back({"mute", std::string(state.muted ? "yes" : "no")});
  return withKeptSettings(text, kept);
}

// Copies of the syntax parts in the table's order, without the functions that apply them.
std::vector<OptionSyntax> advertOptionSyntax() {
  std::vector<OptionSyntax> rows;
  for (const Option<AdvertCommandLine>& option : optionTable)
    rows.push_back(option.syntax);
  return rows;
}

// Built from the same table that parsing uses, so a new option needs no second entry for its help.
std::string advertHelp() {
  return optionHelp(syntaxOf<AdvertCommandLine>(optionTable), helpLayout);
}

// Takes decimal or, after 0x or 0X, hexadecimal: "44040199" and "0x2a00007" give the same id. A
// bare "0x" is too short to count as a prefix, is read as decimal and fails at the x.
std::optional<unsigned long> windowIdFrom(std::string_view text) {
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    // from_chars does not accept a 0x prefix even in base 16, so it has to go first.
    text.remove_prefix(2);
  }
  // The length is measured without the prefix, so a hexadecimal id may have ten digits of its own,
  // leading zeros included.
  if (text.empty() || text.size() > 10) return std::nullopt;
  unsigned long id = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id, base);
  // The X protocol keeps the top three of an id's 32 bits zero, which leaves 29 bits for the
  // largest.
  constexpr unsigned long largestId = 0x1FFFFFFF;
  if (error != std::errc{} || end != text.data() + text.size() || id == 0 || id > largestId)
    return std::nullopt;
  // Never 0, which callers use for no window.
  return id;
}

// Ends its own line, since advertMain prints the text as it is and only flushes after it.
std::string advertVersion() {
  return std::string("vexor-advert ") + versionNumber + "\n";
}

}  // namespace vexor
