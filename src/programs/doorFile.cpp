#include "programs/doorFile.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <sstream>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace vexor {
namespace {

// The most of a drop file that is read: a real one is well under a kilobyte.
constexpr std::size_t largestDoorFile = 64 * 1024;
// DOOR32.SYS carries 11 lines, of which the show reads the first 10; DOOR.SYS carries 52 (or
// 31), of which the show reads the first 21.
constexpr std::size_t door32Lines = 10;
constexpr std::size_t doorSysLines = 21;
// Speeds outside these are no line's; the time left is capped at a day.
constexpr long slowestBaud = 50;
constexpr long fastestBaud = 1'000'000'000;
constexpr long longestMinutes = 24 * 60;

// A name as it goes into a one-line message: control characters shown as '?'.
std::string printable(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return out;
}

// A line's text in quotes, built by appending (GCC 12 warns wrongly about "..." + std::string).
std::string quoted(std::string_view text) {
  std::string out("\"");
  out += printable(text);
  out += '"';
  return out;
}

std::optional<long> wholeNumber(std::string_view text) {
  if (text.empty() || text.size() > 10) return std::nullopt;
  long number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc{} || end != text.data() + text.size() || number < 0) return std::nullopt;
  return number;
}

// The file's lines, each without its CR and the blanks around it.
std::vector<std::string> linesOf(std::string_view text) {
  std::vector<std::string> lines;
  std::istringstream in{std::string(text)};
  for (std::string line; std::getline(in, line);) {
    const std::size_t first = line.find_first_not_of(" \t\r");
    const std::size_t last = line.find_last_not_of(" \t\r");
    lines.push_back(first == std::string::npos ? "" : line.substr(first, last - first + 1));
  }
  return lines;
}

// Reads one file's lines and says, in one line, what is wrong with the first bad one.
class DoorLines {
 public:
  DoorLines(std::string_view name, std::string_view text) : name_(printable(name)), lines_(linesOf(text)) {}

  bool has(std::size_t count) const { return lines_.size() >= count; }
  std::size_t count() const { return lines_.size(); }
  const std::string& at(std::size_t number) const { return lines_[number - 1]; }

  std::optional<long> number(std::size_t line, long from, long to, const char* what) {
    const std::optional<long> value = wholeNumber(at(line));
    if (value && *value >= from && *value <= to) return value;
    fail(line, quoted(at(line)) + " is not " + what + " (" + std::to_string(from) + " to " +
                   std::to_string(to) + ")");
    return std::nullopt;
  }

  DoorFileRead fail(std::size_t line, const std::string& why, int status = 2) const {
    DoorFileRead read;
    read.error = name_ + ": line " + std::to_string(line) + ": " + why;
    read.status = status;
    failure_ = read;
    return read;
  }
  const std::optional<DoorFileRead>& failure() const { return failure_; }
  DoorFileRead missing(std::size_t needed) const {
    return fail(count() + 1, "missing (the file has " + std::to_string(count()) + " lines, " + "a " +
                                 std::to_string(needed) + "-line file is needed)");
  }

 private:
  std::string name_;
  std::vector<std::string> lines_;
  mutable std::optional<DoorFileRead> failure_;
};

DoorFileRead ok(const DoorSettings& settings) {
  DoorFileRead read;
  read.settings = settings;
  return read;
}

// A speed of 0 says that the board does not know it (a telnet line): no budget.
long baudBudget(long baud) {
  return baud < slowestBaud ? 0 : baud;
}

