#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "options/optionTable.hpp"

namespace vexor {

// Reads a settings file against a table's syntax: each line `name = value` sets the long option
// `name` as `--name=value` would, a line `name` alone as `--name` would (an option without a
// value also takes `name = yes`, and `name = no` leaves it out); '#' starts a comment, blank
// lines are skipped, and a later line wins over an earlier one. Calls `take` with each option's
// row and value, in order; the first bad line ends the reading with one line that names the file
// and the line: "PATH:3: unknown option \"frob\"".
Result<GivenOptions> readSettingsFile(std::span<const OptionSyntax* const> table, std::string_view path,
                                      std::string_view text, const TakeOption& take);

// A setting a program keeps in its settings file: `name = value`, or no line at all (nullopt).
struct KeptSetting {
  std::string_view name;
  std::optional<std::string> value;
};

// The text of a settings file with the kept settings in it: every line that sets one of them
// goes, the others (comments, blank lines and every other setting) stay as they are, and the kept
// settings follow at the end in the order given.
std::string withKeptSettings(std::string_view text, std::span<const KeptSetting> kept);

// Reads a settings file into `settings` through the table's handlers (see readSettingsFile).
template <typename Settings>
Result<GivenOptions> parseSettingsFile(std::span<const Option<Settings>> table, std::string_view path,
                                       std::string_view text, Settings& settings) {
  const std::vector<const OptionSyntax*> rows = syntaxOf(table);
  return readSettingsFile(rows, path, text, [&](std::size_t row, std::string_view value) {
    return table[row].apply(settings, value);
  });
}

}  // namespace vexor
