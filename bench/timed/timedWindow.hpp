#pragma once

#include <cstdint>
#include <string>

#include "frame/eventSink.hpp"
#include "picture/presentedScreen.hpp"
#include "timed/forwardingPlatform.hpp"

namespace vexor {

// The desktop's platform watched from outside for bench/window.sh, which reads these lines on
// stderr (wall-clock times in nanoseconds since the epoch): the renderer, when the first frame
// and the first red frame after an Esc were presented, when that Esc reached the show, and once a
// second of refreshes the totals: wall, process and main-thread CPU time (without this watching's
// own), the main thread's time
// in present (the picture's conversion, scaling and hand-over to the window system), refreshes,
// and the refreshes that showed a new picture (counted as both draws and uploads: from outside a
// redraw of an unchanged picture cannot be told apart).
class TimedWindow : public ForwardingPlatform {
 public:
  TimedWindow(Platform& inner, const std::string& renderer);

  void present(const Screen& screen, ShowTicks at) override;
  void pumpEvents(EventSink& sink) override;

 private:
  // The show's sink, handed on, noting the first Esc on its way.
  class EscapeWatch : public EventSink {
   public:
    EscapeWatch(TimedWindow& owner, EventSink& sink) : owner_(owner), sink_(sink) {}
    bool keyPressed(const KeyPress& key) override;
    void requestEnd(int status) override { sink_.requestEnd(status); }

   private:
    TimedWindow& owner_;
    EventSink& sink_;
  };

  void watch(const Screen& screen);
  void escapeArrived();
  void writeTotals();

  PresentedScreen last_;
  std::int64_t presentNanoseconds_ = 0;
  // The main thread's time spent on this watching, left out of the CPU totals.
  std::int64_t measuringNanoseconds_ = 0;
  std::int64_t refreshes_ = 0;
  std::int64_t changes_ = 0;
  bool firstPresented_ = false;
  bool escapeSeen_ = false;
  bool redPresented_ = false;
};

}  // namespace vexor
