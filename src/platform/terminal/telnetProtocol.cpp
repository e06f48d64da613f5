/*
 * Splits a telnet byte stream into data and commands, one byte at a time, and builds the replies
 * that option negotiation calls for. `read` drives a state machine kept in members, so a command
 * may be cut anywhere between two calls. Data bytes pass through `dataByte`, option verbs end in
 * `negotiate`, and closed subnegotiations feed the window and terminal type reports, whose outcome
 * `answered` and `takeWindowChange` tell. No I/O happens here: output is left in strings for the
 * caller to send.
 */
#include "platform/terminal/telnetProtocol.hpp"

#include <algorithm>

namespace vexor {
namespace {

// The telnet commands the show meets.
constexpr unsigned char iac = 255;
constexpr unsigned char dont = 254;
constexpr unsigned char doOption = 253;
constexpr unsigned char wont = 252;
constexpr unsigned char will = 251;
constexpr unsigned char subnegotiationBegin = 250;
constexpr unsigned char interruptProcess = 244;
constexpr unsigned char subnegotiationEnd = 240;

// The options the show uses.
constexpr unsigned char binary = 0;
constexpr unsigned char echo = 1;
constexpr unsigned char suppressGoAhead = 3;
constexpr unsigned char terminalTypeOption = 24;
constexpr unsigned char windowSizeOption = 31;

// The terminal type subnegotiation's two verbs.
constexpr unsigned char typeIs = 0;
constexpr unsigned char typeSend = 1;

// A terminal type longer than this is no terminal's name.
constexpr std::size_t longestTypeName = 40;

void appendCommand(unsigned char verb, unsigned char option, std::string& out) {
  out += static_cast<char>(iac);
  out += static_cast<char>(verb);
  out += static_cast<char>(option);
}

}  // namespace

// The options offered and requested here must match those the constructor marks as asked and those
// `wanted` accepts. One sent but not marked would have its answer taken for a new request and
// answered again.
std::string TelnetProtocol::opening() {
  std::string out;
  for (const unsigned char option : {echo, suppressGoAhead, binary})
    appendCommand(will, option, out);
  for (const unsigned char option : {suppressGoAhead, binary, windowSizeOption, terminalTypeOption})
    appendCommand(doOption, option, out);
  return out;
}

void TelnetProtocol::appendData(std::string_view data, std::string& out) {
  // The runs between IACs go out whole; each IAC goes out twice.
  const char doubled = static_cast<char>(iac);
  std::size_t from = 0;
  // Each piece ends with the IAC it found, and the second copy follows it: for 'a', 255, 'b' this
  // appends 'a' 255, then 255, and the 'b' goes out after the loop.
  for (std::size_t at = data.find(doubled); at != std::string_view::npos; at = data.find(doubled, from)) {
    out.append(data.substr(from, at + 1 - from));
    out += doubled;
    from = at + 1;
  }
  out.append(data.substr(from));
}

TelnetProtocol::TelnetProtocol(Opening opening) {
  if (opening == Opening::none) return;
  // Marked as asked, an option that the caller then accepts goes on without another reply, which
  // keeps the two sides from acknowledging each other endlessly.
  for (const unsigned char option : {echo, suppressGoAhead, binary})
    ours_[option] = Option::asked;
  for (const unsigned char option : {suppressGoAhead, binary, windowSizeOption, terminalTypeOption})
    theirs_[option] = Option::asked;
}

bool TelnetProtocol::wanted(Side side, unsigned char option) {
  if (side == Side::ours) return option == echo || option == suppressGoAhead || option == binary;
  return option == suppressGoAhead || option == binary || option == windowSizeOption ||
         option == terminalTypeOption;
}

bool TelnetProtocol::answered() const {
  // A refusal counts as much as a report, so a wait on this can end for a client that supports
  // neither option.
  return (window_ || windowRefused_) && (terminalType_ || typeRefused_);
}

bool TelnetProtocol::takeWindowChange() {
  // Reading clears the flag, so several reports between two calls show up as one change, with
  // `window` giving the latest size.
  const bool changed = windowChanged_;
  windowChanged_ = false;
  return changed;
}

void TelnetProtocol::read(std::string_view bytes, std::string& data, std::string& replies) {
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    switch (state_) {
      case State::data:
        if (byte == iac) {
          state_ = State::command;
        } else {
          dataByte(byte, data);
        }
        break;
      case State::command:
        command(byte, data);
        break;
      case State::option:
        state_ = State::data;
        negotiate(verb_, byte, replies);
        break;
      case State::subnegotiation:
        if (byte == iac) {
          state_ = State::subnegotiationCommand;
        } else if (subnegotiation_.size() < longestSubnegotiation) {
          subnegotiation_ += c;
        } else {
          // The excess is swallowed until the closing command, so that it does not leak into the
          // data; the flag then makes `subnegotiationEnded` ignore the truncated rest.
          subnegotiationTooLong_ = true;
        }
        break;
      case State::subnegotiationCommand:
        if (byte == iac) {
          // A 255 inside the subnegotiation's data.
          state_ = State::subnegotiation;
          if (subnegotiation_.size() < longestSubnegotiation) subnegotiation_ += c;
        } else {
          // IAC SE ends it; any other command ends a subnegotiation its sender never closed.
          if (byte == subnegotiationEnd) subnegotiationEnded(replies);
          // This comes before `command`, which may itself move on to the option state or to a new
          // subnegotiation; set afterwards, it would undo that.
          state_ = State::data;
          if (byte != subnegotiationEnd) command(byte, data);
        }
        break;
    }
  }
}

