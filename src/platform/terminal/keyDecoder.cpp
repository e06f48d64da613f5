/*
 * Turns a terminal's byte stream into key presses, interrupts and replies to queries. feed() runs
 * each byte through a state machine that keeps what was begun, so a sequence may be split over
 * calls; results gather in decoded_ until take() hands them over. A lone Esc looks like the start
 * of a sequence, so it is held back until another byte, the end of the wait as seen by take(), or
 * endOfInput() settles it.
 */
#include "platform/terminal/keyDecoder.hpp"

#include <array>
#include <cstdlib>

namespace vexor {
namespace {

// The scan codes of the keys in the main block, row by row from the digits down.
struct KeyRow {
  const char* keys;
  int firstCode;
};
constexpr std::array<KeyRow, 4> keyRows = {{
    {"1234567890-=", scanCode::digit1},
    {"qwertyuiop[]", scanCode::q},
    {"asdfghjkl;'`", scanCode::a},
    {"zxcvbnm,./", scanCode::z},
}};
// Each string must line up with the row of keyRows at the same index, character for character,
// since mainBlockCode walks both with one index.
constexpr const char* shiftedRows[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~", "ZXCVBNM<>?"};

// The place in the row is added to the row's first code, so codes must run on along a row: 'E' is
// third in its shifted row and gives scanCode::q + 2 with `shifted` true. No match returns 0 and
// leaves `shifted` alone.
int mainBlockCode(char c, bool& shifted) {
  for (std::size_t row = 0; row < keyRows.size(); ++row) {
    for (int i = 0; keyRows[row].keys[i]; ++i) {
      if (keyRows[row].keys[i] == c) {
        shifted = false;
        return keyRows[row].firstCode + i;
      }
      if (shiftedRows[row][i] == c) {
        shifted = true;
        return keyRows[row].firstCode + i;
      }
    }
  }
  return 0;
}

// An empty field counts as 0, and even empty text yields one entry, which lets a caller use
// front() unchecked: "6;;8" gives 6, 0, 8.
std::vector<int> numbers(const std::string& parameters) {
  std::vector<int> values;
  std::size_t at = 0;
  while (at <= parameters.size()) {
    const std::size_t end = parameters.find(';', at);
    const std::string part = parameters.substr(at, end == std::string::npos ? std::string::npos : end - at);
    values.push_back(std::atoi(part.c_str()));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return values;
}

// The keys that end in '~', by their number: the editing block and the function keys.
int tildeKeyCode(int number) {
  switch (number) {
    case 1:
    case 7:
      return scanCode::home;
    case 2:
      return scanCode::insert;
    case 3:
      return scanCode::del;
    case 4:
    case 8:
      return scanCode::end;
    case 5:
      return scanCode::pageUp;
    case 6:
      return scanCode::pageDown;
    // The numbers skip 16 and 22, so each run has its own base: 15 gives f1 + 4, 17 gives f6.
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return scanCode::f1 + number - 11;
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return scanCode::f6 + number - 17;
    case 23:
      return scanCode::f11;
    case 24:
      return scanCode::f12;
    default:
      return scanCode::unlisted;
  }
}

// The keys whose sequence ends in a letter: arrows, Home, End and the first function keys.
int letterKeyCode(char final) {
  switch (final) {
    case 'A':
      return scanCode::up;
    case 'B':
      return scanCode::down;
    case 'C':
      return scanCode::right;
    case 'D':
      return scanCode::left;
    case 'H':
      return scanCode::home;
    case 'F':
      return scanCode::end;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return scanCode::f1 + (final - 'P');
    default:
      return scanCode::unlisted;
  }
}

}  // namespace

void KeyDecoder::feed(const char* bytes, std::size_t count, Clock::time_point now) {
  for (std::size_t i = 0; i < count; ++i)
    byte(bytes[i], now);
}

std::vector<TerminalInput> KeyDecoder::take(Clock::time_point now) {
  // The wait is judged only here, so a lone Esc comes out at the first call at or after
  // escDeadline().
  if (state_ == State::escape && now - escAt_ >= escWait_) {
    state_ = State::ground;
    pushKey(scanCode::escape, 0);
  }
  std::vector<TerminalInput> taken;
  taken.swap(decoded_);
  return taken;
}

void KeyDecoder::endOfInput() {
  // No byte can follow to decide a pending Esc, so it counts as the key; other unfinished
  // sequences are dropped.
  if (state_ == State::escape) pushKey(scanCode::escape, 0);
  state_ = State::ground;
}

std::optional<KeyDecoder::Clock::time_point> KeyDecoder::escDeadline() const {
  if (state_ != State::escape) return std::nullopt;
  return escAt_ + escWait_;
}

void KeyDecoder::pushKey(int code, std::uint8_t state) {
  TerminalInput input;
  input.key = {code, state};
  decoded_.push_back(input);
}

void KeyDecoder::byte(char c, Clock::time_point now) {
  const auto u = static_cast<unsigned char>(c);
  switch (state_) {
    case State::ground:
      if (u == 0x1B) {
        state_ = State::escape;
        escAt_ = now;
      } else {
        plainByte(u);
      }
      return;
    case State::escape:
      if (u == '[') {
        state_ = State::csi;
        parameters_.clear();
      } else if (u == 'O') {
        state_ = State::ss3;
      } else if (u == 0x1B) {
        // Esc twice: the first is the key, the second may start a sequence.
        pushKey(scanCode::escape, 0);
        escAt_ = now;
      } else {
        // Esc before a key is how terminals send Alt with it.
        state_ = State::ground;
        // The state is back at ground before this call because plainByte may itself move on to
        // utf8, which must stand.
        plainByte(u);
        if (!decoded_.empty() && decoded_.back().kind == TerminalInput::Kind::key) {
          decoded_.back().key.state |= keyState::alt;
        }
      }
      return;
    case State::csi:
      if (u >= 0x40 && u <= 0x7E) {
        state_ = State::ground;
        sequenceEnded(c);
      } else {
        parameters_ += c;
      }
      return;
    case State::ss3:
      state_ = State::ground;
      pushKey(letterKeyCode(c), 0);
      return;
    case State::utf8:
      // After 0xE2 two bytes are awaited: 0x82 leaves one, 0xAC none, and the state returns to
      // ground with the one key already pushed.
      if ((u & 0xC0) == 0x80 && --continuationBytes_ > 0) return;
      state_ = State::ground;
      // A byte that cannot continue the character cuts it short and is decoded afresh, so an Esc
      // here still opens a sequence.
      if ((u & 0xC0) != 0x80) byte(c, now);
      return;
  }
}

void KeyDecoder::plainByte(unsigned char c) {
  if (c == 0x03) {
    decoded_.push_back({TerminalInput::Kind::interrupt, {}, {}});
    return;
  }
  if (c >= 0xC0) {
    // The rest of a character beyond ASCII: one key the show has no code for.
    continuationBytes_ = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
    state_ = State::utf8;
    pushKey(scanCode::unlisted, 0);
    return;
  }
  bool shifted = false;
  if (c == '\r' || c == '\n') {
    pushKey(scanCode::enter, 0);
  } else if (c == '\t') {
    pushKey(scanCode::tab, 0);
  } else if (c == 0x7F || c == 0x08) {
    pushKey(scanCode::backspace, 0);
  } else if (c == ' ') {
    pushKey(scanCode::space, 0);
  } else if (c >= 0x01 && c <= 0x1A) {
    // Enter, Tab and Backspace are tested above, so 0x08, 0x09, 0x0A and 0x0D never count as Ctrl
    // with a letter; 0x11 becomes 'q' with ctrl.
    bool unused = false;
    pushKey(mainBlockCode(static_cast<char>('a' + c - 1), unused), keyState::ctrl);
  } else if (const int code = mainBlockCode(static_cast<char>(c), shifted)) {
    pushKey(code, shifted ? keyState::leftShift : 0);
  } else {
    pushKey(scanCode::unlisted, 0);
  }
}

void KeyDecoder::sequenceEnded(char final) {
  if (!parameters_.empty() && parameters_[0] == '?' && final == 'c') {
    decoded_.push_back({TerminalInput::Kind::deviceAttributes, {}, numbers(parameters_.substr(1))});
    return;
  }
  // The reply to XTSMGRAPHICS's question for the sixel geometry: item 2, status 0, width, height.
  if (!parameters_.empty() && parameters_[0] == '?' && final == 'S') {
    const std::vector<int> values = numbers(parameters_.substr(1));
    if (values.size() == 4 && values[0] == 2 && values[1] == 0)
      decoded_.push_back({TerminalInput::Kind::graphicsSize, {}, {values[2], values[3]}});
    return;
  }
  if (final == 't') {
    const std::vector<int> values = numbers(parameters_);
    // These replies give height before width, unlike the sixel geometry above, and the values are
    // passed on in that order: "6;16;8" becomes a cellSize of 16, 8.
    if (values.size() == 3 && (values[0] == 6 || values[0] == 4)) {
      const auto kind = values[0] == 6 ? TerminalInput::Kind::cellSize : TerminalInput::Kind::windowSize;
      decoded_.push_back({kind, {}, {values[1], values[2]}});
    }
    return;
  }
  if (final == '~') {
    pushKey(tildeKeyCode(numbers(parameters_).front()), 0);
    return;
  }
  // Other replies (a cursor position, a mode report) carry no key.
  if (!parameters_.empty() && (parameters_[0] == '?' || parameters_[0] == '>')) return;
  // An unlisted letter is dropped here, as it may end a reply rather than a key; after Esc O it is
  // still pushed as an unlisted key.
  const int code = letterKeyCode(final);
  if (code != scanCode::unlisted) pushKey(code, 0);
}

}  // namespace vexor
