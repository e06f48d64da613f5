#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace vexor {

// The lines a benchmark's watcher writes on stderr, kept and written together about every 100 ms
// of wall time and at the end, so that watching costs one write a tenth of a second rather than
// one a refresh. Times are written as seconds with six decimals, from whole microseconds, so that
// no floating-point formatting runs.
class RefreshLog {
 public:
  using Clock = std::chrono::steady_clock;

  RefreshLog();
  ~RefreshLog();
  RefreshLog(const RefreshLog&) = delete;
  RefreshLog& operator=(const RefreshLog&) = delete;

  // Adds "terminal-refresh WALL SHOW BYTES", written with the others once 100 ms have passed since
  // the last write.
  void addRefresh(std::uint64_t wallMicroseconds, std::uint64_t showMicroseconds, std::uint64_t bytes,
                  Clock::time_point now);
  // Writes what is kept.
  void flush();

 private:
  void addSeconds(std::uint64_t microseconds);
  void addNumber(std::uint64_t number);

  std::string kept_;
  Clock::time_point lastWrite_;
};

}  // namespace vexor
