#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <unistd.h>

#include "platform/terminal/telnetProtocol.hpp"

namespace vexor {

// How the show's bytes travel: as they are, or inside telnet.
enum class LineProtocol : std::uint8_t { plain, telnet };

// Where the show's terminal is: the descriptors it reads keys from and writes pictures to, and
// what is spoken on them.
struct TerminalLine {
  int input = STDIN_FILENO;
  int output = STDOUT_FILENO;
  LineProtocol protocol = LineProtocol::plain;
  // Whether the show opens the telnet negotiation, or finds it done by the board that handed the
  // connection over.
  TelnetProtocol::Opening opening = TelnetProtocol::Opening::sent;
  // A caller's line (telnet, a door): text ends its lines with CR LF, as a terminal in raw mode
  // needs, and the listing carries its colours.
  bool caller = false;
};

// The bytes between the show and its terminal. Output never blocks: it goes out on a descriptor
// of its own opened without blocking (or with MSG_DONTWAIT on a socket), so that the descriptor
// the program was given keeps its flags for whoever shares it; what the output does not take at
// once waits here. Input is read as it comes, with the telnet commands taken out.
class TerminalStream {
 public:
  explicit TerminalStream(const TerminalLine& line);
  ~TerminalStream();
  TerminalStream(const TerminalStream&) = delete;
  TerminalStream& operator=(const TerminalStream&) = delete;

  // The descriptor to wait on for input.
  int inputDescriptor() const { return line_.input; }
  // The descriptor to wait on for room in the output.
  int outputDescriptor() const { return output_; }

  // Queues bytes of the picture (telnet's IAC doubled) and sends what the output takes now.
  void send(std::string_view bytes);
  // Queues text, its new lines as CR LF on a caller's line, and sends what the output takes now.
  void sendText(std::string_view text);
  // Sends what waits, as much as the output takes without waiting; true when nothing waits.
  bool flush();
  bool waiting() const { return sent_ < pending_.size(); }
  // Whether the output failed for good (the caller hung up, the pipe's reader went away).
  bool gone() const { return gone_; }
  // The bytes the output has taken so far, as they went out: telnet's doubled IACs and its
  // replies count, what still waits here does not.
  std::uint64_t bytesSent() const { return bytesSent_; }

  // What a read gave: bytes, nothing yet, or the end of the input.
  enum class Input : std::uint8_t { some, none, ended };
  // Reads what the input holds now and appends its data to `data`; the replies that telnet
  // commands in it call for are queued.
  Input read(std::string& data);

  // The telnet side of the line, when it speaks telnet.
  TelnetProtocol* telnet() { return telnet_.get(); }
  const TelnetProtocol* telnet() const { return telnet_.get(); }
  const TerminalLine& line() const { return line_; }

 private:
  void dropSent();
  void queueRaw(std::string_view bytes);

  TerminalLine line_;
  int output_ = -1;
  bool ownOutput_ = false;
  bool outputIsSocket_ = false;
  bool inputIsSocket_ = false;
  std::string pending_;
  std::size_t sent_ = 0;
  std::uint64_t bytesSent_ = 0;
  bool gone_ = false;
  std::unique_ptr<TelnetProtocol> telnet_;
};

}  // namespace vexor
