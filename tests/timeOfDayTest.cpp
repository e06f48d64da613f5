#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "capture/captureOptions.hpp"
#include "platform/clock/timeOfDay.hpp"

namespace vexor {
namespace {

// Sets the local time zone for one test and puts the one before back.
class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    if (const char* before = std::getenv("TZ")) before_ = before;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~TimeZone() {
    if (before_) {
      setenv("TZ", before_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  TimeZone(const TimeZone&) = delete;
  TimeZone& operator=(const TimeZone&) = delete;

 private:
  std::optional<std::string> before_;
};

struct ClockCase {
  std::time_t seconds;  // since the epoch
  long nanoseconds;
  const char* zone;
  const char* clock;  // the --clock text of the same time of day
};

// The system clock read as the show reads it: local hours, minutes and seconds, and the
// hundredths with the rest of the second dropped, to the bit the --clock of that time gives.
TEST(TimeOfDay, IsTheLocalTimeInHundredthsAsTheClockOptionGivesIt) {
  const ClockCase cases[] = {
      {0, 0, "UTC0", "0"},
      {1, 140'000'000, "UTC0", "1.14"},
      {5 * 3600 + 61, 129'999'999, "UTC0", "18061.12"},
      {86399, 999'999'999, "UTC0", "86399.99"},
      {86400 + 12 * 3600, 290'000'000, "UTC0", "43200.29"},
      {86400 + 12 * 3600, 9'999'999, "UTC0", "43200"},
      // An hour east of UTC, midnight UTC is one o'clock.
      {0, 570'000'000, "XYZ-1", "3600.57"},
      {23 * 3600 + 30 * 60, 0, "XYZ-1", "1800"},
  };
  for (const ClockCase& c : cases) {
    SCOPED_TRACE(c.clock);
    const TimeZone zone(c.zone);
    const Result<CaptureOptions> options = parseCaptureOptions({"--clock", c.clock, "--until", "pass:1"});
    ASSERT_TRUE(options && options->clockSeconds);
    EXPECT_EQ(timeOfDayAt(c.seconds, c.nanoseconds), *options->clockSeconds);
  }
}

TEST(TimeOfDay, NowIsWithinTheDayInWholeHundredths) {
  const double now = localTimeOfDay();
  EXPECT_GE(now, 0);
  EXPECT_LT(now, 86400);
  const double hundredths = now * 100;
  EXPECT_LT(std::abs(hundredths - std::round(hundredths)), 1e-6);
}

}  // namespace
}  // namespace vexor
