#include "platform/clock/timeOfDay.hpp"

namespace vexor {

double timeOfDayAt(std::time_t seconds, long nanoseconds) {
  std::tm local{};
  localtime_r(&seconds, &local);
  const long wholeSeconds = local.tm_hour * 3600L + local.tm_min * 60L + local.tm_sec;
  // Counted in whole hundredths first, so that the value is the one a --clock of the same
  // hundredths gives, to the last bit.
  const long hundredths = wholeSeconds * 100 + nanoseconds / 10'000'000;
  return static_cast<double>(hundredths) / 100;
}

double localTimeOfDay() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return timeOfDayAt(now.tv_sec, now.tv_nsec);
}

}  // namespace vexor
