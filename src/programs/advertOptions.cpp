#include "programs/advertOptions.hpp"

#include <charconv>
#include <optional>
#include <string_view>

#include "vexorVersion.hpp"

namespace vexor {
namespace {

// Window sizes outside these are typing errors rather than windows anyone can use.
constexpr int minWindowSide = 64;
constexpr int maxWindowSide = 16384;
constexpr int maxDisplay = 63;

// Whether an option takes a value: never, always (after '=' or as the next argument), or only
// when given after '=' (so that a word after it is never taken for it).
enum class Value : std::uint8_t { none, required, optional };

// What an option does with its value; returns why the value is not usable, or "" when it is.
using Apply = std::string (*)(AdvertCommandLine& line, std::string_view value);

struct Option {
  std::string_view name;  // without the leading "--"
  char shortName;         // 0: none
  Value value;
  Apply apply;
};

std::optional<long> numberFrom(std::string_view text) {
  if (text.empty() || text.size() > 10) return std::nullopt;
  long number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc{} || end != text.data() + text.size() || text.front() == '-' || text.front() == '+')
    return std::nullopt;
  return number;
}

std::string windowSize(AdvertCommandLine& line, std::string_view value) {
  line.options.desktop.start = WindowStart::window;
  if (value.empty()) return {};
  const std::size_t by = value.find('x');
  const std::optional<int> width = numberFrom(value.substr(0, by));
  const std::optional<int> height =
      by == std::string_view::npos ? std::nullopt : numberFrom(value.substr(by + 1));
  if (!width || !height) return "not a size WIDTHxHEIGHT, such as 1280x960";
  for (const int side : {*width, *height})
    if (side < minWindowSide || side > maxWindowSide)
      return "each side from " + std::to_string(minWindowSide) + " to " + std::to_string(maxWindowSide);
  line.options.desktop.windowWidth = *width;
  line.options.desktop.windowHeight = *height;
  line.options.desktop.windowSizeAsked = true;
  return {};
}

std::string scaleMode(AdvertCommandLine& line, std::string_view value) {
  if (value == "sharp") {
    line.options.desktop.scale = ScaleMode::sharp;
  } else if (value == "integer") {
    line.options.desktop.scale = ScaleMode::integer;
  } else if (value == "nearest") {
    line.options.desktop.scale = ScaleMode::nearest;
  } else {
    return "not one of sharp, integer, nearest";
  }
  return {};
}

std::string display(AdvertCommandLine& line, std::string_view value) {
  const std::optional<long> number = numberFrom(value);
  if (!number || *number > maxDisplay) return "not a monitor number (0 is the first)";
  line.options.desktop.display = static_cast<int>(*number);
  return {};
}

std::string terminalForm(AdvertCommandLine& line, std::string_view value) {
  line.options.inTerminal = true;
  if (value.empty()) return {};
  const std::optional<TerminalForm> form = terminalFormNamed(value);
  if (!form) return "not one of sixel, truecolor, 256, 16";
  line.options.terminal.form = form;
  return {};
}

std::string framesPerSecond(AdvertCommandLine& line, std::string_view value) {
  const std::optional<long> number = numberFrom(value);
  if (!number || *number < 1 || *number > 70) return "not a whole number from 1 to 70";
  line.options.terminal.framesPerSecond = static_cast<int>(*number);
  return {};
}

std::string baud(AdvertCommandLine& line, std::string_view value) {
  const std::optional<long> number = numberFrom(value);
  if (!number || *number < 50 || *number > 1'000'000'000) return "not a whole number from 50 to 1000000000";
  line.options.terminal.baud = *number;
  return {};
}

constexpr Option options[] = {
    {"help", 'h', Value::none,
     [](AdvertCommandLine& line, std::string_view) { return line.help = true, std::string(); }},
    {"version", 0, Value::none,
     [](AdvertCommandLine& line, std::string_view) { return line.version = true, std::string(); }},
    {"fullscreen", 0, Value::none,
     [](AdvertCommandLine& line, std::string_view) {
       return line.options.desktop.start = WindowStart::fullScreen, std::string();
     }},
    {"window", 0, Value::optional, windowSize},
    {"display", 0, Value::required, display},
    {"scale", 0, Value::required, scaleMode},
    {"mute", 0, Value::none,
     [](AdvertCommandLine& line, std::string_view) {
       return line.options.desktop.mute = true, std::string();
     }},
    {"no-hold", 0, Value::none,
     [](AdvertCommandLine& line, std::string_view) {
       return line.options.desktop.hold = ListingHold::none, std::string();
     }},
    {"terminal", 0, Value::optional, terminalForm},
    {"fps", 0, Value::required, framesPerSecond},
    {"baud", 0, Value::required, baud},
    {"bell", 0, Value::none,
     [](AdvertCommandLine& line, std::string_view) {
       return line.options.terminal.bell = true, std::string();
     }},
};

const Option* optionNamed(std::string_view name) {
  for (const Option& option : options)
    if (option.name == name) return &option;
  return nullptr;
}

const Option* optionWithShortName(char name) {
  for (const Option& option : options)
    if (option.shortName != 0 && option.shortName == name) return &option;
  return nullptr;
}

std::string quoted(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  out += text;
  out += '"';
  return out;
}

class Parser {
 public:
  explicit Parser(const std::vector<std::string>& arguments) : arguments_(arguments) {}

  AdvertCommandLine parse() {
    for (index_ = 0; index_ < arguments_.size() && line_.error.empty(); ++index_) {
      const std::string& argument = arguments_[index_];
      if (argument == "--") {
        if (index_ + 1 < arguments_.size()) unexpected(arguments_[index_ + 1]);
        break;
      }
      if (argument.rfind("--", 0) == 0) {
        longOption(argument);
      } else if (argument.size() > 1 && argument[0] == '-') {
        shortOptions(argument);
      } else {
        unexpected(argument);
      }
    }
    return std::move(line_);
  }

 private:
  void longOption(std::string_view argument) {
    const std::size_t equals = argument.find('=');
    const std::string_view name = argument.substr(2, equals == std::string_view::npos ? equals : equals - 2);
    const Option* option = optionNamed(name);
    if (!option) return fail("unknown option " + quoted(argument.substr(0, equals)) + " (see --help)");
    const std::string given = "--" + std::string(name);
    if (equals != std::string_view::npos) {
      if (option->value == Value::none) return fail(given + " takes no value");
      return apply(*option, given, argument.substr(equals + 1));
    }
    if (option->value != Value::required) return apply(*option, given, {});
    if (index_ + 1 >= arguments_.size()) return fail(given + " needs a value (see --help)");
    apply(*option, given, arguments_[++index_]);
  }

  // Short options may come together ("-h"); none of them takes a value yet.
  void shortOptions(std::string_view argument) {
    for (std::size_t i = 1; i < argument.size() && line_.error.empty(); ++i) {
      const Option* option = optionWithShortName(argument[i]);
      if (!option) return fail("unknown option " + quoted(std::string{'-', argument[i]}) + " (see --help)");
      apply(*option, std::string{'-', argument[i]}, {});
    }
  }

  void apply(const Option& option, const std::string& given, std::string_view value) {
    if (option.value == Value::required && value.empty()) return fail(given + " needs a value (see --help)");
    const std::string why = option.apply(line_, value);
    if (!why.empty()) fail(given + " " + quoted(value) + ": " + why);
  }

  void unexpected(std::string_view argument) {
    std::string message = "unexpected argument " + quoted(argument);
    // The usual slip: a size after --window without the '=' that joins an optional value.
    if (index_ > 0 && arguments_[index_ - 1] == "--window") {
      message += " (a window size goes with '=': --window=" + std::string(argument) + ")";
    } else {
      message += " (it takes options only; see --help)";
    }
    fail(message);
  }

  void fail(const std::string& message) {
    if (line_.error.empty()) line_.error = message;
  }

  const std::vector<std::string>& arguments_;
  std::size_t index_ = 0;
  AdvertCommandLine line_;
};

}  // namespace

AdvertCommandLine parseAdvertOptions(const std::vector<std::string>& arguments) {
  return Parser(arguments).parse();
}

std::string advertHelp() {
  return R"(Usage: vexor-advert [OPTION]...
Puts on the VEXOR-BBS advertisement: a self-running 320 x 200, 256-colour show with raster
bars, a swinging logo, a bouncing ball that clicks on every rebound and a colour ticker,
until Esc fades the screen to red and leaves a text listing, which is also printed on
standard output (in colour on a terminal, as plain text to a file or a pipe).

Keys:
  Esc             ends the show: the fade, then the listing; the listing stays until a key,
                  a click or a close. The show only takes a plain Esc: with Num Lock or
                  Caps Lock on, or Shift, Ctrl or Alt held, it says so on the screen for
                  3 seconds and in the window's title
  Alt+Enter       full screen <-> window
  close button    ends the show at once, without the fade or the listing (as do the
                  desktop's close shortcut, Ctrl+C in the terminal and SIGTERM)

Options on the desktop:
  --fullscreen             start on the whole screen, letterboxed at 4:3 (the default)
  --window[=WIDTHxHEIGHT]  start in a window, 1280x960 unless given; a window whose frame
                           would not fit on the monitor is made smaller, in its shape
  --display N              the monitor full screen uses, 0 the first (default 0)
  --scale MODE             how the screen's pixels are scaled:
                             sharp    whole-number pre-scale, then a linear filter: every
                                      pixel the same size to within one screen pixel, with
                                      at most one blended screen pixel at an edge (default)
                             integer  whole-number factors on both axes, as near the 5:6
                                      pixel shape of the 4:3 screen as fit, centred on black
                             nearest  each screen pixel from the nearest pixel: crisp, but
                                      rows and columns of uneven size
  --mute                   no sound; no audio device is opened
  --no-hold                end as soon as the listing is up (for scripts)

In the terminal:
  --terminal[=FORM]        show in this terminal instead of a window, drawn as FORM: sixel
                           (pictures), truecolor, 256 or 16 (colours of half-block
                           characters); without FORM the best the terminal offers (chosen
                           also when there is no display and stdout is a terminal)
  --fps N                  in the terminal, at most N pictures a second (1 to 70, default 35)
  --baud N                 in the terminal, the line's speed in bits per second (10 bits a
                           byte): pictures that would exceed it are dropped (default: no limit)
  --bell                   in the terminal, the bell at every rebound (default: silent)
  In the terminal every Esc counts as a plain one (a terminal sends no lock or Shift state
  with it); Ctrl+C, SIGTERM and SIGHUP end the show at once, the terminal as it was.

Information:
  -h, --help               this text, then end
  --version                the version, then end

Exit status: 0 after Esc or a close, 1 when there is no display to show on or a run-time
error, 2 on a bad option (one line on stderr names it).
)";
}

std::string advertVersion() {
  return std::string("vexor-advert ") + versionNumber + "\n";
}

}  // namespace vexor
