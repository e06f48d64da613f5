#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vexor {

// The caller's window in cells, as the caller's telnet client reports it.
struct CallerWindow {
  int columns = 0;
  int rows = 0;
};

// The server's side of a telnet connection, as plain code without a socket: what to say first,
// what the caller's bytes hold once the telnet commands are taken out of them, the replies they
// call for, and the window size and terminal type the caller reported. The show echoes nothing
// and suppresses go-ahead, so that the caller's client sends each key as it is typed; binary both
// ways keeps every byte of the picture and every key as they are.
class TelnetProtocol {
 public:
  // The largest window taken from a caller; a larger report is cut down to it, so that a forged
  // size cannot make the picture use more memory than a real terminal would.
  static constexpr int largestSide = 1000;
  // The longest subnegotiation kept; a longer one is read to its end and dropped.
  static constexpr std::size_t longestSubnegotiation = 64;

  // Whether the show opened the connection's negotiation (sent `opening()`), or found it open (a
  // board that hands a caller's connection to the show has negotiated already).
  enum class Opening : std::uint8_t { sent, none };
  explicit TelnetProtocol(Opening opening);

  // The opening negotiation: the options the server will use and those it asks of the caller.
  static std::string opening();
  // `data` with every IAC byte doubled, as telnet sends a 255 that is data.
  static void appendData(std::string_view data, std::string& out);

  // Takes bytes from the caller: appends their data to `data` and the replies they call for to
  // `replies` (sent as they are, not as data).
  void read(std::string_view bytes, std::string& data, std::string& replies);

  // The window size, once the caller has reported one that can be used.
  std::optional<CallerWindow> window() const { return window_; }
  // Whether the window changed since the last call.
  bool takeWindowChange();
  // The caller's terminal type in lower case, once reported.
  const std::optional<std::string>& terminalType() const { return terminalType_; }
  // Whether the caller has answered both questions the show waits for (window size and terminal
  // type), by a report or a refusal.
  bool answered() const;

 private:
  enum class State : std::uint8_t { data, command, option, subnegotiation, subnegotiationCommand };
  // Where an option stands on one side: off, asked for and not yet answered, or on.
  enum class Option : std::uint8_t { off, asked, on };
  enum class Side : std::uint8_t { ours, theirs };
  void dataByte(unsigned char byte, std::string& data);
  void command(unsigned char byte, std::string& data);
  void negotiate(unsigned char verb, unsigned char option, std::string& replies);
  void subnegotiationEnded(std::string& replies);
  void windowReport();
  void terminalTypeReport();
  void refuse(unsigned char verb, unsigned char option, std::string& replies);
  static bool wanted(Side side, unsigned char option);

  State state_ = State::data;
  // Whether the last data byte was a CR: NUL or LF after it belongs to the CR.
  bool afterCr_ = false;
  unsigned char verb_ = 0;
  std::string subnegotiation_;
  bool subnegotiationTooLong_ = false;
  // Where each option stands on each side; which unwanted ones were refused once already (so that
  // a caller who offers one again and again gets one answer, not a flood).
  std::array<Option, 256> ours_{};
  std::array<Option, 256> theirs_{};
  std::array<bool, 256> refused_{};
  bool typeAsked_ = false;
  bool windowRefused_ = false;
  bool typeRefused_ = false;
  std::optional<CallerWindow> window_;
  bool windowChanged_ = false;
  std::optional<std::string> terminalType_;
};

}  // namespace vexor
