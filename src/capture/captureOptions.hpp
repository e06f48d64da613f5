#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frame/escTrap.hpp"
#include "frame/result.hpp"
#include "options/optionTable.hpp"
#include "platform/headless/headlessPlatform.hpp"

namespace vexor {

// A moment named on the command line, kept with the words that named it for messages.
struct NamedMoment {
  When when;
  std::string option;  // the option and its value as given, such as "--snap pass:9:a.png"
};

// A key press at a moment.
struct ScriptedKey {
  NamedMoment moment;
  KeyPress key;
};

// A picture of the screen at a moment.
struct ScriptedSnap {
  NamedMoment moment;
  std::string path;
};

// Everything the command line of vexor-capture asks for.
struct CaptureOptions {
  std::optional<double> clockSeconds;  // nullopt: the real time of day
  std::optional<NamedMoment> esc;
  std::uint8_t escState = 0;  // the keyState bits held for the Esc press
  std::vector<ScriptedKey> keys;
  std::vector<ScriptedSnap> snaps;
  std::optional<NamedMoment> until;
  std::string gifPath;  // empty: not asked for
  int scale = 1;
  std::string videoPath;
  int videoScale = 4;  // --scale when given
  int videoFramesPerSecond = 70;
  std::string wavPath;
  std::string tonesPath;
  std::string textPath;
  std::string textAnsiPath;
  std::string ansPath;
  std::string ansMoviePath;
  int movieColumns = 80;  // --size
  int movieRows = 25;
  long movieBaud = 38400;  // --baud
  bool quiet = false;
  bool help = false;
  bool version = false;
};

// Reads the command line (without the program's name): the options, or the one-line reason why
// the command line is not usable.
Result<CaptureOptions> parseCaptureOptions(const std::vector<std::string>& arguments);

// Every output file the options name, with the option that names it.
struct NamedOutput {
  std::string option;
  std::string path;
};
std::vector<NamedOutput> outputFiles(const CaptureOptions& options);

// Whether an Esc pressed at `when` can end the run: the show takes one only once start-up has
// switched its trap on, and only once; the error says why not.
Status escTakenAt(const When& when);

// How each of vexor-capture's options is written, in the order --help lists them: for the checks
// of its documentation.
std::vector<OptionSyntax> captureOptionSyntax();

// The text of --help.
std::string captureHelp();

// The largest --scale: beyond it a frame of the GIF would take hundreds of megabytes.
constexpr int maxScale = 10;

}  // namespace vexor
