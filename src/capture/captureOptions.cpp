/*
 * Turns the command line into a CaptureOptions or an Error that says what is wrong.
 * parseCaptureOptions gives optionTable to parseOptions with a CaptureOptions to fill; the handler
 * in each entry checks and stores the value of its own option. Rules that span several options
 * wait for checkCombination, which runs once the whole line has been read and ends by asking
 * whether the run can end at all. The help text and the syntax rows come from the same table, so
 * an entry added there reaches parsing and help together. outputFiles lists the named files both
 * for the duplicate check here and for the checks made before recording.
 */
#include "capture/captureOptions.hpp"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string_view>
#include <utility>

#include "capture/videoRecording.hpp"
#include "files/outputFile.hpp"
#include "frame/keyNames.hpp"
#include "frame/scene.hpp"

namespace vexor {
namespace {

// Each name sets one bit of escState. The names are spelled out again in the error text of escMods
// and in the help of --esc-mods, so a new entry has to be added in all three places.
constexpr std::pair<std::string_view, std::uint8_t> heldKeyNames[] = {
    {"shift", keyState::leftShift}, {"ctrl", keyState::ctrl},         {"alt", keyState::alt},
    {"numlock", keyState::numLock}, {"capslock", keyState::capsLock},
};

// Start-up switches the Esc trap on after its second poll: an Esc before that is not recorded.
constexpr std::uint64_t firstStepWithEscTrap = 3;

// Show time beyond this many seconds would not fit the clock's count of ticks.
constexpr double maxShowSeconds = 1e9;

// Empty text is refused here, so the callers need no test of their own: the missing number in
// "step:" and the missing whole part in ".5" both fail at this point. Comparing against '0' and
// '9' directly keeps the answer independent of the locale.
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
  // Only digits get this far, so what is left to refuse is zero and a number too large for 64
  // bits, which from_chars reports instead of wrapping round. Leading zeros pass: "007" gives 7.
  if (error != std::errc{} || end != text.data() + text.size() || value == 0) return std::nullopt;
  return value;
}

// A decimal number of seconds, digits with at most one point and at most `maxDecimals` digits
// after it; no sign, no exponent.
std::optional<double> secondsFrom(std::string_view text, std::size_t maxDecimals) {
  // Without a point, find gives npos and the whole text becomes `whole`. "12.5" splits into "12"
  // and "5".
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  if (!allDigits(whole)) return std::nullopt;
  if (point != std::string_view::npos) {
    const std::string_view fraction = text.substr(point + 1);
    // "12." fails because its fraction is empty, "1.2.3" because its fraction holds a point. With
    // maxDecimals at 2, "1.25" passes and "1.234" does not.
    if (!allDigits(fraction) || fraction.size() > maxDecimals) return std::nullopt;
  }
  double value = 0;
  // For a double, from_chars would also take a minus sign, an exponent, "inf" and "nan"; the digit
  // checks above are what keep those out.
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

// An option named with its value, as messages quote it: "--until pass:9".
std::string spelled(std::string_view option, std::string_view value) {
  return std::string(option) + " " + std::string(value);
}

// Built from allScenes, so the error for an unknown scene follows that list by itself; the scene
// names in the help text are written by hand and do not.
std::string sceneList() {
  std::string list;
  for (const Scene scene : allScenes) {
    if (!list.empty()) list += ", ";
    list += sceneName(scene);
  }
  return list;
}

// A moment: step:N, pass:N, scene:NAME, time:SECONDS or end.
Result<When> momentFrom(std::string_view text) {
  // Tested before the split, as "end" is the one moment that takes no argument. "end:5" goes on
  // and gets the general message at the bottom.
  if (text == "end") return When::atEnd();
  const std::size_t colon = text.find(':');
  const std::string_view kind = text.substr(0, colon);
  // Without a colon the argument is empty and `kind` is the whole text, so a bare "step" gets the
  // message about a whole number rather than the general one.
  const std::string_view argument =
      colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1);
  if (kind == "step" || kind == "pass") {
    const auto n = countFrom(argument);
    if (!n) return Error{std::string(kind) + " needs a whole number from 1"};
    return kind == "step" ? When::atStep(*n) : When::atPass(*n);
  }
  if (kind == "scene") {
    for (const Scene scene : allScenes)
      if (argument == sceneName(scene)) return When::atScene(scene);
    return Error{"unknown scene " + inQuotes(argument) + " (known: " + sceneList() + ")"};
  }
  if (kind == "time") {
    // Any number of decimals is accepted here, unlike for --clock, because the value is rounded to
    // a tick anyway.
    const auto seconds = secondsFrom(argument, std::numeric_limits<std::size_t>::max());
    if (!seconds || *seconds > maxShowSeconds) return Error{"time needs seconds of show time, such as 12.5"};
    // Rounding, not truncating, matters: a product that lands a hair below a whole tick still
    // gives that tick. The limit on the seconds is checked first, so the conversion stays in
    // range.
    return When::atTicks(static_cast<ShowTicks>(std::llround(*seconds * showTicksPerSecond)));
  }
  return Error{"a moment is step:N, pass:N, scene:NAME, time:SECONDS or end"};
}

// A value of the form WHEN:REST; WHEN itself holds a colon unless it is "end".
Result<std::pair<When, std::string>> momentAndRest(std::string_view text, const char* restName) {
  std::size_t split = std::string_view::npos;
  // "end:last.png" splits at index 3, the colon right after "end".
  if (text.rfind("end:", 0) == 0) {
    split = 3;
  } else if (const std::size_t kind = text.find(':'); kind != std::string_view::npos) {
    // The second colon ends WHEN: "time:12.5:a.png" has colons at 4 and 9, which gives "time:12.5"
    // and "a.png". Later colons belong to the rest, so "step:5:a:b.png" names the file "a:b.png".
    split = text.find(':', kind + 1);
  }
  // npos needs its own test because npos + 1 wraps to 0 and would slip past the size comparison.
  // The second test refuses an empty rest, as in "step:5:".
  if (split == std::string_view::npos || split + 1 >= text.size())
    return Error{std::string("expected WHEN:") + restName};
  Result<When> when = momentFrom(text.substr(0, split));
  if (!when) return when.error();
  return std::pair(*when, std::string(text.substr(split + 1)));
}

// An option that names one moment.
Status moment(std::optional<NamedMoment>& slot, std::string_view option, std::string_view value) {
  Result<When> when = momentFrom(value);
  if (!when) return when.error();
  // The option is kept as it was typed, so that checkTheRunEnds can quote it long after the value
  // has become a When. On an error the slot is left as it was.
  slot = NamedMoment{*when, spelled(option, value)};
  return {};
}

Status clock(CaptureOptions& options, std::string_view value) {
  const auto seconds = secondsFrom(value, 2);
  // 86400 would already be the next midnight. With at most two decimals the largest value that
  // passes is 86399.99.
  if (!seconds || *seconds >= 86400) return Error{"expected seconds since midnight, 0 to 86399.99"};
  options.clockSeconds = seconds;
  return {};
}

Status scale(CaptureOptions& options, std::string_view value) {
  const auto n = countFrom(value);
  // The bound is checked on the 64-bit value, before the cast to int, so a huge number cannot
  // shrink into the range.
  if (!n || *n > maxScale) return Error{"expected a whole number from 1 to " + std::to_string(maxScale)};
  options.scale = static_cast<int>(*n);
  // One option sets both scales, though their defaults differ (the help gives 1 for pictures and 4
  // for video). --scale 1 therefore reaches the video too, and checkCombination refuses it
  // together with --video.
  options.videoScale = options.scale;
  return {};
}

Status video(CaptureOptions& options, std::string_view value) {
  options.videoPath = value;
  // The name decides the container, so a name that fits none is refused while the options are
  // read, before the show runs.
  if (!videoContainerFor(options.videoPath)) return Error{std::string("a video is ") + videoExtensions};
  return {};
}

Status framesPerSecond(CaptureOptions& options, std::string_view value) {
  const auto n = countFrom(value);
  if (!n || *n > maxVideoFramesPerSecond) {
    return Error{"expected a whole number from 1 to " + std::to_string(maxVideoFramesPerSecond) +
                 " (the show's refresh rate)"};
  }
  options.videoFramesPerSecond = static_cast<int>(*n);
  return {};
}

// A terminal's size for the display-file movie; sides beyond 1000 are a typing error.
Status movieSize(CaptureOptions& options, std::string_view value) {
  const std::size_t by = value.find('x');
  const auto columns = countFrom(value.substr(0, by));
  // The guard is needed because by + 1 wraps to 0 when there is no x: the rows would then be read
  // from the whole text, and "80" would pass as 80 x 80. "80x25x3" fails because "25x3" is not all
  // digits.
  const auto rows = by == std::string_view::npos ? std::nullopt : countFrom(value.substr(by + 1));
  if (!columns || !rows || *columns > 1000 || *rows > 1000)
    return Error{"expected a size COLSxROWS, such as 80x25, each side from 1 to 1000"};
  options.movieColumns = static_cast<int>(*columns);
  options.movieRows = static_cast<int>(*rows);
  return {};
}

// A caller's line speed in bits a second.
Status movieBaud(CaptureOptions& options, std::string_view value) {
  const auto n = countFrom(value);
  // The lower end still lets 5 bytes a second through at ten bits a byte; the upper end fits a
  // long of 32 bits.
  if (!n || *n < 50 || *n > 1'000'000'000) return Error{"expected a whole number from 50 to 1000000000"};
  options.movieBaud = static_cast<long>(*n);
  return {};
}

// An empty list is allowed and means no key held.
Status escMods(CaptureOptions& options, std::string_view list) {
  std::string_view rest = list;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    const std::string_view held = rest.substr(0, comma);
    bool known = false;
    for (const auto& [heldName, bit] : heldKeyNames) {
      if (held == heldName) {
        // The bits are or-ed together, so the order of the names does not matter and naming a key
        // twice changes nothing.
        options.escState |= bit;
        known = true;
      }
    }
    // An empty name between two commas, as in "shift,,alt", matches nothing and is refused here.
    if (!known) return Error{inQuotes(held) + " is not one of shift, ctrl, alt, numlock, capslock"};
    // After the last name the rest is empty and the loop ends. A comma at the very end also leaves
    // an empty rest, so "shift," reads like "shift".
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  return {};
}

Status key(CaptureOptions& options, std::string_view value) {
  Result<std::pair<When, std::string>> parts = momentAndRest(value, "NAME");
  if (!parts) return parts.error();
  const auto& [when, name] = *parts;
  const auto code = scanCodeOfKey(name);
  if (!code) return Error{"unknown key " + inQuotes(name) + " (known: " + knownKeyNames() + ")"};
  // The 0 is the state of the held keys: a --key press comes with none held, which is why WHEN:esc
  // can count as a plain Esc in anyEscKey and checkTheRunEnds. Presses are stored in the order of
  // the command line, not of their moments.
  options.keys.push_back({NamedMoment{when, spelled("--key", value)}, KeyPress{*code, 0}});
  return {};
}

Status snap(CaptureOptions& options, std::string_view value) {
  Result<std::pair<When, std::string>> parts = momentAndRest(value, "FILE.png");
  if (!parts) return parts.error();
  // Bound without const so that the path can be moved into the snap below.
  auto& [when, path] = *parts;
  if (path == standardOutputName)
    return Error{"a snap goes to a file, not to standard output (./- names a file called -)"};
  options.snaps.push_back({NamedMoment{when, spelled("--snap", value)}, std::move(path)});
  return {};
}

// The handler of an option that sets a flag.
template <bool CaptureOptions::*flag>
Status setFlag(CaptureOptions& options, std::string_view) {
  // The member is a template argument, so each flag gets a function of its own and optionTable
  // needs no wrapper that carries the member along.
  options.*flag = true;
  return {};
}

// The handler of an option that names an output file.
template <std::string CaptureOptions::*path>
Status setFile(CaptureOptions& options, std::string_view value) {
  // The path is taken as given. checkCombination compares it with the other outputs, and
  // runCapture tests whether it can be written before the show starts.
  options.*path = value;
  return {};
}

constexpr std::size_t onlyGroup = 0;

// The options that hold a single value are marked Repeat::once. --key and --snap are not, since
// their handlers append to a list, and neither are the flags, which come out the same however
// often they are set. Limits and defaults in the help strings, such as 1 to 10 for --scale, are
// plain text: change them together with the constants the handlers test.
constexpr Option<CaptureOptions> optionTable[] = {
    {{"clock", 0, Argument::required, "SECONDS",
      "the time of day at the start, 0 <= SECONDS < 86400, hundredths\n"
      "allowed; it fixes the random start (default: the real time of day)",
      onlyGroup, Repeat::once},
     clock},
    {{"esc", 0, Argument::required, "WHEN", "press Esc at WHEN", onlyGroup, Repeat::once},
     [](CaptureOptions& options, std::string_view value) { return moment(options.esc, "--esc", value); }},
    {{"esc-mods", 0, Argument::requiredMayBeEmpty, "LIST",
      "keys held for that press, a comma-separated subset of\n"
      "shift,ctrl,alt,numlock,capslock (the show ignores such an Esc)",
      onlyGroup, Repeat::once},
     escMods},
    {{"key", 0, Argument::required, "WHEN:NAME",
      "press another key at WHEN (repeatable); NAME is a-z, 0-9, space,\n"
      "enter, tab, backspace, esc, f1-f12, up, down, left, right, home, end,\n"
      "pageup, pagedown, insert, delete, minus, equals, comma, period, slash",
      onlyGroup},
     key},
    {{"snap", 0, Argument::required, "WHEN:FILE.png",
      "the screen at WHEN as an 8-bit indexed PNG with the palette of that\n"
      "moment (repeatable): 320 x 200 in the graphics mode, the attributes as\n"
      "the indices; the text screen drawn with the font at 640 x 200",
      onlyGroup},
     snap},
    {{"until", 0, Argument::required, "WHEN", "end the run at WHEN with status 0", onlyGroup, Repeat::once},
     [](CaptureOptions& options, std::string_view value) { return moment(options.until, "--until", value); }},
    {{"gif", 0, Argument::required, "FILE",
      "the whole run as an animated GIF that loops forever: one frame per\n"
      "1/50 s of show time (the refresh last shown), repeated frames merged\n"
      "into longer delays, each frame with the palette of its moment",
      onlyGroup, Repeat::once},
     setFile<&CaptureOptions::gifPath>},
    {{"scale", 0, Argument::required, "N",
      "pictures N times across and 1.2 N down, so that the 320 x 200 screen\n"
      "shows at 4:3 (1 to 10, default 1: exact pixels; 4 for --video)",
      onlyGroup, Repeat::once},
     scale},
    {{"video", 0, Argument::required, "FILE",
      "the whole run as a video with its sound, in the container the name\n"
      "ends with: .mp4 (H.264, AAC), .webm (VP9, Opus) or .mkv (H.264, Opus);\n"
      "- writes Matroska to standard output",
      onlyGroup, Repeat::once},
     video},
    {{"fps", 0, Argument::required, "N",
      "the video's frames a second, 1 to 70: the refresh last shown at each\n"
      "1/N s of show time (default 70, every refresh the show presents)",
      onlyGroup, Repeat::once},
     framesPerSecond},
    {{"wav", 0, Argument::required, "FILE",
      "the speaker over the run as 44.1 kHz mono 16-bit PCM: each tone a\n"
      "square wave at its show time, silence between, as long as the run",
      onlyGroup, Repeat::once},
     setFile<&CaptureOptions::wavPath>},
    {{"tones", 0, Argument::required, "FILE",
      "one CSV line per tone:\n"
      "pass,step,show_seconds,frequency_hz,duration_ticks\n"
      "(show_seconds: when the speaker starts the tone)",
      onlyGroup, Repeat::once},
     setFile<&CaptureOptions::tonesPath>},
    {{"text", 0, Argument::required, "FILE",
      "the text screen at the end as 25 lines of UTF-8, trailing blanks\n"
      "trimmed (empty lines when the run ends in the graphics mode)",
      onlyGroup, Repeat::once},
     setFile<&CaptureOptions::textPath>},
    {{"text-ansi", 0, Argument::required, "FILE", "the same with ANSI colours", onlyGroup, Repeat::once},
     setFile<&CaptureOptions::textAnsiPath>},
    {{"ans", 0, Argument::required, "FILE",
      "the text screen at the end as a board's display file: code page 437,\n"
      "80 columns, 16 colours, with a SAUCE record (nothing when the run\n"
      "ends in the graphics mode)",
      onlyGroup, Repeat::once},
     setFile<&CaptureOptions::ansPath>},
    {{"ans-movie", 0, Argument::required, "FILE",
      "the whole run as the 16-colour stream a board's display-file player\n"
      "shows at the caller's speed: the pictures that a line of --baud takes\n"
      "in a terminal of --size, in code page 437, ending on the listing",
      onlyGroup, Repeat::once},
     setFile<&CaptureOptions::ansMoviePath>},
    {{"size", 0, Argument::required, "COLSxROWS", "the caller's terminal for --ans-movie (default 80x25)",
      onlyGroup, Repeat::once},
     movieSize},
    {{"baud", 0, Argument::required, "N",
      "the caller's line for --ans-movie in bits a second, ten bits a byte\n"
      "(default 38400)",
      onlyGroup, Repeat::once},
     movieBaud},
    {{"quiet", 0, Argument::none, "", "no progress line on stderr", onlyGroup},
     setFlag<&CaptureOptions::quiet>},
    {{"help", 0, Argument::none, "", "this text", onlyGroup}, setFlag<&CaptureOptions::help>},
    {{"version", 0, Argument::none, "", "the program's version", onlyGroup},
     setFlag<&CaptureOptions::version>},
};

constexpr OptionGroup groups[] = {{"Options:", ""}};

// The scene names and the exit statuses in this text are written by hand. They have to follow
// allScenes and the values that runCapture and Recording return.
constexpr HelpLayout helpLayout{
    R"(Usage: vexor-capture [OPTION]...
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

)",
    groups, 24,
    R"(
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
its name and put in place once complete, through a symlink to it (the link stays); a device or
a FIFO is written directly; a socket or a folder is refused. FILE - is standard output for
--gif, --video, --wav, --tones, --text, --text-ansi, --ans and --ans-movie.

Exit status: the show's own (0 after Esc), 0 at --until, 1 on a run-time error or a file
that could not be written, 2 on bad options (a named file in a folder that cannot take it
included), 3 when a WHEN was never reached (nothing is written for it and stderr names it).
)"};

// A run ends at an --until that comes by itself, or at an Esc the show takes. An --until at the
// end or at the exit sequence comes only after such an Esc.
Status checkTheRunEnds(const CaptureOptions& options) {
  const bool untilComesAlone =
      options.until && options.until->when.kind != When::Kind::end &&
      !(options.until->when.kind == When::Kind::scene && options.until->when.scene == Scene::runExitSequence);
  // With --until pass:9 the run ends whatever the keys do, so an Esc that comes too early to be
  // taken is not reported as an error.
  if (untilComesAlone) return {};
  // The first Esc pressed that the show would not take, with the reason.
  std::optional<std::pair<std::string, Error>> ignored;
  // Tells whether a press counts and keeps only the first refusal for the message. --esc is
  // considered before the --key presses, wherever it stood on the command line.
  auto consider = [&ignored](const NamedMoment& press, Status taken) {
    if (taken.ok()) return true;
    if (!ignored) ignored.emplace(press.option, taken.error());
    return false;
  };
  bool anyTaken = false;
  if (options.esc) {
    // Held keys are looked at first: with any bit in escState the moment no longer matters, and
    // the message gives the held keys as the reason.
    anyTaken = consider(*options.esc, options.escState == 0
                                          ? escTakenAt(options.esc->when)
                                          : Status(Error{"the show ignores an Esc with keys held"}));
  }
  for (const ScriptedKey& key : options.keys) {
    if (key.key.scanCode == scanCode::escape && key.key.state == 0) {
      anyTaken = consider(key.moment, escTakenAt(key.moment.when)) || anyTaken;
    }
  }
  // One press that the show takes is enough, even if others were refused.
  if (anyTaken) return {};
  const std::string untilPart =
      options.until ? options.until->option + " comes only after an Esc the show takes" : "give --until WHEN";
  if (ignored) {
    // --esc step:1 alone gives "--esc step:1 cannot end the run: the show takes Esc only from
    // step:3 on; give --until WHEN". With --until end as well, the last part becomes ", and
    // --until end comes only after an Esc the show takes".
    return Error{ignored->first + " cannot end the run: " + ignored->second.message +
                 (options.until ? ", and " : "; ") + untilPart};
  }
  // `until` has a value here: with no refused press there was no Esc at all, and checkCombination
  // has already turned away options with neither an Esc nor --until. Calling this function without
  // that check first would break the dereference.
  return Error{options.until->option +
               " never comes: the run gets there only after an Esc the show takes; "
               "give --esc WHEN"};
}

// Whether a --key presses a plain Esc, which the show takes as it takes --esc.
bool anyEscKey(const CaptureOptions& options) {
  for (const ScriptedKey& key : options.keys) {
    // The same test as in checkTheRunEnds, which relies on the two agreeing. The moment of the
    // press plays no part here; whether it comes too early is judged there.
    if (key.key.scanCode == scanCode::escape && key.key.state == 0) return true;
  }
  return false;
}

// What no single option can say: options that need another, outputs that are one file, a run
// that never ends.
Status checkCombination(const GivenOptions& given, const CaptureOptions& options) {
  // Help and version win over the rules below, so "--fps 30 --help" prints the help instead of
  // asking for --video.
  if (options.help || options.version) return {};
  // Only `given` can tell that the option was there: an empty list leaves escState at 0, just as
  // if it had not been given. --fps, --size and --baud are looked up the same way, as their fields
  // hold defaults.
  if (given.has("esc-mods") && !options.esc) return Error{"--esc-mods needs --esc"};
  if (!options.until && !options.esc && !anyEscKey(options)) {
    return Error{"the show never ends by itself: give --until WHEN, or an Esc: --esc WHEN or --key WHEN:esc"};
  }
  if (given.has("fps") && options.videoPath.empty()) return Error{"--fps needs --video"};
  if ((given.has("size") || given.has("baud")) && options.ansMoviePath.empty())
    return Error{std::string(given.has("size") ? "--size" : "--baud") + " needs --ans-movie"};
  // At one pixel per screen pixel, 4:2:0 video would give every two pixels one colour, and the
  // 640 columns of the listing would not fit the frame.
  if (!options.videoPath.empty() && options.videoScale < 2) {
    return Error{"--video needs --scale 2 or more (a video's colour comes in 2 x 2 pixel blocks)"};
  }
  const std::vector<NamedOutput> outputs = outputFiles(options);
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      // Compares spellings without touching the disk: "./out.gif" and "a/../out.gif" both become
      // "out.gif". Links to one file get past this and are caught by checkDistinctFiles before
      // recording. Two snaps to one file are refused too, as each snap has its own entry.
      if (std::filesystem::path(outputs[i].path).lexically_normal() ==
          std::filesystem::path(outputs[j].path).lexically_normal()) {
        return Error{outputs[i].option + " " + outputs[i].path + ": the same file as " + outputs[j].option};
      }
    }
  }
  // Has to come last, since it counts on an --until or an Esc being present.
  return checkTheRunEnds(options);
}

}  // namespace

