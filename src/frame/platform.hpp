#pragma once

#include "frame/eventSink.hpp"
#include "frame/number.hpp"
#include "frame/screen.hpp"
#include "frame/toneQueue.hpp"

namespace vexor {

// The display, keyboard, speaker and clock behind ScreenServices. The show calls it from its one
// thread; a platform may run its own threads (audio) behind it.
class Platform {
 public:
  virtual ~Platform() = default;

  // Seconds since midnight when the run starts.
  virtual double timeOfDayAtStart() = 0;
  // Returns when show time `at` has come: a real-time platform sleeps until the wall clock gets
  // there, a recording one returns at once.
  virtual void waitUntil(ShowTicks at) = 0;
  // Shows the screen as it is at the refresh at show time `at`.
  virtual void present(const Screen& screen, ShowTicks at) = 0;
  // Hands over what arrived since the last call.
  virtual void pumpEvents(EventSink& sink) = 0;
  // Sounds a tone from show time tone.start to tone.end, in the background.
  virtual void queueTone(const Tone& tone) = 0;
  // The run has ended with this status, leaving this screen; what becomes of a listing on it is the
  // caller's of run() to decide.
  virtual void finish(const Screen& finalScreen, int status) {
    (void)finalScreen;
    (void)status;
  }
};

}  // namespace vexor
