#include "platform/terminal/terminalSession.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vexor {
namespace {

// Signal handlers can only reach globals: the flags they set and the pipe that wakes a wait.
volatile std::sig_atomic_t endSignalNumber = 0;
volatile std::sig_atomic_t resizePending = 0;
volatile std::sig_atomic_t stopPending = 0;
volatile std::sig_atomic_t continuedPending = 0;
int wakePipe[2] = {-1, -1};

constexpr int caughtSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGPIPE, SIGTSTP, SIGCONT};

// How long the way back and the listing may wait for an output that is slow to take them; after
// a signal to end, much less, so that the end comes at once whatever the output does.
constexpr auto longestDrain = std::chrono::seconds(2);
constexpr auto longestDrainAfterSignal = std::chrono::milliseconds(40);

// Alternate screen, cursor hidden, no wrap at the right edge; and the way back.
constexpr std::string_view enterSequence = "\x1b[?1049h\x1b[?25l\x1b[?7l";
// It starts with a string terminator, which ends a sixel image that a signal cut short and
// does nothing otherwise.
constexpr std::string_view leaveSequence = "\x1b\\\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";

void onSignal(int number) {
  const int saved = errno;
  // A write to a pipe whose reader has gone fails with EPIPE, which says the same.
  if (number == SIGPIPE) return;
  if (number == SIGWINCH) {
    resizePending = 1;
  } else if (number == SIGTSTP) {
    stopPending = 1;
  } else if (number == SIGCONT) {
    continuedPending = 1;
  } else if (endSignalNumber == 0) {
    endSignalNumber = number;
  }
  const char byte = 0;
  if (wakePipe[1] >= 0) (void)!::write(wakePipe[1], &byte, 1);
  errno = saved;
}

int positiveVariable(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return 0;
  const int number = std::atoi(value);
  return number > 0 ? number : 0;
}

bool sameTerminal(int a, int b) {
  struct stat first {};
  struct stat second {};
  return isatty(a) && isatty(b) && fstat(a, &first) == 0 && fstat(b, &second) == 0 &&
         first.st_rdev == second.st_rdev;
}

}  // namespace

TerminalSession::TerminalSession(const TerminalLine& line) : stream_(line) {
  takeSignals();
  inputIsTerminal_ = isatty(line.input) && tcgetattr(line.input, &savedModes_) == 0;
  makeRaw();
  takeStderr();
  write(enterSequence);
}

void TerminalSession::makeRaw() {
  if (!inputIsTerminal_) return;
  termios raw = savedModes_;
  cfmakeraw(&raw);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(stream_.line().input, TCSANOW, &raw);
}

bool TerminalSession::takeStop() {
  if (!stopPending) return false;
  stopPending = 0;
  return true;
}

bool TerminalSession::takeContinued() {
  if (!continuedPending) return false;
  continuedPending = 0;
  return true;
}

void TerminalSession::stopHere() {
  if (restored_) return;
  // The terminal as on exit, so that the shell's prompt comes back on the normal screen, cooked.
  if (!callerGone_) {
    write(leaveSequence);
    drain(longestDrainAfterSignal);
  }
  if (inputIsTerminal_) tcsetattr(stream_.line().input, TCSANOW, &savedModes_);
  // The stop itself is the signal's default action, taken now; the program goes on from here once
  // continued, and catches the next one again.
  struct sigaction ownAction {};
  sigaction(SIGTSTP, nullptr, &ownAction);
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGTSTP, &stop, nullptr);
  raise(SIGTSTP);
  sigaction(SIGTSTP, &ownAction, nullptr);
}

void TerminalSession::takeBack() {
  if (restored_) return;
  // The modes the shell left while the program was stopped are the ones to give back at the end.
  if (inputIsTerminal_) tcgetattr(stream_.line().input, &savedModes_);
  makeRaw();
  write(enterSequence);
}

TerminalSession::~TerminalSession() {
  restore();
}