Result<CaptureOptions> parseCaptureOptions(const std::vector<std::string>& arguments) {
  CaptureOptions parsed;
  const Result<GivenOptions> given = parseOptions<CaptureOptions>(optionTable, arguments, parsed);
  if (!given) return given.error();
  // Runs only after every value has been stored, so the order of the options on the command line
  // makes no difference to these rules.
  VEXOR_TRY(checkCombination(*given, parsed));
  return parsed;
}

std::vector<OptionSyntax> captureOptionSyntax() {
  std::vector<OptionSyntax> rows;
  for (const Option<CaptureOptions>& option : optionTable)
    rows.push_back(option.syntax);
  return rows;
}

// Judges the moment alone, without running the show: success means that an Esc would be taken
// then, not that the run ever gets there.
Status escTakenAt(const When& when) {
  const Error tooEarly{"the show takes Esc only from step:" + std::to_string(firstStepWithEscTrap) + " on"};
  switch (when.kind) {
    case When::Kind::step:
      // step:N comes just before the N-th poll, so step:2 is refused and step:3 is the first to
      // pass.
      if (when.number < firstStepWithEscTrap) return tooEarly;
      return {};
    case When::Kind::time:
      // A moment of show time comes at the first poll that reaches it.
      if (when.ticks <= (firstStepWithEscTrap - 1) * showTicksPerStep) return tooEarly;
      return {};
    case When::Kind::scene:
      // A scene moment comes just before the first step of its scene, and for startUp that is
      // before the trap is on.
      if (when.scene == Scene::startUp) return tooEarly;
      // Waiting for this scene to press Esc could not work, because the scene itself waits for an
      // Esc.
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
  // A new option that writes a file needs a line here; otherwise neither the duplicate checks nor
  // the test for writability sees it. The order also decides which of two clashing options a
  // message names first: the later one.
  const std::pair<const char*, const std::string*> files[] = {
      {"--gif", &options.gifPath},   {"--video", &options.videoPath},
      {"--wav", &options.wavPath},   {"--tones", &options.tonesPath},
      {"--text", &options.textPath}, {"--text-ansi", &options.textAnsiPath},
      {"--ans", &options.ansPath},   {"--ans-movie", &options.ansMoviePath}};
  for (const auto& [option, path] : files) {
    // An empty path means that the option was not given.
    if (!path->empty()) outputs.push_back({option, *path});
  }
  return outputs;
}

std::string captureHelp() {
  return optionHelp(syntaxOf<CaptureOptions>(optionTable), helpLayout);
}

}  // namespace vexor
