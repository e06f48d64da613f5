#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vexor {

// The ways the show can be drawn in a terminal, best first.
enum class TerminalForm : std::uint8_t { sixel, truecolor, xterm256, ansi16 };

// The form by its name on the command line: sixel, truecolor, 256 or 16.
std::optional<TerminalForm> terminalFormNamed(std::string_view name);
// The name of a form, as the command line takes it.
const char* terminalFormName(TerminalForm form);

// What the program knows of the terminal when it chooses a form.
struct TerminalTraits {
  std::string colorTerm;  // $COLORTERM
  std::string term;       // $TERM
  // The attributes of the terminal's reply to the device-attributes query; none when it did not
  // answer in time.
  std::optional<std::vector<int>> deviceAttributes;
};

// The best form the terminal offers: sixel when its device attributes include sixel graphics
// (attribute 4), 24-bit colour when $COLORTERM says so (or $TERM names a direct-colour entry),
// the 256-colour palette when $TERM names one, else the 16 colours every ANSI terminal has.
TerminalForm bestTerminalForm(const TerminalTraits& traits);

}  // namespace vexor
