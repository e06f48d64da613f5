#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/terminal/terminalPlatform.hpp"

namespace vexor {

// The options of vexor-advert that concern the show in a terminal.
struct TerminalChoice {
  bool asked = false;  // --terminal was given
  TerminalOptions options;
};

// Takes one argument if it is a terminal option (--terminal[=FORM], --fps N, --baud N, --bell),
// with the value that follows it for --fps and --baud. Returns false when the argument is not
// one of them; sets `error` to one line when it is one with a bad value.
bool takeTerminalOption(std::string_view argument, const char* next, int& used, TerminalChoice& choice,
                        std::string& error);

// The lines of --help that describe the terminal options.
extern const char* const terminalOptionsHelp;

}  // namespace vexor