DoorFileRead door32(DoorLines& lines) {
  if (!lines.has(door32Lines)) return lines.missing(door32Lines);
  DoorSettings door;
  const std::optional<long> commType = lines.number(1, 0, 2, "a comm type: 0 local, 1 serial, 2 telnet");
  if (!commType) return *lines.failure();
  const std::optional<long> descriptor = lines.number(2, 0, 1'000'000, "a descriptor");
  if (!descriptor) return *lines.failure();
  if (*commType != 0) {
    if (fcntl(static_cast<int>(*descriptor), F_GETFD) == -1)
      return lines.fail(2, "descriptor " + std::to_string(*descriptor) + " is not open in this program");
    door.line.input = door.line.output = static_cast<int>(*descriptor);
    if (*commType == 2) {
      // The board has negotiated with the caller's client already.
      door.line.protocol = LineProtocol::telnet;
      door.line.opening = TelnetProtocol::Opening::none;
    }
  }
  door.line.caller = true;
  const std::optional<long> baud = lines.number(3, 0, fastestBaud, "a speed in bits per second");
  if (!baud) return *lines.failure();
  door.baud = baudBudget(*baud);
  const std::optional<long> minutes = lines.number(9, 0, 1'000'000, "the minutes left");
  if (!minutes) return *lines.failure();
  door.timeLimitSeconds = std::max(1L, std::min(*minutes, longestMinutes) * 60);
  // 0 plain text; 1 ANSI; Avatar, RIP and the others fall back to ANSI.
  const std::optional<long> emulation =
      lines.number(10, 0, 4, "an emulation: 0 ASCII, 1 ANSI, 2 Avatar, 3 RIP, 4 Max");
  if (!emulation) return *lines.failure();
  if (*emulation == 0) return lines.fail(10, "the caller's terminal is plain ASCII; the show needs ANSI", 1);
  return ok(door);
}

DoorFileRead doorSys(DoorLines& lines) {
  if (!lines.has(doorSysLines)) return lines.missing(doorSysLines);
  DoorSettings door;
  door.line.caller = true;
  const std::optional<long> baud = lines.number(2, 0, fastestBaud, "a speed in bits per second");
  if (!baud) return *lines.failure();
  door.baud = baudBudget(*baud);
  const std::optional<long> minutes = lines.number(19, 0, 1'000'000, "the minutes left");
  if (!minutes) return *lines.failure();
  door.timeLimitSeconds = std::max(1L, std::min(*minutes, longestMinutes) * 60);
  const std::string& graphics = lines.at(20);
  if (graphics == "NG" || graphics == "7E")
    return lines.fail(20, "the caller's terminal is plain ASCII (" + graphics + "); the show needs ANSI (GR)",
                      1);
  if (graphics != "GR") return lines.fail(20, quoted(graphics) + " is not a graphics mode (GR, NG or 7E)");
  const std::optional<long> rows = lines.number(21, 1, TelnetProtocol::largestSide, "a page length");
  if (!rows) return *lines.failure();
  door.rows = static_cast<int>(*rows);
  return ok(door);
}

// DOOR.SYS starts with its comm port, "COM0:" to "COM9:" and up.
bool isDoorSys(const std::string& firstLine) {
  return firstLine.size() >= 5 && firstLine.compare(0, 3, "COM") == 0 && firstLine.back() == ':' &&
         wholeNumber(std::string_view(firstLine).substr(3, firstLine.size() - 4)).has_value();
}

}  // namespace

DoorFileRead parseDoorFile(std::string_view name, std::string_view text) {
  DoorLines lines(name, text);
  if (!lines.has(1)) return lines.missing(door32Lines);
  return isDoorSys(lines.at(1)) ? doorSys(lines) : door32(lines);
}

DoorFileRead readDoorFile(const std::string& path) {
  const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  std::string text(largestDoorFile, '\0');
  ssize_t got = -1;
  if (descriptor >= 0) {
    got = read(descriptor, text.data(), text.size());
    const int error = errno;
    close(descriptor);
    errno = error;
  }
  if (got < 0) {
    DoorFileRead read;
    read.error = printable(path) + ": cannot be read: " + std::strerror(errno);
    read.status = 2;
    return read;
  }
  text.resize(static_cast<std::size_t>(got));
  return parseDoorFile(path, text);
}

void applyDoorSettings(const DoorSettings& door, TerminalOptions& options) {
  options.line = door.line;
  if (!options.form) {
    // A board's ANSI is the 16 colours of code page 437.
    options.form = TerminalForm::ansi16;
    options.encoding = GlyphEncoding::cp437;
  }
  if (options.baud == 0) options.baud = door.baud;
  if (options.timeLimitSeconds == 0 ||
      (door.timeLimitSeconds > 0 && door.timeLimitSeconds < options.timeLimitSeconds))
    options.timeLimitSeconds = door.timeLimitSeconds;
  if (!options.size && door.rows) options.size = TerminalSize{80, *door.rows, 0, 0};
}

}  // namespace vexor
