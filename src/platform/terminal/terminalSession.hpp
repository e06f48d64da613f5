#pragma once

#include <chrono>
#include <csignal>
#include <string_view>

#include <termios.h>

#include "platform/terminal/terminalStream.hpp"

namespace vexor {

// The size of the terminal in cells, and in pixels where the terminal tells it (0 otherwise).
struct TerminalSize {
  int columns = 80;
  int rows = 25;
  int pixelWidth = 0;
  int pixelHeight = 0;
};

// The terminal taken over for the show and given back as it was: raw mode on the input, the
// alternate screen, no cursor, no line wrap, and the signals that end or resize the show caught.
// The destructor restores everything, however the run ends; so do SIGINT, SIGTERM and SIGHUP,
// which only ask the show to end, so that the way out is always the same. SIGTSTP gives the
// terminal back the same way before the program stops, and SIGCONT has the caller take it again. Giving back
// waits a bounded time for an output that takes nothing, and sends nothing to a caller who has gone.
class TerminalSession {
 public:
  using Clock = std::chrono::steady_clock;

  // Takes the terminal on the line's descriptors; either may be something else (a file, a pipe,
  // a socket), in which case what needs a terminal is left out.
  explicit TerminalSession(const TerminalLine& line);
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
  // Whether SIGTSTP asked the program to stop since the last call.
  bool takeStop();
  // Whether the program was continued (SIGCONT) since the last call, after any stop: one it took
  // itself, or a SIGSTOP that no handler sees.
  bool takeContinued();
  // Gives the terminal back as on exit, then stops the program, as SIGTSTP does by default;
  // returns once it is continued.
  void stopHere();
  // Takes the terminal again after a stop: raw mode and the alternate screen. What the screen
  // showed is gone; the caller draws it all again.
  void takeBack();
  // The terminal's size now: from the terminal itself, else $COLUMNS and $LINES, else 80 x 25.
  TerminalSize size() const;
  // Sends the bytes, what the output does not take at once kept for later; false when the output
  // is gone.
  bool write(std::string_view bytes);
  // Sends text after the show (the listing), new lines as the line needs them, and waits a
  // bounded time for it to go out.
  void writeAfterShow(std::string_view text);
  // Whether bytes of an earlier write still wait for the output, after trying once more.
  bool backedUp() { return !stream_.flush(); }
  // The caller has gone: nothing more is sent, not even the way back.
  void callerGone() { callerGone_ = true; }
  TerminalStream& stream() { return stream_; }
  const TerminalStream& stream() const { return stream_; }

 private:
  bool drain(Clock::duration limit);
  void makeRaw();
  void takeSignals();
  void takeStderr();
  void giveStderrBack();

  TerminalStream stream_;
  bool inputIsTerminal_ = false;
  bool restored_ = false;
  bool callerGone_ = false;
  termios savedModes_{};
  struct sigaction savedActions_[7]{};
  // While the show is on the alternate screen, what goes to stderr is kept and written after it,
  // so that a message (a run-time error) stays readable.
  int savedStderr_ = -1;
  int heldStderr_ = -1;
};

}  // namespace vexor
