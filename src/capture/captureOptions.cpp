#include "capture/captureOptions.hpp"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string_view>
#include <utility>

#include "capture/outputFile.hpp"
#include "capture/videoRecording.hpp"
#include "frame/keyNames.hpp"
#include "frame/scene.hpp"

namespace vexor {
namespace {

constexpr std::pair<std::string_view, std::uint8_t> heldKeyNames[] = {
    {"shift", keyState::leftShift}, {"ctrl", keyState::ctrl},         {"alt", keyState::alt},
    {"numlock", keyState::numLock}, {"capslock", keyState::capsLock},
};

// Start-up switches the Esc trap on after its second poll: an Esc before that is not recorded.
constexpr std::uint64_t firstStepWithEscTrap = 3;

// Show time beyond this many seconds would not fit the clock's count of ticks.
constexpr double maxShowSeconds = 1e9;

bool allDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// A whole number of at least 1 written in decimal digits.
std::optional<std::uint64_t> countFrom(std::string_view text) {
  if (!allDigits(text)) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value == 0) return std::nullopt;
  return value;
}

// A decimal number of seconds, digits with at most one point and at most `maxDecimals` digits
// after it; no sign, no exponent.
std::optional<double> secondsFrom(std::string_view text, std::size_t maxDecimals) {
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  if (!allDigits(whole)) return std::nullopt;
  if (point != std::string_view::npos) {
    const std::string_view fraction = text.substr(point + 1);
    if (!allDigits(fraction) || fraction.size() > maxDecimals) return std::nullopt;
  }
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Text from the command line in double quotes, for a message.
std::string inQuotes(std::string_view text) {
  std::string out = "\"";
  out += text;
  out += '"';
  return out;
}

// Whether an option's value may be the empty string.
enum class EmptyValue : std::uint8_t { refused, allowed };

class Parser {
 public:
  explicit Parser(const std::vector<std::string>& arguments) : arguments_(arguments) {}

  Result<CaptureOptions> parse() {
    for (index_ = 0; index_ < arguments_.size(); ++index_) {
      const std::string& argument = arguments_[index_];
      if (argument.rfind("--", 0) != 0 || argument.size() == 2) {
        return fail("unexpected argument " + inQuotes(argument) + " (options start with --; see --help)");
      }
      const std::size_t equals = argument.find('=');
      name_ = argument.substr(0, equals);
      inlineValue_ = equals == std::string::npos ? std::nullopt : std::optional(argument.substr(equals + 1));
      VEXOR_TRY(option());
    }
    VEXOR_TRY(checkCombination());
    return std::move(options_);
  }

 private:
  Status option() {
    if (name_ == "--help") return flag(options_.help);
    if (name_ == "--version") return flag(options_.version);
    if (name_ == "--quiet") return flag(options_.quiet);
    if (name_ == "--clock") return clock();
    if (name_ == "--esc") return once(options_.esc);
    if (name_ == "--esc-mods") return escMods();
    if (name_ == "--key") return key();
    if (name_ == "--snap") return snap();
    if (name_ == "--until") return once(options_.until);
    if (name_ == "--gif") return file(options_.gifPath);
    if (name_ == "--scale") return scale();
    if (name_ == "--video") return video();
    if (name_ == "--fps") return framesPerSecond();
    if (name_ == "--wav") return file(options_.wavPath);
    if (name_ == "--tones") return file(options_.tonesPath);
    if (name_ == "--text") return file(options_.textPath);
    if (name_ == "--text-ansi") return file(options_.textAnsiPath);
    return fail("unknown option " + name_ + " (see --help)");
  }

  static Error fail(const std::string& message) { return Error{message}; }
  Error badValue(const std::string& why) const { return fail(name_ + " " + value_ + ": " + why); }

  // The option's value: after '=' or the next argument. A next argument that is itself an
  // option means the value was left out.
  Result<std::string> value(const char* what, EmptyValue empty = EmptyValue::refused) {
    if (inlineValue_) {
      value_ = *inlineValue_;
    } else if (index_ + 1 < arguments_.size() && arguments_[index_ + 1].rfind("--", 0) != 0) {
      value_ = arguments_[++index_];
    } else {
      return fail(name_ + " needs " + what);
    }
    if (value_.empty() && empty == EmptyValue::refused) return fail(name_ + " needs " + what);
    return value_;
  }

  Status flag(bool& set) {
    if (inlineValue_) return fail(name_ + " takes no value");
    set = true;
    return {};
  }

  Status rejectRepeat(bool given) {
    if (given) return fail(name_ + " is given twice");
    return {};
  }

  // An option that names one moment and may be given once.
  Status once(std::optional<NamedMoment>& slot) {
    const Result<std::string> text = value("WHEN");
    if (!text) return text.error();
    Result<NamedMoment> given = moment(*text);
    if (!given) return given.error();
    VEXOR_TRY(rejectRepeat(slot.has_value()));
    slot = std::move(*given);
    return {};
  }

  Status file(std::string& path) {
    VEXOR_TRY(rejectRepeat(!path.empty()));
    Result<std::string> given = value("FILE");
    if (!given) return given.error();
    path = std::move(*given);
    return {};
  }

  Status clock() {
    VEXOR_TRY(rejectRepeat(clockGiven_));
    clockGiven_ = true;
    const Result<std::string> text = value("SECONDS");
    if (!text) return text.error();
    const auto seconds = secondsFrom(*text, 2);
    if (!seconds || *seconds >= 86400) return badValue("expected seconds since midnight, 0 to 86399.99");
    options_.clockSeconds = seconds;
    return {};
  }

  Status scale() {
    VEXOR_TRY(rejectRepeat(scaleGiven_));
    scaleGiven_ = true;
    const Result<std::string> text = value("N");
    if (!text) return text.error();
    const auto n = countFrom(*text);
    if (!n || *n > maxScale) return badValue("expected a whole number from 1 to " + std::to_string(maxScale));
    options_.scale = static_cast<int>(*n);
    options_.videoScale = options_.scale;
    return {};
  }

  Status video() {
    VEXOR_TRY(file(options_.videoPath));
    if (!videoContainerFor(options_.videoPath)) {
      return badValue(std::string("a video is ") + videoExtensions);
    }
    return {};
  }

  Status framesPerSecond() {
    VEXOR_TRY(rejectRepeat(fpsGiven_));
    fpsGiven_ = true;
    const Result<std::string> text = value("N");
    if (!text) return text.error();
    const auto n = countFrom(*text);
    if (!n || *n > maxVideoFramesPerSecond) {
      return badValue("expected a whole number from 1 to " + std::to_string(maxVideoFramesPerSecond) +
                      " (the show's refresh rate)");
    }
    options_.videoFramesPerSecond = static_cast<int>(*n);
    return {};
  }

  Status escMods() {
    VEXOR_TRY(rejectRepeat(escModsGiven_));
    escModsGiven_ = true;
    // An empty list is allowed and means no key held.
    const Result<std::string> list = value("LIST", EmptyValue::allowed);
    if (!list) return list.error();
    std::string_view rest = *list;
    while (!rest.empty()) {
      const std::size_t comma = rest.find(',');
      const std::string_view held = rest.substr(0, comma);
      bool known = false;
      for (const auto& [heldName, bit] : heldKeyNames) {
        if (held == heldName) {
          options_.escState |= bit;
          known = true;
        }
      }
      if (!known) {
        return badValue(inQuotes(held) + " is not one of shift, ctrl, alt, numlock, capslock");
      }
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    return {};
  }

  Status key() {
    const Result<std::string> text = value("WHEN:NAME");
    if (!text) return text.error();
    Result<std::pair<NamedMoment, std::string>> parts = momentAndRest(*text, "NAME");
    if (!parts) return parts.error();
    const auto& [when, name] = *parts;
    const auto code = scanCodeOfKey(name);
    if (!code) return badValue("unknown key " + inQuotes(name) + " (known: " + knownKeyNames() + ")");
    options_.keys.push_back({when, KeyPress{*code, 0}});
    return {};
  }

  Status snap() {
    const Result<std::string> text = value("WHEN:FILE.png");
    if (!text) return text.error();
    Result<std::pair<NamedMoment, std::string>> parts = momentAndRest(*text, "FILE.png");
    if (!parts) return parts.error();
    auto& [when, path] = *parts;
    if (path == standardOutputName) {
      return badValue("a snap goes to a file, not to standard output (./- names a file called -)");
    }
    options_.snaps.push_back({std::move(when), std::move(path)});
    return {};
  }

  // A value of the form WHEN:REST; WHEN itself holds a colon unless it is "end".
  Result<std::pair<NamedMoment, std::string>> momentAndRest(const std::string& text, const char* restName) {
    std::size_t split = std::string::npos;
    if (text.rfind("end:", 0) == 0) {
      split = 3;
    } else if (const std::size_t kind = text.find(':'); kind != std::string::npos) {
      split = text.find(':', kind + 1);
    }
    if (split == std::string::npos || split + 1 >= text.size()) {
      return badValue(std::string("expected WHEN:") + restName);
    }
    Result<NamedMoment> when = moment(text.substr(0, split));
    if (!when) return when.error();
    return std::pair(std::move(*when), text.substr(split + 1));
  }

  Result<NamedMoment> moment(const std::string& text) const {
    NamedMoment named{When::atEnd(), name_ + " " + value_};
    if (text == "end") return named;
    const std::size_t colon = text.find(':');
    const std::string kind = text.substr(0, colon);
    const std::string_view argument =
        colon == std::string::npos ? std::string_view() : std::string_view(text).substr(colon + 1);
    if (kind == "step" || kind == "pass") {
      const auto n = countFrom(argument);
      if (!n) return badValue(kind + " needs a whole number from 1");
      named.when = kind == "step" ? When::atStep(*n) : When::atPass(*n);
    } else if (kind == "scene") {
      bool known = false;
      for (const Scene scene : allScenes) {
        if (argument == sceneName(scene)) {
          named.when = When::atScene(scene);
          known = true;
        }
      }
      if (!known) return badValue("unknown scene " + inQuotes(argument) + " (known: " + sceneList() + ")");
    } else if (kind == "time") {
      const auto seconds = secondsFrom(argument, std::numeric_limits<std::size_t>::max());
      if (!seconds || *seconds > maxShowSeconds)
        return badValue("time needs seconds of show time, such as 12.5");
      named.when = When::atTicks(static_cast<ShowTicks>(std::llround(*seconds * showTicksPerSecond)));
    } else {
      return badValue("a moment is step:N, pass:N, scene:NAME, time:SECONDS or end");
    }
    return named;
  }

  static std::string sceneList() {
    std::string list;
    for (const Scene scene : allScenes) {
      if (!list.empty()) list += ", ";
      list += sceneName(scene);
    }
    return list;
  }

  Status checkCombination() const {
    if (options_.help || options_.version) return {};
    if (escModsGiven_ && !options_.esc) return fail("--esc-mods needs --esc");
    if (!options_.until && !options_.esc && !anyEscKey()) {
      return fail(
          "the show never ends by itself: give --until WHEN, or an Esc: --esc WHEN or --key WHEN:esc");
    }
    if (fpsGiven_ && options_.videoPath.empty()) return fail("--fps needs --video");
    // At one pixel per screen pixel, 4:2:0 video would give every two pixels one colour, and the
    // 640 columns of the listing would not fit the frame.
    if (!options_.videoPath.empty() && options_.videoScale < 2) {
      return fail("--video needs --scale 2 or more (a video's colour comes in 2 x 2 pixel blocks)");
    }
    const std::vector<NamedOutput> outputs = outputFiles(options_);
    for (std::size_t i = 0; i < outputs.size(); ++i) {
      for (std::size_t j = 0; j < i; ++j) {
        if (std::filesystem::path(outputs[i].path).lexically_normal() ==
            std::filesystem::path(outputs[j].path).lexically_normal()) {
          return fail(outputs[i].option + " " + outputs[i].path + ": the same file as " + outputs[j].option);
        }
      }
    }
    return checkTheRunEnds();
  }

  // Whether a --key presses a plain Esc, which the show takes as it takes --esc.
  bool anyEscKey() const {
    for (const ScriptedKey& key : options_.keys) {
      if (key.key.scanCode == scanCode::escape && key.key.state == 0) return true;
    }
    return false;
  }

  // A run ends at an --until that comes by itself, or at an Esc the show takes. An --until at the
  // end or at the exit sequence comes only after such an Esc.
  Status checkTheRunEnds() const {
    const bool untilComesAlone = options_.until && options_.until->when.kind != When::Kind::end &&
                                 !(options_.until->when.kind == When::Kind::scene &&
                                   options_.until->when.scene == Scene::runExitSequence);
    if (untilComesAlone) return {};
    // The first Esc pressed that the show would not take, with the reason.
    std::optional<std::pair<std::string, Error>> ignored;
    auto consider = [&ignored](const NamedMoment& press, Status taken) {
      if (taken.ok()) return true;
      if (!ignored) ignored.emplace(press.option, taken.error());
      return false;
    };
    bool anyTaken = false;
    if (options_.esc) {
      anyTaken = consider(*options_.esc, options_.escState == 0
                                             ? escTakenAt(options_.esc->when)
                                             : Status(Error{"the show ignores an Esc with keys held"}));
    }
    for (const ScriptedKey& key : options_.keys) {
      if (key.key.scanCode == scanCode::escape && key.key.state == 0) {
        anyTaken = consider(key.moment, escTakenAt(key.moment.when)) || anyTaken;
      }
    }
    if (anyTaken) return {};
    const std::string untilPart = options_.until
                                      ? options_.until->option + " comes only after an Esc the show takes"
                                      : "give --until WHEN";
    if (ignored) {
      return fail(ignored->first + " cannot end the run: " + ignored->second.message +
                  (options_.until ? ", and " : "; ") + untilPart);
    }
    return fail(options_.until->option +
                " never comes: the run gets there only after an Esc the show takes; "
                "give --esc WHEN");
  }

  const std::vector<std::string>& arguments_;
  std::size_t index_ = 0;
  std::string name_;
  std::optional<std::string> inlineValue_;
  std::string value_;
  CaptureOptions options_;
  bool clockGiven_ = false;
  bool scaleGiven_ = false;
  bool escModsGiven_ = false;
  bool fpsGiven_ = false;
};

}  // namespace

Result<CaptureOptions> parseCaptureOptions(const std::vector<std::string>& arguments) {
  return Parser(arguments).parse();
}

Status escTakenAt(const When& when) {
  const Error tooEarly{"the show takes Esc only from step:" + std::to_string(firstStepWithEscTrap) + " on"};
  switch (when.kind) {
    case When::Kind::step:
      if (when.number < firstStepWithEscTrap) return tooEarly;
      return {};
    case When::Kind::time:
      // A moment of show time comes at the first poll that reaches it.
      if (when.ticks <= (firstStepWithEscTrap - 1) * showTicksPerStep) return tooEarly;
      return {};
    case When::Kind::scene:
      if (when.scene == Scene::startUp) return tooEarly;
      if (when.scene == Scene::runExitSequence) {
        return Error{"the exit sequence comes only after the show has taken an Esc"};
      }
      return {};
    case When::Kind::pass:
      return {};
    case When::Kind::end:
      return Error{"the run is over by then"};
  }
  return {};
}

std::vector<NamedOutput> outputFiles(const CaptureOptions& options) {
  std::vector<NamedOutput> outputs;
  for (const ScriptedSnap& snap : options.snaps)
    outputs.push_back({snap.moment.option, snap.path});
  const std::pair<const char*, const std::string*> files[] = {
      {"--gif", &options.gifPath},   {"--video", &options.videoPath},
      {"--wav", &options.wavPath},   {"--tones", &options.tonesPath},
      {"--text", &options.textPath}, {"--text-ansi", &options.textAnsiPath}};
  for (const auto& [option, path] : files) {
    if (!path->empty()) outputs.push_back({option, *path});
  }
  return outputs;
}

std::string captureHelp() {
  return R"(Usage: vexor-capture [OPTION]...
Runs the VEXOR-BBS show headless, on a fixed clock with scripted keys, and records it as
pictures, sound and text. The same options give the same files on every machine.

A moment, WHEN, is one of:
  step:N          just before the N-th poll of the run (from 1)
  pass:N          just before the first step of the main loop's pass N (from 1)
  scene:NAME      just before the first step of the scene NAME: startUp, captureTitle,
                  drawBackdrop, drawBigLogo, recolourLogo, sweepLines, setUpPlayfield,
                  runAnimation, runExitSequence
  time:SECONDS    when show time reaches SECONDS, such as time:12.5
  end             as the program ends

Options:
  --clock SECONDS       the time of day at the start, 0 <= SECONDS < 86400, hundredths
                        allowed; it fixes the random start (default: the real time of day)
  --esc WHEN            press Esc at WHEN
  --esc-mods LIST       keys held for that press, a comma-separated subset of
                        shift,ctrl,alt,numlock,capslock (the show ignores such an Esc)
  --key WHEN:NAME       press another key at WHEN (repeatable); NAME is a-z, 0-9, space,
                        enter, tab, backspace, esc, f1-f12, up, down, left, right, home, end,
                        pageup, pagedown, insert, delete, minus, equals, comma, period, slash
  --snap WHEN:FILE.png  the screen at WHEN as an 8-bit indexed PNG with the palette of that
                        moment (repeatable): 320 x 200 in the graphics mode, the attributes as
                        the indices; the text screen drawn with the font at 640 x 200
  --until WHEN          end the run at WHEN with status 0
  --gif FILE            the whole run as an animated GIF that loops forever: one frame per
                        1/50 s of show time (the refresh last shown), repeated frames merged
                        into longer delays, each frame with the palette of its moment
  --scale N             pictures N times across and 1.2 N down, so that the 320 x 200 screen
                        shows at 4:3 (1 to 10, default 1: exact pixels; 4 for --video)
  --video FILE          the whole run as a video with its sound, in the container the name
                        ends with: .mp4 (H.264, AAC), .webm (VP9, Opus) or .mkv (H.264, Opus);
                        - writes Matroska to standard output
  --fps N               the video's frames a second, 1 to 70: the refresh last shown at each
                        1/N s of show time (default 70, every refresh the show presents)
  --wav FILE            the speaker over the run as 44.1 kHz mono 16-bit PCM: each tone a
                        square wave at its show time, silence between, as long as the run
  --tones FILE          one CSV line per tone:
                        pass,step,show_seconds,frequency_hz,duration_ticks
                        (show_seconds: when the speaker starts the tone)
  --text FILE           the text screen at the end as 25 lines of UTF-8, trailing blanks
                        trimmed (empty lines when the run ends in the graphics mode)
  --text-ansi FILE      the same with ANSI colours
  --quiet               no progress line on stderr
  --help                this text
  --version             the program's version

The show never ends by itself: a run needs --until, or an Esc the show takes: --esc
without --esc-mods, or --key WHEN:esc.

The GIF shows the 320 x 200 screen like a snap: 320 x 200 at --scale 1, 320N x 240N at
--scale N. When the run shows a picture with detail in all 640 columns (the listing after
Esc), it is 640 x 400 (640N x 480N) instead: the graphics screen doubled both ways and the
text screen doubled down, so that both keep the shape of the screen. When the show ends by
itself, its last screen is held for 3 s before the GIF starts again.

The video is 320N x 240N at --scale N, 1280 x 960 by default (--scale 2 or more: its colour
comes in blocks of 2 x 2 pixels), scaled sharp as the desktop scales the window; the listing
fills the same frame and keeps its shape. Its sound is the speaker at 48 kHz mono, the samples
the desktop plays. When the show ends by itself, its last screen is held for 3 s.

Only the files named are written, each whole or not at all: a regular file is written beside
its name and put in place once complete, through a symlink to it (the link stays); a device, a
FIFO or a socket is written directly; a folder is refused. FILE - is standard output for
--gif, --video, --wav, --tones, --text and --text-ansi.

Exit status: the show's own (0 after Esc), 0 at --until, 1 on a run-time error or a file
that could not be written, 2 on bad options (a named file in a folder that cannot take it
included), 3 when a WHEN was never reached (nothing is written for it and stderr names it).
)";
}

}  // namespace vexor
