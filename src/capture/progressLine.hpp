#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace vexor {

// How a progress line is shown: rewritten in place on a terminal, or as whole lines in a log.
enum class ProgressStyle : std::uint8_t { overwrite, lines, none };

// The line on stderr that tells how far a long run has come. Nothing is shown during the first
// second of wall time, so short runs stay silent; after that the line is refreshed a few times a
// second on a terminal, and once a second in a log.
class ProgressLine {
 public:
  ProgressLine(std::ostream& out, ProgressStyle style, std::function<double()> wallSeconds);

  // The run has come this far; cheap enough to call at every refresh.
  void update(const std::function<std::string()>& describe);
  // Ends the line, if one was shown.
  void finish(const std::function<std::string()>& describe);

 private:
  void show(const std::string& text);

  std::ostream& out_;
  ProgressStyle style_;
  std::function<double()> wallSeconds_;
  double start_ = 0;
  double nextShow_ = 0;
  std::size_t shownLength_ = 0;
  bool shown_ = false;
};

// Seconds on a steady clock, for ProgressLine.
double steadySeconds();

}  // namespace vexor
