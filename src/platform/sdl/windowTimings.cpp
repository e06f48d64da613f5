/*
 * Counts refreshes, uploads and draws, and prints them with clock readings to stderr when
 * VEXOR_BENCH_TIMESTAMPS is defined. Spans add the CPU time of their scope to a total they hold by
 * reference, which writeTotals prints beside the counts. An Esc noted by escapeArrived arms the
 * search for a red screen in refreshed. Totals run on from the start and are not reset between
 * lines.
 */
#include "platform/sdl/windowTimings.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include <sys/resource.h>

namespace vexor {

#ifdef VEXOR_BENCH_TIMESTAMPS

namespace {

// Totals are written once a second of refreshes, so that a benchmark can take the difference of
// any two lines and leave start-up and the end out of its window.
constexpr std::int64_t refreshesPerTotals = 70;

std::int64_t threadCpuNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// User and system time of all the process's threads together, so it can grow faster than the wall
// clock.
std::int64_t processCpuNanoseconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto nanoseconds = [](const timeval& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 +
           static_cast<std::int64_t>(time.tv_usec) * 1000;
  };
  return nanoseconds(usage.ru_utime) + nanoseconds(usage.ru_stime);
}

long long wallNanoseconds() {
  return static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                    std::chrono::system_clock::now().time_since_epoch())
                                    .count());
}

// The exit fade's picture: the whole graphics screen in one palette entry, and that entry red.
bool isRedScreen(const Screen& screen) {
  if (!screen.isGraphics()) return false;
  const auto used = static_cast<std::ptrdiff_t>(screen.width * screen.height);
  // Tested before front(), which must not be read from a picture without pixels.
  if (used <= 0) return false;
  const std::uint8_t index = screen.pixels.front();
  if (!std::all_of(screen.pixels.begin(), screen.pixels.begin() + used,
                   [index](std::uint8_t pixel) { return pixel == index; }))
    return false;
  const Rgb6& colour = screen.palette[index];
  // A dim red passes too, but a single step of green or blue does not.
  return colour.red > 0 && colour.green == 0 && colour.blue == 0;
}

}  // namespace

WindowTimings::Span::Span(std::int64_t& totalNanoseconds)
    : total_(totalNanoseconds), start_(threadCpuNanoseconds()) {}

WindowTimings::Span::~Span() {
  // The clock belongs to the calling thread, so a Span has to end on the thread that began it, and
  // before its total goes away.
  total_ += threadCpuNanoseconds() - start_;
}

void WindowTimings::rendererChosen(const std::string& description) {
  std::fprintf(stderr, "bench renderer %s\n", description.c_str());
}

void WindowTimings::refreshed(const Screen& screen, bool uploaded, bool drawn) {
  ++refreshes_;
  if (uploaded) ++uploads_;
  if (drawn) {
    ++draws_;
    if (!firstDrawn_) {
      firstDrawn_ = true;
      std::fprintf(stderr, "bench firstPresent %lld\n", wallNanoseconds());
    }
    // The flags come first because the test may read the whole screen: it runs just for pictures
    // drawn between the Esc and the first red one.
    if (escapeSeen_ && !redDrawn_ && isRedScreen(screen)) {
      redDrawn_ = true;
      std::fprintf(stderr, "bench firstRedPresent %lld\n", wallNanoseconds());
    }
  }
  if (refreshes_ % refreshesPerTotals == 0) writeTotals();
}

void WindowTimings::escapeArrived() {
  // Later presses are ignored, so the time printed stays that of the first.
  if (escapeSeen_) return;
  escapeSeen_ = true;
  std::fprintf(stderr, "bench escape %lld\n", wallNanoseconds());
}

void WindowTimings::writeTotals() {
  std::fprintf(stderr,
               "bench totals wall %lld process %lld mainThread %lld present %lld refreshes %lld "
               "uploads %lld draws %lld\n",
               wallNanoseconds(), static_cast<long long>(processCpuNanoseconds()),
               static_cast<long long>(threadCpuNanoseconds()), static_cast<long long>(presentNanoseconds),
               static_cast<long long>(refreshes_), static_cast<long long>(uploads_),
               static_cast<long long>(draws_));
}

#endif

}  // namespace vexor
