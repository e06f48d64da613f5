/*
 * Three clocks read as plain nanosecond counts, each call independent of the others.
 */
#include "benchClocks.hpp"

#include <chrono>
#include <ctime>

#include <sys/resource.h>

namespace vexor {

// Counts from the system clock's epoch, so readings from separate processes compare, but setting
// the clock makes them jump.
long long wallNanoseconds() {
  return static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                    std::chrono::system_clock::now().time_since_epoch())
                                    .count());
}

std::int64_t threadCpuNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  // Widened before multiplying, so a 32-bit time_t cannot overflow.
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

std::int64_t processCpuNanoseconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto nanoseconds = [](const timeval& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 +
           static_cast<std::int64_t>(time.tv_usec) * 1000;
  };
  // User plus kernel time of all threads, in whole microseconds.
  return nanoseconds(usage.ru_utime) + nanoseconds(usage.ru_stime);
}

}  // namespace vexor
