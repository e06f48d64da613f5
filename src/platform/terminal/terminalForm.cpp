/*
 * Converts between form names and TerminalForm values, and picks a form by testing a terminal's
 * traits from the richest form down to a fallback that needs no evidence.
 */
#include "platform/terminal/terminalForm.hpp"

#include <algorithm>

namespace vexor {
namespace {

// The device attribute that says a terminal draws sixel graphics.
constexpr int sixelAttribute = 4;

bool contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

}  // namespace

// Matches whole names, case included, so "Sixel" or an empty name gives nullopt; keep the strings
// in step with terminalFormName.
std::optional<TerminalForm> terminalFormNamed(std::string_view name) {
  if (name == "sixel") return TerminalForm::sixel;
  if (name == "truecolor") return TerminalForm::truecolor;
  if (name == "256") return TerminalForm::xterm256;
  if (name == "16") return TerminalForm::ansi16;
  return std::nullopt;
}

const char* terminalFormName(TerminalForm form) {
  switch (form) {
    case TerminalForm::sixel:
      return "sixel";
    case TerminalForm::truecolor:
      return "truecolor";
    case TerminalForm::xterm256:
      return "256";
    case TerminalForm::ansi16:
      return "16";
  }
  // Reached only by a value that is none of the enumerators.
  return "16";
}

TerminalForm bestTerminalForm(const TerminalTraits& traits) {
  // Attributes {62, 4} give sixel, but {4} alone does not; without a match the environment's
  // values decide.
  if (traits.deviceAttributes) {
    const std::vector<int>& attributes = *traits.deviceAttributes;
    // The first value is the terminal's class, not an attribute.
    if (attributes.size() > 1 &&
        std::find(attributes.begin() + 1, attributes.end(), sixelAttribute) != attributes.end())
      return TerminalForm::sixel;
  }
  if (traits.colorTerm == "truecolor" || traits.colorTerm == "24bit") return TerminalForm::truecolor;
  // A substring test, so "xterm-direct" matches; it comes before the 256-colour test, so a name
  // holding both gives truecolor.
  if (contains(traits.term, "direct")) return TerminalForm::truecolor;
  if (contains(traits.term, "256color")) return TerminalForm::xterm256;
  return TerminalForm::ansi16;
}

}  // namespace vexor