void TelnetProtocol::dataByte(unsigned char byte, std::string& data) {
  // A client sends Enter as CR NUL or CR LF; the CR alone is the key.
  if (afterCr_ && (byte == 0 || byte == '\n')) {
    afterCr_ = false;
    return;
  }
  // As a member, this also covers a CR at the end of one read whose NUL or LF opens the next. Only
  // one byte is swallowed: CR LF LF gives CR LF.
  afterCr_ = byte == '\r';
  data += static_cast<char>(byte);
}

void TelnetProtocol::command(unsigned char byte, std::string& data) {
  state_ = State::data;
  if (byte == iac) {
    dataByte(byte, data);
  } else if (byte >= will) {
    verb_ = byte;
    state_ = State::option;
  } else if (byte == subnegotiationBegin) {
    subnegotiation_.clear();
    subnegotiationTooLong_ = false;
    state_ = State::subnegotiation;
  } else if (byte == interruptProcess) {
    // The client's own way of sending Ctrl+C.
    dataByte(0x03, data);
  }
  // Every other command (no operation, go-ahead, break, are you there...) asks nothing of a show.
}

void TelnetProtocol::refuse(unsigned char verb, unsigned char option, std::string& replies) {
  if (refused_[option]) return;
  refused_[option] = true;
  appendCommand(verb, option, replies);
}

void TelnetProtocol::negotiate(unsigned char verb, unsigned char option, std::string& replies) {
  // WILL and WONT speak of the caller's side, DO and DONT of ours, so an answer uses the opposite
  // pair: WILL 31 is accepted with DO 31, DO 1 with WILL 1.
  const bool theirSide = verb == will || verb == wont;
  Option& state = theirSide ? theirs_[option] : ours_[option];
  const bool on = verb == will || verb == doOption;
  const unsigned char agree = theirSide ? doOption : will;
  const unsigned char disagree = theirSide ? dont : wont;
  if (on) {
    // Only an option that is off needs an answer here. One that was asked for is now confirmed,
    // and one already on is merely repeated.
    if (state == Option::off) {
      if (!wanted(theirSide ? Side::theirs : Side::ours, option)) return refuse(disagree, option, replies);
      appendCommand(agree, option, replies);
    }
    state = Option::on;
    if (theirSide && option == terminalTypeOption && !typeAsked_) {
      // The type is requested once per connection, even if the caller turns the option off and
      // offers it again.
      typeAsked_ = true;
      replies += std::string{static_cast<char>(iac),
                             static_cast<char>(subnegotiationBegin),
                             static_cast<char>(terminalTypeOption),
                             static_cast<char>(typeSend),
                             static_cast<char>(iac),
                             static_cast<char>(subnegotiationEnd)};
    }
    return;
  }
  // A refusal of what was asked needs no answer; an option that was on and goes off does.
  if (state == Option::on) appendCommand(disagree, option, replies);
  state = Option::off;
  if (theirSide && option == windowSizeOption) windowRefused_ = true;
  if (theirSide && option == terminalTypeOption) typeRefused_ = true;
}

void TelnetProtocol::subnegotiationEnded(std::string&) {
  // An empty subnegotiation has no option byte to look at below.
  if (subnegotiationTooLong_ || subnegotiation_.empty()) return;
  const auto option = static_cast<unsigned char>(subnegotiation_[0]);
  if (option == windowSizeOption) windowReport();
  if (option == terminalTypeOption) terminalTypeReport();
}

void TelnetProtocol::windowReport() {
  // The option byte and two 16-bit numbers, high byte first: 31, 0, 132, 0, 43 is 132 columns by
  // 43 rows, and 1, 44 would be 256 + 44 = 300.
  if (subnegotiation_.size() != 5) return;
  const auto at = [this](std::size_t i) { return static_cast<unsigned char>(subnegotiation_[i]); };
  const int columns = at(1) << 8 | at(2);
  const int rows = at(3) << 8 | at(4);
  // A client that does not know its size says 0; the size known before stays.
  if (columns == 0 || rows == 0) return;
  const CallerWindow window{std::min(columns, largestSide), std::min(rows, largestSide)};
  // The comparison uses the limited size, so a window going from 1200 to 1500 columns stays at
  // 1000 and signals no change.
  if (window_ && window_->columns == window.columns && window_->rows == window.rows) return;
  window_ = window;
  windowChanged_ = true;
}

void TelnetProtocol::terminalTypeReport() {
  if (subnegotiation_.size() < 2 || static_cast<unsigned char>(subnegotiation_[1]) != typeIs) return;
  std::string name;
  // Starts past the option and verb bytes. Spaces, control characters and bytes from 127 up are
  // left out, and the limit counts the characters kept: "VT 100" becomes "vt100".
  for (std::size_t i = 2; i < subnegotiation_.size() && name.size() < longestTypeName; ++i) {
    const char c = subnegotiation_[i];
    if (c > ' ' && c < 0x7f) name += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  if (name.empty()) {
    // A name with no usable character counts as a refusal, so that `answered` does not wait for
    // another.
    typeRefused_ = true;
    return;
  }
  terminalType_ = name;
}

}  // namespace vexor
