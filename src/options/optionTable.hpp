#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frame/result.hpp"

namespace vexor {

// Whether an option takes a value: never; always (after '=' or as the next argument), not empty;
// always, and it may be empty (an empty list); or only when given after '=' (so that a word after
// it is never taken for it).
enum class Argument : std::uint8_t { none, required, requiredMayBeEmpty, optional };

// What a second use of an option means: the last one counts (as GNU tools have it), or it is an
// error because the option names one thing (an output file, a moment).
enum class Repeat : std::uint8_t { lastWins, once };

// Where an option may be given: on the command line and in a settings file, or on the command
// line only (--help, --version: asked for once, not kept).
enum class Source : std::uint8_t { anywhere, commandLineOnly };

// How an option is written and what --help says of it: the part of a row of an option table that
// the reading of a command line, the help text and the checks of the documentation share.
struct OptionSyntax {
  std::string_view name;  // without the leading "--"
  char shortName = 0;     // 0: none
  Argument argument = Argument::none;
  std::string_view argumentName;  // such as "N" or "WIDTHxHEIGHT", as --help writes it
  // The description, one line or more: each line after the first starts at the description's
  // column in --help, and may indent further (a list of the values).
  std::string_view help;
  std::size_t group = 0;  // the heading of --help it is listed under
  Repeat repeat = Repeat::lastWins;
  Source source = Source::anywhere;
};

// One row of a program's option table: the option as written and documented, and what it does to
// the program's settings with its value ("" when it takes none or was given without one). The
// handler returns why the value is not usable; the reader adds the option and the value.
template <typename Settings>
struct Option {
  OptionSyntax syntax;
  Status (*apply)(Settings& settings, std::string_view value);
};

// A heading of --help, with the lines (if any) that follow its options.
struct OptionGroup {
  std::string_view heading;
  std::string_view note;  // whole lines, each ending in '\n'
};

// The text of --help around the options: what comes before the first heading, the headings, the
// column the descriptions start at, and what follows the last group.
struct HelpLayout {
  std::string_view before;
  std::span<const OptionGroup> groups;
  std::size_t column = 0;
  std::string_view after;
};

// An option as a command line or a settings file gave it: its row and the spelling that named it
// ("--fps", "-h"), for the checks that look at the whole command line.
struct GivenOption {
  const OptionSyntax* syntax = nullptr;
  std::string spelling;
};

// The options a command line gave, in order.
class GivenOptions {
 public:
  void add(GivenOption option) { given_.push_back(std::move(option)); }
  // The first use of the long option `name`, or nullptr when it was not given.
  const GivenOption* find(std::string_view name) const;
  bool has(std::string_view name) const { return find(name) != nullptr; }
  const std::vector<GivenOption>& all() const { return given_; }

 private:
  std::vector<GivenOption> given_;
};

// Reads a command line (without the program's name) in the GNU form against a table's syntax:
// `--name value`, `--name=value`, an optional value only after '=', short options together
// ("-h"), `--` before no more options. An argument that starts with "--" is never taken as a
// value. Calls `take` with each option's row and value, in order; stops at the first error, with
// the one line that names it.
using TakeOption = std::function<Status(std::size_t row, std::string_view value)>;
Result<GivenOptions> readCommandLine(std::span<const OptionSyntax* const> table,
                                     const std::vector<std::string>& arguments, const TakeOption& take);

// A value as every message of the options quotes it: in double quotes.
std::string quoted(std::string_view text);

// The message for a value an option's handler refused: `--name "value": why`.
Error badOptionValue(std::string_view spelling, std::string_view value, const Error& why);

// An option as --help and the man page write it: "-h, --help", "--display N",
// "--window[=WIDTHxHEIGHT]".
std::string optionSynopsis(const OptionSyntax& option);

// The whole --help: the text before, each group's heading, options and note, the text after.
std::string optionHelp(std::span<const OptionSyntax* const> table, const HelpLayout& layout);

// The syntax of every row of a program's table, in order.
template <typename Settings>
std::vector<const OptionSyntax*> syntaxOf(std::span<const Option<Settings>> table) {
  std::vector<const OptionSyntax*> rows;
  rows.reserve(table.size());
  for (const Option<Settings>& option : table)
    rows.push_back(&option.syntax);
  return rows;
}

// Reads a command line into `settings` through the table's handlers (see readCommandLine).
template <typename Settings>
Result<GivenOptions> parseOptions(std::span<const Option<Settings>> table,
                                  const std::vector<std::string>& arguments, Settings& settings) {
  const std::vector<const OptionSyntax*> rows = syntaxOf(table);
  return readCommandLine(rows, arguments, [&](std::size_t row, std::string_view value) {
    return table[row].apply(settings, value);
  });
}

}  // namespace vexor
