/*
 * Builds each line by appending to one reserved string, then hands whole batches to stderr.
 * addRefresh decides by the caller's clock or by the kept size when to flush, and the destructor
 * flushes what is left.
 */
#include "timed/refreshLog.hpp"

#include <cerrno>
#include <charconv>

#include <unistd.h>

namespace vexor {

namespace {

constexpr auto writeEvery = std::chrono::milliseconds(100);
// Room for the lines of a write and more, so that the kept text never grows while the show runs.
constexpr std::size_t keptBytes = 8192;

}  // namespace

RefreshLog::RefreshLog() : lastWrite_(Clock::now()) {
  kept_.reserve(keptBytes);
}

RefreshLog::~RefreshLog() {
  flush();
}

void RefreshLog::addRefresh(std::uint64_t wallMicroseconds, std::uint64_t showMicroseconds,
                            std::uint64_t bytes, Clock::time_point now) {
  kept_ += "terminal-refresh ";
  addSeconds(wallMicroseconds);
  kept_ += ' ';
  addSeconds(showMicroseconds);
  kept_ += ' ';
  addNumber(bytes);
  kept_ += '\n';
  // The 128 bytes kept free exceed the longest possible line, 82 bytes, so the next line still
  // fits the reserved room.
  if (now - lastWrite_ >= writeEvery || kept_.size() > keptBytes - 128) {
    flush();
    lastWrite_ = now;
  }
}

void RefreshLog::flush() {
  std::size_t written = 0;
  while (written < kept_.size()) {
    const ssize_t count = ::write(STDERR_FILENO, kept_.data() + written, kept_.size() - written);
    if (count > 0) {
      written += static_cast<std::size_t>(count);
    } else if (count < 0 && errno == EINTR) {
      // A signal came before any byte was taken, so the same bytes are tried again.
      continue;
    } else {
      // Other failures end the attempt, and the unwritten rest is dropped below.
      break;
    }
  }
  kept_.clear();
}

// Seconds with six decimals, as printf's "%.6f" writes them.
void RefreshLog::addSeconds(std::uint64_t microseconds) {
  addNumber(microseconds / 1'000'000);
  char fraction[7] = {'.', '0', '0', '0', '0', '0', '0'};
  std::uint64_t rest = microseconds % 1'000'000;
  // Fills from the right, keeping leading zeros: 1'002'500 becomes "1" and ".002500".
  for (int digit = 6; digit >= 1; --digit) {
    fraction[digit] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  }
  kept_.append(fraction, sizeof fraction);
}

void RefreshLog::addNumber(std::uint64_t number) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  kept_.append(digits, static_cast<std::size_t>(end - digits));
}

}  // namespace vexor
