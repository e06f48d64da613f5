/*
 * Recognises the terminal options one argument at a time and stores their values in the caller's
 * TerminalChoice. takeTerminalOption() tries the flags first, then --fps and --baud, whose value
 * valueOf() finds and numberIn() checks against its range. The caller steps on by `used`
 * arguments: 1, 2 when the value was the next argument, or 0 when the argument is not one of
 * these. A bad value still returns true, so the caller must pass `error` in empty and look at it
 * afterwards.
 */
#include "programs/terminalOptions.hpp"

#include <charconv>

namespace vexor {
namespace {

// A whole number within [low, high], the whole of the text.
std::optional<long> numberIn(std::string_view text, long low, long high) {
  long value = 0;
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Stopping early counts as failure: "35x" reads as 35 but leaves the x, so it is refused. Empty
  // text and a number too large for long set `failure`.
  if (failure != std::errc() || end != text.data() + text.size() || value < low || value > high)
    return std::nullopt;
  return value;
}

// The value of "--name=VALUE" or of "--name VALUE"; null when there is none.
std::optional<std::string_view> valueOf(std::string_view argument, std::string_view name, const char* next,
                                        int& used) {
  if (argument.size() > name.size() && argument.substr(0, name.size()) == name &&
      argument[name.size()] == '=') {
    used = 1;
    return argument.substr(name.size() + 1);
  }
  // The next argument is taken whatever it looks like: "--fps --bell" uses both, and numberIn()
  // then refuses "--bell" as a number.
  if (argument != name || !next) return std::nullopt;
  used = 2;
  return std::string_view(next);
}

}  // namespace

const char* const terminalOptionsHelp =
    "  --terminal[=FORM]  show in this terminal instead of a window, drawn as FORM: sixel\n"
    "                     (pictures), truecolor, 256 or 16 (colours of half-block characters);\n"
    "                     without FORM the best the terminal offers (chosen also when there is\n"
    "                     no display and stdout is a terminal)\n"
    "  --fps N            in the terminal, at most N pictures a second (1 to 70, default 35)\n"
    "  --baud N           in the terminal, the line's speed in bits per second (10 bits a byte):\n"
    "                     pictures that would exceed it are dropped (default: no limit)\n"
    "  --bell             in the terminal, the bell at every rebound (default: silent)\n";

bool takeTerminalOption(std::string_view argument, const char* next, int& used, TerminalChoice& choice,
                        std::string& error) {
  used = 1;
  if (argument == "--terminal") {
    choice.asked = true;
    return true;
  }
  if (argument.substr(0, 11) == "--terminal=") {
    const std::optional<TerminalForm> form = terminalFormNamed(argument.substr(11));
    if (!form)
      error =
          "--terminal takes sixel, truecolor, 256 or 16 (got \"" + std::string(argument.substr(11)) + "\")";
    // An unknown form still marks the terminal as asked for and leaves `form` empty, as plain
    // --terminal does; only `error` tells the two apart.
    choice.asked = true;
    choice.options.form = form;
    return true;
  }
  if (argument == "--bell") {
    choice.options.bell = true;
    return true;
  }
  for (const std::string_view name : {std::string_view("--fps"), std::string_view("--baud")}) {
    const std::optional<std::string_view> value = valueOf(argument, name, next, used);
    if (!value) {
      // The bare name with nothing after it is this option without its value; any other argument
      // goes on to the next name.
      if (argument == name) {
        error = std::string(name) + " needs a number";
        return true;
      }
      continue;
    }
    const bool fps = name == "--fps";
    const std::optional<long> number = fps ? numberIn(*value, 1, 70) : numberIn(*value, 50, 1'000'000'000);
    if (!number) {
      error = fps ? "--fps takes a whole number from 1 to 70"
                  : "--baud takes a whole number from 50 to 1000000000";
      error += " (got \"" + std::string(*value) + "\")";
    } else if (fps) {
      choice.options.framesPerSecond = static_cast<int>(*number);
    } else {
      choice.options.baud = *number;
    }
    return true;
  }
  used = 0;
  return false;
}

}  // namespace vexor
