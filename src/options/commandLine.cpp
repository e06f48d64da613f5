/*
 * Turns the program's arguments into a list of given options, checked against a table of option
 * rows. One pass goes left to right: each argument is sorted into long, short or unexpected, its
 * row is looked up, and every option found goes through the same apply step, which checks it,
 * records it and hands its row number and value to the caller's callback. The first error ends the
 * pass and is returned instead of the list, though callbacks already made for earlier options have
 * had their effect.
 */
#include <algorithm>

#include "options/optionTable.hpp"

namespace vexor {
namespace {

bool takesValue(const OptionSyntax& option) {
  return option.argument == Argument::required || option.argument == Argument::requiredMayBeEmpty;
}

// Serves a single read(), which moves the result out at the end. It borrows the table, the
// arguments and the callback, so all three must outlive it.
class Reader {
 public:
  Reader(std::span<const OptionSyntax* const> table, const std::vector<std::string>& arguments,
         const TakeOption& take)
      : table_(table), arguments_(arguments), take_(take) {}

  Result<GivenOptions> read() {
    for (index_ = 0; index_ < arguments_.size(); ++index_) {
      const std::string& argument = arguments_[index_];
      // A bare "--" is accepted only as the last argument, since nothing but options is taken.
      if (argument == "--") {
        if (index_ + 1 < arguments_.size()) return unexpected(arguments_[index_ + 1]);
        break;
      }
      Status read;
      if (argument.rfind("--", 0) == 0) {
        // This may move index_ on by one, when the option takes the next argument as its value.
        read = longOption(argument);
      } else if (argument.size() > 1 && argument[0] == '-') {
        // A lone "-" fails the size test above and is reported as unexpected.
        read = shortOptions(argument);
      } else {
        read = unexpected(argument);
      }
      if (!read.ok()) return read.error();
    }
    return std::move(given_);
  }

 private:
  Status longOption(std::string_view argument) {
    const std::size_t equals = argument.find('=');
    // For "--size=5" the '=' is at 6, so the name is the 4 characters from position 2; without '='
    // the count stays npos and the name runs to the end.
    const std::string_view name = argument.substr(2, equals == std::string_view::npos ? equals : equals - 2);
    const std::size_t row = rowNamed(name);
    if (row == table_.size())
      return Error{"unknown option " + quoted(argument.substr(0, equals)) + " (see --help)"};
    const OptionSyntax& option = *table_[row];
    const std::string spelling = "--" + std::string(name);
    if (equals != std::string_view::npos) {
      if (option.argument == Argument::none) return Error{spelling + " takes no value"};
      return apply(row, spelling, argument.substr(equals + 1));
    }
    // An option with an optional value gets an empty one here, because only '=' can join a value
    // to it.
    if (!takesValue(option)) return apply(row, spelling, {});
    // A next argument that is itself an option means the value was left out.
    if (index_ + 1 >= arguments_.size() || arguments_[index_ + 1].rfind("--", 0) == 0)
      return needsValue(option, spelling);
    // Stepping index_ past the value keeps read() from taking it for an argument of its own. A
    // value such as "-5" is accepted, as only a leading "--" is refused.
    return apply(row, spelling, arguments_[++index_]);
  }

  // Short options may come together ("-h"); none of them takes a value.
  Status shortOptions(std::string_view argument) {
    for (std::size_t i = 1; i < argument.size(); ++i) {
      const std::string spelling{'-', argument[i]};
      // A shortName of 0 marks a row without a short form.
      const auto found = std::find_if(table_.begin(), table_.end(), [&](const OptionSyntax* option) {
        return option->shortName != 0 && option->shortName == argument[i];
      });
      if (found == table_.end()) return Error{"unknown option " + quoted(spelling) + " (see --help)"};
      VEXOR_TRY(apply(static_cast<std::size_t>(found - table_.begin()), spelling, {}));
    }
    return {};
  }

  Status apply(std::size_t row, const std::string& spelling, std::string_view value) {
    const OptionSyntax& option = *table_[row];
    // "--name=" arrives here with an empty value, which only Argument::required refuses.
    if (option.argument == Argument::required && value.empty()) return needsValue(option, spelling);
    if (option.repeat == Repeat::once && given_.has(option.name)) return Error{spelling + " is given twice"};
    given_.add({&option, spelling});
    const Status applied = take_(row, value);
    if (!applied.ok()) return badOptionValue(spelling, value, applied.error());
    return {};
  }

  static Error needsValue(const OptionSyntax& option, const std::string& spelling) {
    return Error{spelling + " needs " + std::string(option.argumentName) + " (see --help)"};
  }

  Error unexpected(std::string_view argument) const {
    std::string message = "unexpected argument " + quoted(argument);
    // The usual slip: a value after an option whose value is optional, without the '=' that
    // joins it.
    const std::string_view previous =
        index_ > 0 ? std::string_view(arguments_[index_ - 1]) : std::string_view();
    // After "--log=a b" the name looked up is "log=a", which matches no row, so the general hint
    // is given.
    const std::size_t row = previous.rfind("--", 0) == 0 ? rowNamed(previous.substr(2)) : table_.size();
    if (row < table_.size() && table_[row]->argument == Argument::optional) {
      message += " (a value of " + std::string(previous) + " goes with '=': " + std::string(previous) + "=" +
                 std::string(argument) + ")";
    } else {
      message += " (it takes options only; see --help)";
    }
    return Error{message};
  }

  // Returns the table's size when no row has the name; callers must test for that before indexing.
  std::size_t rowNamed(std::string_view name) const {
    const auto found = std::find_if(table_.begin(), table_.end(),
                                    [&](const OptionSyntax* option) { return option->name == name; });
    return static_cast<std::size_t>(found - table_.begin());
  }

  std::span<const OptionSyntax* const> table_;
  const std::vector<std::string>& arguments_;
  const TakeOption& take_;
  // A member rather than a loop variable, because longOption advances it and unexpected looks back
  // from it.
  std::size_t index_ = 0;
  GivenOptions given_;
};

}  // namespace

std::string quoted(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  out += text;
  out += '"';
  return out;
}

// Returns the first match in the order given, or null when the option was not given.
const GivenOption* GivenOptions::find(std::string_view name) const {
  for (const GivenOption& option : given_)
    if (option.syntax->name == name) return &option;
  return nullptr;
}

Result<GivenOptions> readCommandLine(std::span<const OptionSyntax* const> table,
                                     const std::vector<std::string>& arguments, const TakeOption& take) {
  return Reader(table, arguments, take).read();
}

Error badOptionValue(std::string_view spelling, std::string_view value, const Error& why) {
  return Error{std::string(spelling) + " " + quoted(value) + ": " + why.message};
}

}  // namespace vexor
