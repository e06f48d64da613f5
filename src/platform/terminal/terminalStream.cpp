#include "platform/terminal/terminalStream.hpp"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>

namespace vexor {
namespace {

bool isSocket(int descriptor) {
  struct stat info {};
  return fstat(descriptor, &info) == 0 && S_ISSOCK(info.st_mode);
}

// A descriptor of its own for a pipe or a terminal, opened without blocking: the same pipe or
// terminal through a new open file, so that the flags of the one the program was given (shared
// with the shell, or with the process at the other end) stay as they are. -1 for anything else.
int nonBlockingReopen(int descriptor) {
  struct stat info {};
  if (fstat(descriptor, &info) != 0 || !(S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode))) return -1;
  const std::string path = "/proc/self/fd/" + std::to_string(descriptor);
  return open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

// The most that is read at a time; a flood is read a piece at a time between the show's steps.
constexpr std::size_t readSize = 4096;

}  // namespace

TerminalStream::TerminalStream(const TerminalLine& line) : line_(line) {
  outputIsSocket_ = isSocket(line.output);
  inputIsSocket_ = isSocket(line.input);
  output_ = outputIsSocket_ ? -1 : nonBlockingReopen(line.output);
  ownOutput_ = output_ >= 0;
  if (!ownOutput_) output_ = line.output;
  if (line.protocol == LineProtocol::telnet) {
    telnet_ = std::make_unique<TelnetProtocol>(line.opening);
    if (line.opening == TelnetProtocol::Opening::sent) queueRaw(TelnetProtocol::opening());
  }
}

TerminalStream::~TerminalStream() {
  if (ownOutput_) close(output_);
}

// What has gone out is dropped before more is queued, so that the queue only holds what waits;
// the queue keeps its room from one picture to the next.
void TerminalStream::dropSent() {
  if (sent_ != pending_.size()) return;
  pending_.clear();
  sent_ = 0;
}

void TerminalStream::queueRaw(std::string_view bytes) {
  if (gone_) return;
  dropSent();
  pending_ += bytes;
}

void TerminalStream::send(std::string_view bytes) {
  if (gone_) return;
  dropSent();
  if (telnet_) {
    TelnetProtocol::appendData(bytes, pending_);
  } else {
    pending_ += bytes;
  }
  flush();
}

void TerminalStream::sendText(std::string_view text) {
  if (!line_.caller) return send(text);
  std::string lines;
  lines.reserve(text.size() + text.size() / 40);
  for (const char c : text) {
    if (c == '\n') lines += '\r';
    lines += c;
  }
  send(lines);
}

bool TerminalStream::flush() {
  while (!gone_ && waiting()) {
    const char* from = pending_.data() + sent_;
    const std::size_t count = pending_.size() - sent_;
    const ssize_t written = outputIsSocket_ ? ::send(output_, from, count, MSG_DONTWAIT | MSG_NOSIGNAL)
                                            : ::write(output_, from, count);
    if (written > 0) {
      sent_ += static_cast<std::size_t>(written);
      bytesSent_ += static_cast<std::uint64_t>(written);
    } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      break;
    } else if (written < 0 && errno == EINTR) {
      // A signal: the caller of flush looks at it and comes back.
      break;
    } else {
      gone_ = true;
    }
  }
  if (!waiting() || gone_) {
    pending_.clear();
    sent_ = 0;
  }
  return !waiting();
}

TerminalStream::Input TerminalStream::read(std::string& data) {
  char bytes[readSize];
  const ssize_t got = inputIsSocket_ ? ::recv(line_.input, bytes, sizeof bytes, MSG_DONTWAIT)
                                     : ::read(line_.input, bytes, sizeof bytes);
  if (got == 0) return Input::ended;
  if (got < 0) {
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return Input::none;
    // A connection reset, a terminal that hung up.
    return Input::ended;
  }
  const std::string_view received(bytes, static_cast<std::size_t>(got));
  if (!telnet_) {
    data.append(received);
    return Input::some;
  }
  std::string replies;
  telnet_->read(received, data, replies);
  if (!replies.empty()) {
    queueRaw(replies);
    flush();
  }
  return Input::some;
}

}  // namespace vexor
