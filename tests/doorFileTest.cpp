/*
 * Checks how the text of a door file becomes the settings of a caller's line, and how those
 * settings fill in terminal options. Most tests take a good file from door32 or doorSys, change
 * single lines, join them with linesOf and give the text to parseDoorFile, which hands back either
 * settings or an error with a status. Good settings can then go through applyDoorSettings, which
 * adds to options that may already hold choices. The last test starts from a path instead.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "programs/doorFile.hpp"

namespace vexor {
namespace {

// Ends each line with CR LF, so the exact values and messages expected below also show that no CR
// is left in a parsed line. An empty vector gives empty text, which counts as a file of 0 lines.
std::string linesOf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines)
    text += line + "\r\n";
  return text;
}

// A DOOR32.SYS as a board writes it for a telnet caller on descriptor `descriptor`.
std::vector<std::string> door32(int descriptor) {
  return {"2", std::to_string(descriptor), "38400", "Board 1.0", "1", "Real Name", "handle", "255", "58", "1",
          "1"};
}

// A DOOR.SYS of 52 lines with the ones the show reads filled in.
std::vector<std::string> doorSys() {
  std::vector<std::string> lines(52, "Y");
  lines[0] = "COM0:";
  lines[1] = "19200";
  lines[18] = "12";
  lines[19] = "GR";
  lines[20] = "23";
  return lines;
}

TEST(DoorFile, door32GivesTheInheritedSocketTheSpeedTheTimeAndAnsi) {
  // Standard error stands in for the caller's socket because the parser refuses a descriptor that
  // is not open in this process.
  const DoorFileRead read = parseDoorFile("door32.sys", linesOf(door32(STDERR_FILENO)));
  ASSERT_TRUE(read.settings.has_value()) << read.error;
  const DoorSettings& door = *read.settings;
  EXPECT_EQ(door.line.input, STDERR_FILENO);
  EXPECT_EQ(door.line.output, STDERR_FILENO);
  EXPECT_EQ(door.line.protocol, LineProtocol::telnet);
  EXPECT_EQ(door.line.opening, TelnetProtocol::Opening::none);
  EXPECT_TRUE(door.line.caller);
  EXPECT_EQ(door.baud, 38400);
  EXPECT_EQ(door.timeLimitSeconds, 58 * 60);

  TerminalOptions options;
  applyDoorSettings(door, options);
  EXPECT_EQ(options.form, TerminalForm::ansi16);
  EXPECT_EQ(options.encoding, GlyphEncoding::cp437);
  EXPECT_EQ(options.baud, 38400);
  // What the command line gave explicitly stays: a form, a speed, a shorter limit.
  TerminalOptions given;
  // The form given here also keeps cp437 out: the encoding stays unset, where the empty options
  // above got it along with ansi16. The limit of 30 seconds stays because it is shorter than the
  // door's 58 * 60 = 3480.
  given.form = TerminalForm::xterm256;
  given.baud = 9600;
  given.timeLimitSeconds = 30;
  applyDoorSettings(door, given);
  EXPECT_EQ(given.form, TerminalForm::xterm256);
  EXPECT_FALSE(given.encoding.has_value());
  EXPECT_EQ(given.baud, 9600);
  EXPECT_EQ(given.timeLimitSeconds, 30);
}

TEST(DoorFile, localAndSerialDoor32AndStdioDoorSys) {
  std::vector<std::string> local = door32(12345);
  local[0] = "0";
  local[2] = "0";
  const DoorFileRead localRead = parseDoorFile("d", linesOf(local));
  ASSERT_TRUE(localRead.settings.has_value()) << localRead.error;
  EXPECT_EQ(localRead.settings->line.input, STDIN_FILENO) << "a local door ignores the descriptor";
  EXPECT_EQ(localRead.settings->line.protocol, LineProtocol::plain);
  EXPECT_EQ(localRead.settings->baud, 0) << "speed 0: no budget";

  std::vector<std::string> serial = door32(STDERR_FILENO);
  serial[0] = "1";
  const DoorFileRead serialRead = parseDoorFile("d", linesOf(serial));
  ASSERT_TRUE(serialRead.settings.has_value()) << serialRead.error;
  EXPECT_EQ(serialRead.settings->line.output, STDERR_FILENO);
  EXPECT_EQ(serialRead.settings->line.protocol, LineProtocol::plain);

  const DoorFileRead sys = parseDoorFile("DOOR.SYS", linesOf(doorSys()));
  ASSERT_TRUE(sys.settings.has_value()) << sys.error;
  EXPECT_EQ(sys.settings->line.input, STDIN_FILENO);
  EXPECT_EQ(sys.settings->line.output, STDOUT_FILENO);
  EXPECT_EQ(sys.settings->baud, 19200);
  EXPECT_EQ(sys.settings->timeLimitSeconds, 12 * 60);
  EXPECT_EQ(sys.settings->rows, 23);
  TerminalOptions options;
  applyDoorSettings(*sys.settings, options);
  ASSERT_TRUE(options.size.has_value());
  // Only the rows come from the file; 80 is in none of the lines doorSys fills in.
  EXPECT_EQ(options.size->columns, 80);
  EXPECT_EQ(options.size->rows, 23);
}

TEST(DoorFile, everyWrongLineIsNamedInOneLine) {
  struct Case {
    std::vector<std::string> lines;
    std::string error;
    int status;
  };
  auto door32With = [](std::size_t line, const std::string& value) {
    std::vector<std::string> lines = door32(STDERR_FILENO);
    lines[line - 1] = value;
    return lines;
  };
  auto doorSysWith = [](std::size_t line, const std::string& value) {
    std::vector<std::string> lines = doorSys();
    lines[line - 1] = value;
    return lines;
  };
  std::vector<std::string> shortDoorSys = doorSys();
  shortDoorSys.resize(20);
  const Case cases[] = {
      {{}, "f: line 1: missing (the file has 0 lines, a 10-line file is needed)", 2},
      {{"2", "3"}, "f: line 3: missing (the file has 2 lines, a 10-line file is needed)", 2},
      {door32With(1, "3"), "f: line 1: \"3\" is not a comm type: 0 local, 1 serial, 2 telnet (0 to 2)", 2},
      {door32With(1, "telnet"),
       "f: line 1: \"telnet\" is not a comm type: 0 local, 1 serial, 2 telnet (0 to 2)", 2},
      {door32With(2, "-1"), "f: line 2: \"-1\" is not a descriptor (0 to 1000000)", 2},
      {door32With(2, "999999"), "f: line 2: descriptor 999999 is not open in this program", 2},
      {door32With(3, "fast"), "f: line 3: \"fast\" is not a speed in bits per second (0 to 1000000000)", 2},
      {door32With(9, "1.5"), "f: line 9: \"1.5\" is not the minutes left (0 to 1000000)", 2},
      {door32With(10, "5"),
       "f: line 10: \"5\" is not an emulation: 0 ASCII, 1 ANSI, 2 Avatar, 3 RIP, 4 Max (0 to 4)", 2},
      {door32With(10, "0"), "f: line 10: the caller's terminal is plain ASCII; the show needs ANSI", 1},
      {door32With(1, "\x1b[2J\n"),
       "f: line 1: \"?[2J\" is not a comm type: 0 local, 1 serial, 2 telnet (0 to 2)", 2},
      {doorSysWith(2, "x"), "f: line 2: \"x\" is not a speed in bits per second (0 to 1000000000)", 2},
      {doorSysWith(20, "NG"),
       "f: line 20: the caller's terminal is plain ASCII (NG); the show needs ANSI (GR)", 1},
      {doorSysWith(20, "RIP"), "f: line 20: \"RIP\" is not a graphics mode (GR, NG or 7E)", 2},
      {doorSysWith(21, "0"), "f: line 21: \"0\" is not a page length (1 to 1000)", 2},
      {shortDoorSys, "f: line 21: missing (the file has 20 lines, a 21-line file is needed)", 2},
  };
  for (const Case& c : cases) {
    const DoorFileRead read = parseDoorFile("f", linesOf(c.lines));
    EXPECT_FALSE(read.settings.has_value()) << c.error;
    EXPECT_EQ(read.error, c.error);
    EXPECT_EQ(read.status, c.status) << c.error;
    EXPECT_EQ(read.error.find('\n'), std::string::npos);
  }
}

TEST(DoorFile, aMissingFileIsNamed) {
  const DoorFileRead read = readDoorFile("/nonexistent/door32.sys");
  EXPECT_FALSE(read.settings.has_value());
  EXPECT_EQ(read.error, "/nonexistent/door32.sys: cannot be read: No such file or directory");
  EXPECT_EQ(read.status, 2);
}

}  // namespace
}  // namespace vexor
