#pragma once

#include <csignal>
#include <string_view>

#include <termios.h>

namespace vexor {

// The size of the terminal in cells, and in pixels where the terminal tells it (0 otherwise).
struct TerminalSize {
  int columns = 80;
  int rows = 24;
  int pixelWidth = 0;
  int pixelHeight = 0;
};

// The terminal taken over for the show and given back as it was: raw mode on the input, the
// alternate screen, no cursor, no line wrap, and the signals that end or resize the show caught.
// The destructor restores everything, however the run ends; so do SIGINT, SIGTERM and SIGHUP,
// which only ask the show to end, so that the way out is always the same.
class TerminalSession {
 public:
  // Takes the terminal on stdin and stdout; either may be something else (a file, a pipe), in
  // which case what needs a terminal is left out.
  TerminalSession();
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Gives the terminal back; the second call does nothing.
  void restore();

  bool inputIsTerminal() const { return inputIsTerminal_; }
  // A descriptor that becomes readable when a signal arrives, to wake a wait.
  int signalDescriptor() const;
  // Empties the signal descriptor.
  void drainSignals() const;
  // The signal that asked the program to end (SIGINT, SIGTERM or SIGHUP), or 0.
  int endSignal() const;
  // Whether the terminal changed size since the last call.
  bool takeResize();
  // The terminal's size now: from the terminal itself, else $COLUMNS and $LINES, else 80 x 24.
  TerminalSize size() const;
  // Writes all of the bytes to stdout; false when the terminal is gone or a signal to end came in
  // while it would not take them.
  bool write(std::string_view bytes) const;

 private:
  enum class WhenEndAsked : bool { stop, keepWriting };
  bool writeAll(std::string_view bytes, WhenEndAsked rule) const;
  void takeSignals();
  void takeStderr();
  void giveStderrBack();

  bool inputIsTerminal_ = false;
  bool restored_ = false;
  termios savedModes_{};
  struct sigaction savedActions_[5]{};
  // While the show is on the alternate screen, what goes to stderr is kept and written after it,
  // so that a message (a run-time error) stays readable.
  int savedStderr_ = -1;
  int heldStderr_ = -1;
};

}  // namespace vexor