void TerminalSession::restore() {
  if (restored_) return;
  restored_ = true;
  if (!callerGone_) {
    write(leaveSequence);
    drain(endSignalNumber != 0 ? longestDrainAfterSignal : longestDrain);
  }
  // TCSANOW: a terminal that takes nothing would hold TCSADRAIN up for ever.
  if (inputIsTerminal_) tcsetattr(stream_.line().input, TCSANOW, &savedModes_);
  giveStderrBack();
  for (std::size_t i = 0; i < std::size(caughtSignals); ++i)
    sigaction(caughtSignals[i], &savedActions_[i], nullptr);
  for (int& end : wakePipe) {
    if (end >= 0) close(end);
    end = -1;
  }
}

void TerminalSession::takeSignals() {
  endSignalNumber = 0;
  resizePending = 0;
  stopPending = 0;
  continuedPending = 0;
  if (pipe2(wakePipe, O_NONBLOCK | O_CLOEXEC) != 0) wakePipe[0] = wakePipe[1] = -1;
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a write that a stuck terminal holds up returns, so that an end is seen.
  action.sa_flags = 0;
  for (std::size_t i = 0; i < std::size(caughtSignals); ++i)
    sigaction(caughtSignals[i], &action, &savedActions_[i]);
}

void TerminalSession::takeStderr() {
  if (!sameTerminal(STDERR_FILENO, stream_.line().output)) return;
  heldStderr_ = memfd_create("vexor-advert-stderr", MFD_CLOEXEC);
  if (heldStderr_ < 0) return;
  savedStderr_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (savedStderr_ < 0 || dup2(heldStderr_, STDERR_FILENO) < 0) {
    close(heldStderr_);
    heldStderr_ = -1;
  }
}

void TerminalSession::giveStderrBack() {
  if (heldStderr_ < 0) return;
  std::fflush(stderr);
  dup2(savedStderr_, STDERR_FILENO);
  close(savedStderr_);
  char buffer[4096];
  ssize_t count = 0;
  lseek(heldStderr_, 0, SEEK_SET);
  while ((count = read(heldStderr_, buffer, sizeof buffer)) > 0) {
    if (::write(STDERR_FILENO, buffer, static_cast<std::size_t>(count)) != count) break;
  }
  close(heldStderr_);
  heldStderr_ = -1;
}

int TerminalSession::signalDescriptor() const {
  return wakePipe[0];
}

void TerminalSession::drainSignals() const {
  char buffer[64];
  while (wakePipe[0] >= 0 && read(wakePipe[0], buffer, sizeof buffer) > 0) {
  }
}

int TerminalSession::endSignal() const {
  return endSignalNumber;
}

bool TerminalSession::takeResize() {
  if (!resizePending) return false;
  resizePending = 0;
  return true;
}

TerminalSize TerminalSession::size() const {
  TerminalSize size;
  winsize window{};
  if (ioctl(stream_.line().output, TIOCGWINSZ, &window) == 0 && window.ws_col > 0 && window.ws_row > 0) {
    size.columns = window.ws_col;
    size.rows = window.ws_row;
    size.pixelWidth = window.ws_xpixel;
    size.pixelHeight = window.ws_ypixel;
    return size;
  }
  if (const int columns = positiveVariable("COLUMNS")) size.columns = columns;
  if (const int rows = positiveVariable("LINES")) size.rows = rows;
  return size;
}

bool TerminalSession::write(std::string_view bytes) {
  if (callerGone_) return false;
  stream_.send(bytes);
  return !stream_.gone();
}

void TerminalSession::writeAfterShow(std::string_view text) {
  if (callerGone_ || text.empty()) return;
  stream_.sendText(text);
  drain(endSignalNumber != 0 ? longestDrainAfterSignal : longestDrain);
}

// Waits for the output to take what waits, for at most `limit`; a signal to end cuts the wait
// down to the short one.
bool TerminalSession::drain(Clock::duration limit) {
  const Clock::time_point start = Clock::now();
  while (!stream_.flush() && !stream_.gone()) {
    const Clock::duration allowed =
        endSignalNumber != 0 ? std::min<Clock::duration>(limit, longestDrainAfterSignal) : limit;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(start + allowed - Clock::now()).count();
    if (left <= 0) return false;
    pollfd waits[2] = {{stream_.outputDescriptor(), POLLOUT, 0}, {wakePipe[0], POLLIN, 0}};
    if (poll(waits, wakePipe[0] >= 0 ? 2 : 1, static_cast<int>(left)) > 0 && waits[1].revents) drainSignals();
  }
  return !stream_.gone();
}

}  // namespace vexor
