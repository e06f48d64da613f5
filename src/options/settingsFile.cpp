/*
 * Turns the text of a settings file into calls on an option table, and rewrites such a text with
 * new values for some settings. Both directions cut the text at '\n' and parse each line with
 * settingLine, so they agree on which option a line names. When reading, readLine finds the named
 * row, valueOf works out the value it is taken with, and the caller's `take` gets the row's index
 * and that value. Lines, names and values are views into the caller's text until a string has to
 * be built.
 */
#include "options/settingsFile.hpp"

#include <algorithm>

namespace vexor {
namespace {

// With '\r' counted as a blank, a file with CR LF line ends reads the same as one with LF.
constexpr std::string_view blanks = " \t\r";

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// One line of a settings file without its comment: its option's name and the value after '='.
struct SettingLine {
  std::string_view name;  // "" for a blank line or a comment
  std::optional<std::string_view> value;
};

bool isNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// Returns nullopt for a malformed line, but an empty name for one with nothing to set. " fps = 30
// # x" gives "fps" and "30"; "fps =" gives an empty value, "fps" alone gives none.
std::optional<SettingLine> settingLine(std::string_view line) {
  const std::string_view text = trimmed(line.substr(0, line.find('#')));
  if (text.empty()) return SettingLine{};
  // Only the first '=' divides the line, so a value may contain others.
  const std::size_t equals = text.find('=');
  SettingLine setting{trimmed(text.substr(0, equals)), std::nullopt};
  if (equals != std::string_view::npos) setting.value = trimmed(text.substr(equals + 1));
  // A name as the option's long name without its "--": a letter first, then letters, digits and '-'.
  if (setting.name.empty() || setting.name.front() < 'a' || setting.name.front() > 'z' ||
      !std::all_of(setting.name.begin(), setting.name.end(), isNameCharacter))
    return std::nullopt;
  return setting;
}

// The value an option is taken with, or nullopt when a flag's line says "no".
Result<std::optional<std::string_view>> valueOf(const OptionSyntax& option, const SettingLine& line) {
  const std::string name(option.name);
  switch (option.argument) {
    case Argument::none:
      // The outer optional says whether the option is taken at all: here it holds an empty view,
      // while "no" leaves it without one.
      if (!line.value || *line.value == "yes") return std::optional<std::string_view>(std::string_view());
      if (*line.value == "no") return std::optional<std::string_view>();
      return Error{name + " takes yes or no, not " + quoted(*line.value)};
    case Argument::required:
      if (!line.value || line.value->empty())
        return Error{name + " needs " + std::string(option.argumentName)};
      return std::optional(*line.value);
    case Argument::requiredMayBeEmpty:
      if (!line.value) return Error{name + " needs " + std::string(option.argumentName)};
      return std::optional(*line.value);
    case Argument::optional:
      return std::optional(line.value.value_or(std::string_view()));
  }
  return std::optional<std::string_view>();
}

// Reads one line; its errors without the file and the line.
Status readLine(std::span<const OptionSyntax* const> table, std::string_view text, const TakeOption& take,
                GivenOptions& given) {
  const std::optional<SettingLine> line = settingLine(text);
  if (!line) return Error{"not a line \"name = value\": " + quoted(trimmed(text))};
  if (line->name.empty()) return {};
  const auto found = std::find_if(table.begin(), table.end(),
                                  [&](const OptionSyntax* option) { return option->name == line->name; });
  if (found == table.end()) return Error{"unknown option " + quoted(line->name)};
  const OptionSyntax& option = **found;
  if (option.source == Source::commandLineOnly)
    return Error{std::string(option.name) + " goes on the command line only"};
  const Result<std::optional<std::string_view>> value = valueOf(option, *line);
  if (!value) return value.error();
  // A "no" ends here, with neither `given` nor `take` told of the option.
  if (!*value) return {};
  // The entry points at the table's row, so the rows must outlive the returned GivenOptions.
  given.add({&option, std::string(option.name)});
  const Status applied = take(static_cast<std::size_t>(found - table.begin()), **value);
  if (!applied.ok()) return badOptionValue(option.name, **value, applied.error());
  return {};
}

}  // namespace

Result<GivenOptions> readSettingsFile(std::span<const OptionSyntax* const> table, std::string_view path,
                                      std::string_view text, const TakeOption& take) {
  GivenOptions given;
  std::size_t number = 1;
  // Blank and comment lines count too, so the number matches an editor's. A final '\n' leaves
  // `rest` empty and adds no line.
  for (std::string_view rest = text; !rest.empty(); ++number) {
    const std::size_t end = rest.find('\n');
    const Status read = readLine(table, rest.substr(0, end), take, given);
    if (!read.ok())
      return Error{std::string(path) + ":" + std::to_string(number) + ": " + read.error().message};
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  return given;
}

std::string withKeptSettings(std::string_view text, std::span<const KeptSetting> kept) {
  std::string out;
  for (std::string_view rest = text; !rest.empty();) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    const std::optional<SettingLine> setting = settingLine(line);
    // A malformed line is nullopt here and stays in the text rather than stopping the rewrite.
    const bool replaced = setting && std::any_of(kept.begin(), kept.end(), [&](const KeptSetting& keep) {
                            return keep.name == setting->name;
                          });
    if (replaced) continue;
    out += line;
    // Ends even a last line that had no '\n', so the first kept setting starts on its own line.
    out += '\n';
  }
  // A setting without a value has lost its lines above and gets no new one.
  for (const KeptSetting& keep : kept)
    if (keep.value) out += std::string(keep.name) + " = " + *keep.value + "\n";
  return out;
}

}  // namespace vexor
