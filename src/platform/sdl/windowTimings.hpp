#pragma once

#include <cstdint>
#include <string>

#include "frame/screen.hpp"

namespace vexor {

// What a benchmark of the window reads off the running show: when the first frame and the first
// red frame after an Esc were presented, when that Esc arrived, and how the main thread's CPU time
// divides between the show's own work and the present (the picture's conversion, its scaling and
// the hand-over to the window system). The platform holds it around the display, so that the
// display's own code carries no measuring. Only a build configured with VEXOR_BENCH_TIMESTAMPS writes them
// (to stderr, one "bench" line each, wall-clock times in nanoseconds since the epoch); in every other build
// each call is empty and the show's output is unchanged.
class WindowTimings {
 public:
  // The thread CPU time spent between construction and destruction, added to `total`.
  class Span {
   public:
    explicit Span(std::int64_t& totalNanoseconds);
    ~Span();
    Span(const Span&) = delete;
    Span& operator=(const Span&) = delete;

   private:
    std::int64_t& total_;
    std::int64_t start_ = 0;
  };

  void rendererChosen(const std::string& description);
  // A refresh came: it was drawn (uploaded or not) or skipped because the window showed it already.
  void refreshed(const Screen& screen, bool uploaded, bool drawn);
  void escapeArrived();

  std::int64_t presentNanoseconds = 0;

 private:
  void writeTotals();

  std::int64_t refreshes_ = 0;
  std::int64_t uploads_ = 0;
  std::int64_t draws_ = 0;
  bool firstDrawn_ = false;
  bool escapeSeen_ = false;
  bool redDrawn_ = false;
};

#ifndef VEXOR_BENCH_TIMESTAMPS
// Outside the benchmark build every call is empty and inline: the show's own build measures
// nothing.
inline WindowTimings::Span::Span(std::int64_t& totalNanoseconds) : total_(totalNanoseconds) {}
inline WindowTimings::Span::~Span() = default;
inline void WindowTimings::rendererChosen(const std::string&) {}
inline void WindowTimings::refreshed(const Screen&, bool, bool) {}
inline void WindowTimings::escapeArrived() {}
inline void WindowTimings::writeTotals() {}
#endif

}  // namespace vexor
