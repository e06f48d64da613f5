#include "options/optionTable.hpp"

namespace vexor {
namespace {

// Writes an option's description: the first line after the synopsis, padded to the column (or
// on a line of its own when the synopsis reaches it), the others indented to the column.
void writeOption(std::string& help, const OptionSyntax& option, std::size_t column) {
  std::string line = "  " + optionSynopsis(option);
  if (line.size() + 2 > column) {
    help += line + '\n';
    line.clear();
  }
  std::string_view text = option.help;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    line.resize(column, ' ');
    help += line;
    help += text.substr(0, end);
    help += '\n';
    line.clear();
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
}

}  // namespace

std::string optionSynopsis(const OptionSyntax& option) {
  std::string synopsis;
  if (option.shortName != 0) synopsis += std::string{'-', option.shortName} + ", ";
  synopsis += "--";
  synopsis += option.name;
  switch (option.argument) {
    case Argument::none:
      break;
    case Argument::required:
    case Argument::requiredMayBeEmpty:
      synopsis += ' ';
      synopsis += option.argumentName;
      break;
    case Argument::optional:
      synopsis += "[=";
      synopsis += option.argumentName;
      synopsis += ']';
      break;
  }
  return synopsis;
}

std::string optionHelp(std::span<const OptionSyntax* const> table, const HelpLayout& layout) {
  std::string help(layout.before);
  for (std::size_t group = 0; group < layout.groups.size(); ++group) {
    if (group > 0) help += '\n';
    help += layout.groups[group].heading;
    help += '\n';
    for (const OptionSyntax* option : table)
      if (option->group == group) writeOption(help, *option, layout.column);
    help += layout.groups[group].note;
  }
  help += layout.after;
  return help;
}

}  // namespace vexor
