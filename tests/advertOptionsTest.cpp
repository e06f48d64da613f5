/*
 * Checks how vexor-advert's command line and settings file become options, and the exact wording
 * of each refusal. Most tests are tables: a loop passes each row to parseAdvertOptions() and
 * compares the outcome with the row's expected settings or message. windowOf() and with() build
 * the expected DesktopSettings from the defaults, so a row states just what differs. The settings
 * file is passed in as a name and a text, so these tests need no such file on disk; the README
 * test is the one that opens a file.
 */
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "programs/advertOptions.hpp"

namespace vexor {
namespace {

// One accepted command line and what it should give. The flags default to false, so a row names
// them only when it asks for help or the version.
struct Good {
  std::vector<std::string> arguments;
  DesktopSettings options;
  bool help = false;
  bool version = false;
};

// `asked` tells a size the user gave from the default one: a bare --window expects 1280 x 960 with
// `asked` false, and --window=800x600 expects it true.
DesktopSettings windowOf(int width, int height, bool asked = true) {
  DesktopSettings options;
  options.start = WindowStart::window;
  options.windowWidth = width;
  options.windowHeight = height;
  options.windowSizeAsked = asked;
  return options;
}

// Starts from the default settings and lets `change` alter them. The parameter is a plain function
// pointer, so the lambdas passed here cannot capture anything.
DesktopSettings with(void (*change)(DesktopSettings&)) {
  DesktopSettings options;
  change(options);
  return options;
}

// The one line that refuses a command line, or "" when it is taken.
std::string errorOf(const Result<AdvertCommandLine>& line) {
  // A taken line gives "", so ASSERT_EQ(errorOf(x), "") both proves success and prints the refusal
  // if there is one. The tests do this before they reach into a result with ->.
  return line ? std::string() : line.error().message;
}

// The terminal's options, taken in each form.
TEST(AdvertOptions, takesTheTerminalsOptions) {
  const Result<AdvertCommandLine> plain = parseAdvertOptions({"--terminal"});
  ASSERT_EQ(errorOf(plain), "");
  EXPECT_TRUE(plain->options.inTerminal);
  // Without a form the option stays empty, which is different from any named form: the choice is
  // left open at this point.
  EXPECT_FALSE(plain->options.terminal.form.has_value());
  // --fps stands before --terminal on purpose of the case: an option that needs the terminal must
  // be judged after the whole line is read, not when it is met. Both ways of giving a value,
  // "--fps 20" and "--baud=38400", are mixed in one line.
  const Result<AdvertCommandLine> full =
      parseAdvertOptions({"--fps", "20", "--terminal=256", "--baud=38400", "--bell"});
  ASSERT_EQ(errorOf(full), "");
  EXPECT_TRUE(full->options.inTerminal);
  EXPECT_EQ(full->options.terminal.form, TerminalForm::xterm256);
  EXPECT_EQ(full->options.terminal.framesPerSecond, 20);
  EXPECT_EQ(full->options.terminal.baud, 38400);
  EXPECT_TRUE(full->options.terminal.bell);
  EXPECT_FALSE(parseAdvertOptions({}).value().options.inTerminal);
  // A board's options each mean the terminal, and take the terminal's options without it.
  const Result<AdvertCommandLine> board =
      parseAdvertOptions({"--telnet", "--size", "132x50", "--time-limit=90"});
  ASSERT_EQ(errorOf(board), "");
  EXPECT_TRUE(board->options.inTerminal);
  EXPECT_EQ(board->options.terminal.line.protocol, LineProtocol::telnet);
  EXPECT_TRUE(board->options.terminal.line.caller);
  ASSERT_TRUE(board->options.terminal.size.has_value());
  EXPECT_EQ(board->options.terminal.size->columns, 132);
  EXPECT_EQ(board->options.terminal.size->rows, 50);
  EXPECT_EQ(board->options.terminal.timeLimitSeconds, 90);
  // The expected result is the file's name just as it was given; nothing from inside a drop file
  // is expected of the parser.
  const Result<AdvertCommandLine> door = parseAdvertOptions({"--door", "door32.sys", "--fps=12"});
  ASSERT_EQ(errorOf(door), "");
  EXPECT_TRUE(door->options.inTerminal);
  EXPECT_EQ(door->options.doorFile, "door32.sys");
}

// Command lines that must be taken, with what each asks for.
TEST(AdvertOptions, takesEveryOptionInEachOfItsForms) {
  // An empty {} stands for the default settings, so the --fullscreen row also fixes full screen as
  // the default start. When --window=800x600 is followed by --fullscreen, the later option decides
  // the start but the size is kept. "--scale=nearest --scale sharp" ends at the defaults again,
  // since the last value counts. A lone "--" at the end is accepted and changes nothing.
  const Good cases[] = {
      {{}, {}},
      {{"--fullscreen"}, {}},
      {{"--window"}, windowOf(1280, 960, false)},
      {{"--window=800x600"}, windowOf(800, 600)},
      {{"--window=800x600", "--fullscreen"},
       with([](DesktopSettings& o) { o.windowWidth = 800, o.windowHeight = 600, o.windowSizeAsked = true; })},
      {{"--fullscreen", "--window=64x16384"}, windowOf(64, 16384)},
      {{"--display", "1"}, with([](DesktopSettings& o) { o.display = 1; })},
      {{"--display=2"}, with([](DesktopSettings& o) { o.display = 2; })},
      {{"--scale", "integer"}, with([](DesktopSettings& o) { o.scale = ScaleMode::integer; })},
      {{"--scale=nearest"}, with([](DesktopSettings& o) { o.scale = ScaleMode::nearest; })},
      {{"--scale=nearest", "--scale", "sharp"}, {}},
      {{"--mute", "--no-hold"}, with([](DesktopSettings& o) { o.mute = true, o.hold = ListingHold::none; })},
      {{"--mute", "--"}, with([](DesktopSettings& o) { o.mute = true; })},
      {{"--help"}, {}, true},
      {{"-h", "--mute"}, with([](DesktopSettings& o) { o.mute = true; }), true},
      {{"--version"}, {}, false, true},
  };
  for (const Good& c : cases) {
    std::string line;
    for (const std::string& argument : c.arguments)
      line += argument + " ";
    // Puts the joined command line into the failure output, since the rows share the same checks
    // and could not be told apart otherwise.
    SCOPED_TRACE(line);
    const Result<AdvertCommandLine> got = parseAdvertOptions(c.arguments);
    ASSERT_EQ(errorOf(got), "");
    EXPECT_TRUE(got->options.desktop == c.options);
    EXPECT_EQ(got->help, c.help);
    EXPECT_EQ(got->version, c.version);
  }
}

// Command lines that must be refused, each with the one line that says why.
TEST(AdvertOptions, refusesBadCommandLinesWithOneLineThatSaysWhy) {
  // The numbers sit just outside the limits: 63 and 16385 for a window side, 0 and 71 for --fps,
  // 49 for --baud. A side of 99999999999 is refused as not a size rather than as out of range.
  // "-hx" is read as -h and then -x, so the error names -x. With several bad options the first one
  // is reported, as --bad is before --worse. "--display --mute" counts as a display without its
  // number, because an option is not taken as a value.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--frobnicate"}, "unknown option \"--frobnicate\" (see --help)"},
      {{"--frobnicate=3"}, "unknown option \"--frobnicate\" (see --help)"},
      {{"-x"}, "unknown option \"-x\" (see --help)"},
      {{"-hx"}, "unknown option \"-x\" (see --help)"},
      {{"show"}, "unexpected argument \"show\" (it takes options only; see --help)"},
      {{"--", "--mute"}, "unexpected argument \"--mute\" (it takes options only; see --help)"},
      {{"--window", "800x600"},
       "unexpected argument \"800x600\" (a value of --window goes with '=': --window=800x600)"},
      {{"--window=800"}, "--window \"800\": not a size WIDTHxHEIGHT, such as 1280x960"},
      {{"--window=800x"}, "--window \"800x\": not a size WIDTHxHEIGHT, such as 1280x960"},
      {{"--window=-800x600"}, "--window \"-800x600\": not a size WIDTHxHEIGHT, such as 1280x960"},
      {{"--window=63x600"}, "--window \"63x600\": each side from 64 to 16384"},
      {{"--window=800x16385"}, "--window \"800x16385\": each side from 64 to 16384"},
      {{"--window=99999999999x600"},
       "--window \"99999999999x600\": not a size WIDTHxHEIGHT, such as 1280x960"},
      {{"--display"}, "--display needs N (see --help)"},
      {{"--display="}, "--display needs N (see --help)"},
      {{"--display", "--mute"}, "--display needs N (see --help)"},
      {{"--display", "one"}, "--display \"one\": not a monitor number (0 is the first)"},
      {{"--display", "+1"}, "--display \"+1\": not a monitor number (0 is the first)"},
      {{"--display=64"}, "--display \"64\": not a monitor number (0 is the first)"},
      {{"--scale", "smooth"}, "--scale \"smooth\": not one of sharp, integer, nearest"},
      {{"--scale"}, "--scale needs MODE (see --help)"},
      {{"--mute=yes"}, "--mute takes no value"},
      {{"--help=me"}, "--help takes no value"},
      {{"--mute", "--bad", "--worse"}, "unknown option \"--bad\" (see --help)"},
      {{"--terminal=vt52"}, "--terminal \"vt52\": not one of sixel, truecolor, 256, 16"},
      {{"--fps", "0"}, "--fps \"0\": not a whole number from 1 to 70"},
      {{"--fps=71"}, "--fps \"71\": not a whole number from 1 to 70"},
      {{"--baud", "49"}, "--baud \"49\": not a whole number from 50 to 1000000000"},
      {{"--baud"}, "--baud needs N (see --help)"},
      {{"--bell=1"}, "--bell takes no value"},
      {{"--terminal", "--size", "80"},
       "--size \"80\": not a size COLSxROWS, such as 80x25, each side from 1 to 1000"},
      {{"--terminal", "--size=0x25"},
       "--size \"0x25\": not a size COLSxROWS, such as 80x25, each side from 1 to 1000"},
      {{"--terminal", "--size=80x1001"},
       "--size \"80x1001\": not a size COLSxROWS, such as 80x25, each side from 1 to 1000"},
      {{"--telnet", "--time-limit", "0"},
       "--time-limit \"0\": not a whole number of seconds from 1 to 86400"},
      {{"--telnet=yes"}, "--telnet takes no value"},
      {{"--door"}, "--door needs FILE (see --help)"},
      {{"--telnet", "--door", "f"},
       "--telnet and --door do not go together: the drop file says whether the line is telnet"},
      {{"--size=80x25"}, "--size needs --terminal"},
      {{"--telnet", "--mute"}, "--mute cannot go with --terminal (it is for the desktop)"},
      // Options that would do nothing where the show is going.
      {{"--fps", "20"}, "--fps needs --terminal"},
      {{"--baud=9600", "--mute"}, "--baud needs --terminal"},
      {{"--window", "--bell"}, "--bell needs --terminal"},
      {{"--terminal", "--scale", "integer"}, "--scale cannot go with --terminal (it is for the desktop)"},
      {{"--mute", "--terminal=16"}, "--mute cannot go with --terminal (it is for the desktop)"},
      {{"--window=800x600", "--terminal"}, "--window cannot go with --terminal (it is for the desktop)"},
      {{"--loop=x"}, "--loop \"x\": not a whole number of seconds from 0 to 86400"},
      {{"--loop=86401"}, "--loop \"86401\": not a whole number of seconds from 0 to 86400"},
      {{"--loop", "--no-hold"},
       "--loop and --no-hold do not go together: --loop holds the listing for its time"},
      {{"--terminal", "--loop"}, "--loop cannot go with --terminal (it is for the desktop)"},
      // Options that need another, or that contradict one.
      {{"--window-id", "5"}, "--window-id needs --screensaver"},
      {{"--sound", "--window"}, "--sound needs --screensaver"},
      {{"--screensaver", "--window=800x600"},
       "--screensaver and --window do not go together: the screensaver draws into the window it is handed"},
      {{"--remember", "--screensaver"},
       "--screensaver and --remember do not go together: the screensaver's window is not the user's to keep"},
      {{"--screensaver", "--loop=5"},
       "--screensaver and --loop do not go together: the screensaver starts a new show after each by itself"},
  };
  for (const auto& [arguments, message] : cases) {
    SCOPED_TRACE(message);
    const Result<AdvertCommandLine> got = parseAdvertOptions(arguments);
    // If a bad line were accepted, errorOf() would give "" and this comparison would fail, so
    // acceptance needs no check of its own.
    EXPECT_EQ(errorOf(got), message);
    EXPECT_EQ(errorOf(got).find('\n'), std::string::npos);
  }
}

// --help names every option it takes and the exit statuses; --version names the program.
TEST(AdvertOptions, helpListsEveryOptionAndVersionNamesTheProgram) {
  const std::string help = advertHelp();
  // Each entry is looked for as a plain substring, so the order and layout of the help are free.
  // The one ending in "\n" also requires that the line breaks right after those words.
  for (const char* option : {"--fullscreen",
                             "--window[=WIDTHxHEIGHT]",
                             "--display N",
                             "--scale MODE",
                             "sharp",
                             "integer",
                             "nearest",
                             "--mute",
                             "--no-hold",
                             "-h, --help",
                             "--version",
                             "Exit status",
                             "Esc",
                             "Alt+Enter",
                             "the last one given counts",
                             "the picture's shape\n",
                             "--size COLSxROWS",
                             "--time-limit SECONDS",
                             "--telnet",
                             "--door FILE"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
  EXPECT_EQ(advertVersion(), std::string("vexor-advert ") + VEXOR_PROJECT_VERSION + "\n");
}

// The README shows --help as the program prints it.
TEST(AdvertOptions, readmeShowsTheHelpAsItIs) {
  // parent_path() takes off the last part of the path, so VEXOR_TEST_DATA_DIR must not end in a
  // slash: from "a/tests/" it would remove only the slash and look for the README inside tests.
  std::ifstream readmeFile(std::filesystem::path(VEXOR_TEST_DATA_DIR).parent_path() / "README.md");
  ASSERT_TRUE(readmeFile) << "README.md beside tests/";
  // The extra parentheses around the first iterator keep this from being parsed as the declaration
  // of a function named readme.
  const std::string readme((std::istreambuf_iterator<char>(readmeFile)), std::istreambuf_iterator<char>());
  // The fence and the first words of the help are searched for together, so other text blocks in
  // the README are passed over.
  const std::size_t start = readme.find("```text\nUsage: vexor-advert ");
  ASSERT_NE(start, std::string::npos) << "no copy of vexor-advert --help in the README";
  // The opening fence with its line end is 8 characters, so `first` points at the U of "Usage:".
  // The copy runs up to the next fence and must match to the last line end; without a closing
  // fence it would run to the end of the README.
  const std::size_t first = start + std::string("```text\n").size();
  const std::size_t end = readme.find("```", first);
  EXPECT_EQ(readme.substr(first, end - first), advertHelp());
}

// A settings file's lines under the command line: what each pair asks for.
TEST(AdvertSettings, theFileSetsOptionsAndTheCommandLineOverridesIt) {
  // `file` is the text of the settings file and `arguments` the command line over it; the other
  // two are what both together should give.
  struct Case {
    std::string file;
    std::vector<std::string> arguments;
    DesktopSettings desktop;
    bool inTerminal = false;
  };
  // The rows cover spaces around names and values, a comment after a value, a "\r\n" line end and
  // lines holding nothing or a tab. "mute = no" leaves the default, and of "fullscreen = yes" and
  // a later "window" the later one decides. "scale = integer" beside "terminal = 256" is accepted
  // in a file, though the same pair is refused on a command line.
  const Case cases[] = {
      {"window = 800x600\nmute\n", {}, with([](DesktopSettings& o) {
         // windowOf() replaces the whole of `o`, so mute has to be set after it or it would be
         // lost.
         o = windowOf(800, 600);
         o.mute = true;
       })},
      {"window = 800x600\n", {"--fullscreen"}, with([](DesktopSettings& o) {
         // The command line's --fullscreen overrides how the show starts, while the size from the
         // file's window line stays.
         o.windowWidth = 800, o.windowHeight = 600, o.windowSizeAsked = true;
       })},
      {"# mine\n  scale=nearest   # crisp\r\n\n\t\n", {}, with([](DesktopSettings& o) {
         o.scale = ScaleMode::nearest;
       })},
      {"mute = no\nno-hold = yes\n", {}, with([](DesktopSettings& o) { o.hold = ListingHold::none; })},
      {"fullscreen = yes\nwindow\n", {}, windowOf(1280, 960, false)},
      {"window = 900x700\n", {"--window=800x600"}, windowOf(800, 600)},
      {"scale = integer\nterminal = 256\n",
       {},
       with([](DesktopSettings& o) { o.scale = ScaleMode::integer; }),
       true},
      // A desktop option on the command line takes the show to the desktop over the file's terminal.
      {"terminal\n", {"--window"}, windowOf(1280, 960, false), false},
      {"terminal\n", {"--fps", "20"}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // "a.conf" is just the name to use in messages; the text comes straight from the row.
    const Result<AdvertCommandLine> got = parseAdvertOptions(c.arguments, {"a.conf", c.file});
    ASSERT_EQ(errorOf(got), "");
    EXPECT_TRUE(got->options.desktop == c.desktop);
    EXPECT_EQ(got->options.inTerminal, c.inTerminal);
  }
  // The same option from both sides: the command line's 20 wins over the file's 30. --fps is
  // accepted without --terminal on the command line because the file's "terminal" line supplies
  // it.
  const Result<AdvertCommandLine> fps =
      parseAdvertOptions({"--fps", "20"}, {"a.conf", "terminal\nfps = 30\n"});
  ASSERT_EQ(errorOf(fps), "");
  EXPECT_EQ(fps->options.terminal.framesPerSecond, 20);
  EXPECT_TRUE(parseAdvertOptions({"--remember"}).value().options.remember);
  // --loop: its time, its default, and the hold it needs against a file's no-hold.
  const std::pair<std::vector<std::string>, std::optional<int>> loops[] = {
      {{"--loop"}, 10}, {{"--loop=0"}, 0}, {{"--loop=300"}, 300}, {{}, std::nullopt}};
  for (const auto& [arguments, seconds] : loops)
    EXPECT_EQ(parseAdvertOptions(arguments).value().options.loopSeconds, seconds);
  // Given together on one command line, --loop and --no-hold are refused. Here they come from
  // different sides, so the command line wins and the file's no-hold is undone: the hold goes back
  // to untilKey.
  const Result<AdvertCommandLine> loopOverFile = parseAdvertOptions({"--loop=5"}, {"a.conf", "no-hold\n"});
  ASSERT_EQ(errorOf(loopOverFile), "");
  EXPECT_EQ(loopOverFile->options.loopSeconds, 5);
  EXPECT_EQ(loopOverFile->options.desktop.hold, ListingHold::untilKey);
  // The reverse case: --no-hold on the command line drops the file's loop altogether, leaving it
  // empty rather than 0.
  const Result<AdvertCommandLine> noHoldOverFile =
      parseAdvertOptions({"--no-hold"}, {"a.conf", "loop = 5\n"});
  ASSERT_EQ(errorOf(noHoldOverFile), "");
  EXPECT_EQ(noHoldOverFile->options.loopSeconds, std::nullopt);
  EXPECT_EQ(noHoldOverFile->options.desktop.hold, ListingHold::none);
}

// A bad line of the file is named with the file and its number; the command line's own errors
// come first, and --help and --version do not read the file.
TEST(AdvertSettings, aBadLineIsNamedWithTheFileAndItsNumber) {
  const std::pair<std::string, std::string> cases[] = {
      {"mute = maybe\n", "a.conf:1: mute takes yes or no, not \"maybe\""},
      {"\n# c\nfrob = 1\n", "a.conf:3: unknown option \"frob\""},
      {"help\n", "a.conf:1: help goes on the command line only"},
      {"display\n", "a.conf:1: display needs N"},
      {"display =\n", "a.conf:1: display needs N"},
      {"window = 800\n", "a.conf:1: window \"800\": not a size WIDTHxHEIGHT, such as 1280x960"},
      {"= 3\n", "a.conf:1: not a line \"name = value\": \"= 3\""},
      {"--mute\n", "a.conf:1: not a line \"name = value\": \"--mute\""},
      {"mute = yes\nscale = smooth", "a.conf:2: scale \"smooth\": not one of sharp, integer, nearest"},
  };
  for (const auto& [file, message] : cases) {
    SCOPED_TRACE(file);
    EXPECT_EQ(errorOf(parseAdvertOptions({}, {"a.conf", file})), message);
  }
  EXPECT_EQ(errorOf(parseAdvertOptions({"--bogus"}, {"a.conf", "frob\n"})),
            "unknown option \"--bogus\" (see --help)");
  // The file's "frob" would be an error if it were read, as the row above with the same name
  // shows, so the empty message here proves that --help passes the file by.
  const Result<AdvertCommandLine> help = parseAdvertOptions({"--help"}, {"a.conf", "frob\n"});
  ASSERT_EQ(errorOf(help), "");
  EXPECT_TRUE(help->help);
}

// --remember's lines replace the file's lines of the same options at its end; every other line
// stays as it was.
TEST(AdvertSettings, rememberedSettingsKeepTheUsersOtherLines) {
  // The fields are the start, the width, the height and whether the sound is muted: the false here
  // comes out as "mute = no" below.
  const DesktopState window{WindowStart::window, 800, 600, false};
  EXPECT_EQ(rememberedSettings("", window), "window = 800x600\nmute = no\n");
  // The old "fullscreen" and "mute = yes" lines go, because the new window and mute lines replace
  // them at the end. The scale line keeps its own comment, the blank line stays, and "# end",
  // which had no line end, gets one before the new lines are added.
  EXPECT_EQ(rememberedSettings("# mine\nfullscreen\nscale = integer # crisp\nmute = yes\n\n# end", window),
            "# mine\nscale = integer # crisp\n\n# end\nwindow = 800x600\nmute = no\n");
  // Full screen all the run long: the file's window line stays where it is.
  const DesktopState fullScreen{WindowStart::fullScreen, 0, 0, true};
  // A size of 0 x 0 means there is none to write, so no window line is added and the 900x700
  // stays. "fullscreen = yes" comes after it and, as the later line, decides the start when the
  // file is read again.
  EXPECT_EQ(rememberedSettings("window = 900x700\nscale = sharp", fullScreen),
            "window = 900x700\nscale = sharp\nfullscreen = yes\nmute = yes\n");
  // What is remembered reads back as it was left.
  const Result<AdvertCommandLine> back =
      parseAdvertOptions({}, {"a.conf", rememberedSettings("", {WindowStart::fullScreen, 1000, 750, true})});
  ASSERT_EQ(errorOf(back), "");
  EXPECT_TRUE(back->options.desktop == with([](DesktopSettings& o) {
                o.windowWidth = 1000, o.windowHeight = 750, o.windowSizeAsked = true, o.mute = true;
              }));
}

// Window ids as XScreenSaver (0x...) and xwininfo write them; anything else is no id, so that a
// value from the environment can never be more than a number.
TEST(AdvertOptions, windowIdsAreNumbersAndNothingElse) {
  // 0x2a00007 and 44040199 are the same number, so the hexadecimal and decimal forms must agree.
  // 0x1fffffff is the largest id accepted; 0x20000000, one more, is among the refused below.
  const std::pair<const char*, unsigned long> good[] = {{"0x2a00007", 0x2a00007},
                                                        {"0X2A00007", 0x2a00007},
                                                        {"44040199", 44040199},
                                                        {"1", 1},
                                                        {"0x1fffffff", 0x1fffffff}};
  for (const auto& [text, id] : good)
    EXPECT_EQ(windowIdFrom(text), std::optional<unsigned long>(id)) << text;
  // The whole text has to be one number: signs, spaces on either side, a second prefix and
  // trailing words are each refused. Zero is refused in every form, since it is no window's id.
  for (const char* text : {"", "0", "0x", "0x0", "-5", "+5", " 5", "5 ", "0x12; touch x", "12abc",
                           "0x2000_0000", "0x20000000", "99999999999", "0x0x12", "$(id)"})
    EXPECT_EQ(windowIdFrom(text), std::nullopt) << text;
  const Result<AdvertCommandLine> line =
      parseAdvertOptions({"--screensaver", "--window-id", "0x400008", "--sound"});
  ASSERT_EQ(errorOf(line), "");
  EXPECT_TRUE(line->options.screensaver);
  EXPECT_TRUE(line->options.sound);
  EXPECT_EQ(line->options.desktop.windowId, 0x400008u);
  // There is no --screensaver here either, but the bad value is reported first. With a good id, as
  // in "--window-id 5", the error is that --screensaver is needed.
  EXPECT_EQ(errorOf(parseAdvertOptions({"--window-id", "abc"})),
            "--window-id \"abc\": not a window id (a number, such as 0x2a00007 or 44040199)");
}

}  // namespace
}  // namespace vexor
