#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/terminal/terminalPlatform.hpp"

namespace vexor {

// What a board's drop file says about the caller: where the caller's line is and what it speaks,
// its speed, the time the caller has left and the size of the caller's screen where it says.
struct DoorSettings {
  TerminalLine line;
  long baud = 0;
  long timeLimitSeconds = 0;
  std::optional<int> rows;
};

// A drop file read: the settings, or the one line that says which line of which file is wrong
// and the exit status it calls for (2 for a file that is missing or malformed, 1 for a caller
// whose terminal cannot show the show).
struct DoorFileRead {
  std::optional<DoorSettings> settings;
  std::string error;
  int status = 0;
};

// Reads DOOR32.SYS (the comm type, the inherited descriptor, the speed, the time left and the
// emulation) or DOOR.SYS (a stdio door: the speed, the minutes left, the graphics mode and the
// page length); which one it is the first line tells.
DoorFileRead readDoorFile(const std::string& path);

// The same from the file's text, `name` naming it in errors.
DoorFileRead parseDoorFile(std::string_view name, std::string_view text);

// Puts what the drop file says into the terminal's options: what the command line gave
// explicitly (a form, a size, a shorter time limit) stays.
void applyDoorSettings(const DoorSettings& door, TerminalOptions& options);

}  // namespace vexor
