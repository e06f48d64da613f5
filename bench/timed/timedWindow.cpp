#include "timed/timedWindow.hpp"

#include <algorithm>
#include <cstdio>

#include "timed/benchClocks.hpp"

namespace vexor {

namespace {

// Totals are written once a second of refreshes, so that a benchmark can take the difference of
// any two lines and leave start-up and the end out of its window.
constexpr std::int64_t refreshesPerTotals = 70;

// The exit fade's picture: the whole graphics screen in one palette entry, and that entry red.
bool isRedScreen(const Screen& screen) {
  if (!screen.isGraphics()) return false;
  const auto used = static_cast<std::ptrdiff_t>(screen.width * screen.height);
  if (used <= 0) return false;
  const std::uint8_t index = screen.pixels.front();
  if (!std::all_of(screen.pixels.begin(), screen.pixels.begin() + used,
                   [index](std::uint8_t pixel) { return pixel == index; }))
    return false;
  const Rgb6& colour = screen.palette[index];
  return colour.red > 0 && colour.green == 0 && colour.blue == 0;
}

}  // namespace

TimedWindow::TimedWindow(Platform& inner, const std::string& renderer) : ForwardingPlatform(inner) {
  std::fprintf(stderr, "bench renderer %s\n", renderer.c_str());
}

void TimedWindow::present(const Screen& screen, ShowTicks at) {
  const std::int64_t start = threadCpuNanoseconds();
  inner().present(screen, at);
  const std::int64_t presented = threadCpuNanoseconds();
  presentNanoseconds_ += presented - start;
  watch(screen);
  measuringNanoseconds_ += threadCpuNanoseconds() - presented;
}

// Counts the refresh and notes the frames the benchmark times.
void TimedWindow::watch(const Screen& screen) {
  ++refreshes_;
  if (last_.differs(screen)) {
    ++changes_;
    last_.remember(screen);
    if (!firstPresented_) {
      firstPresented_ = true;
      std::fprintf(stderr, "bench firstPresent %lld\n", wallNanoseconds());
    }
    if (escapeSeen_ && !redPresented_ && isRedScreen(screen)) {
      redPresented_ = true;
      std::fprintf(stderr, "bench firstRedPresent %lld\n", wallNanoseconds());
    }
  }
  if (refreshes_ % refreshesPerTotals == 0) writeTotals();
}

void TimedWindow::pumpEvents(EventSink& sink) {
  EscapeWatch escapes(*this, sink);
  inner().pumpEvents(escapes);
}

bool TimedWindow::EscapeWatch::keyPressed(const KeyPress& key) {
  if (key.scanCode == scanCode::escape) owner_.escapeArrived();
  return sink_.keyPressed(key);
}

void TimedWindow::escapeArrived() {
  if (escapeSeen_) return;
  escapeSeen_ = true;
  std::fprintf(stderr, "bench escape %lld\n", wallNanoseconds());
}

void TimedWindow::writeTotals() {
  std::fprintf(stderr,
               "bench totals wall %lld process %lld mainThread %lld present %lld refreshes %lld "
               "uploads %lld draws %lld\n",
               wallNanoseconds(), static_cast<long long>(processCpuNanoseconds() - measuringNanoseconds_),
               static_cast<long long>(threadCpuNanoseconds() - measuringNanoseconds_),
               static_cast<long long>(presentNanoseconds_), static_cast<long long>(refreshes_),
               static_cast<long long>(changes_), static_cast<long long>(changes_));
}

}  // namespace vexor
