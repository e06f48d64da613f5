#pragma once

#include <cstdint>
#include <limits>

#include "frame/escTrap.hpp"
#include "frame/number.hpp"
#include "frame/screen.hpp"
#include "frame/toneQueue.hpp"

namespace vexor {

// The scenes in the order the show runs them; the recorder and the tests name moments by them.
enum class Scene : std::uint8_t {
  startUp,
  captureTitle,
  drawBackdrop,
  drawBigLogo,
  recolourLogo,
  sweepLines,
  setUpPlayfield,
  runAnimation,
  runExitSequence,
};

// Why the show tells the platform about a moment.
enum class Mark : std::uint8_t {
  wake,        // the step or show time the platform asked for has come
  sceneStart,  // just before the first step of a scene
  passStart,   // just before the first step of a main-loop pass
};

// Where the show is: the number of polls made, the main loop's pass (0 before the loop), show time.
struct Moment {
  Mark mark = Mark::wake;
  Scene scene = Scene::startUp;
  std::uint64_t step = 0;
  std::uint64_t pass = 0;
  ShowTicks ticks = 0;
};

// The earliest poll count or show time at which a platform wants to see the show again.
struct Wake {
  std::uint64_t step = std::numeric_limits<std::uint64_t>::max();
  ShowTicks ticks = std::numeric_limits<ShowTicks>::max();
};

// What a platform hands to the show: key presses and requests to end the run.
class EventSink {
 public:
  // A key press with its state at the moment of the press; reports whether the show consumed it.
  virtual bool keyPressed(const KeyPress& key) = 0;
  // Ends the run at once with this status, without the exit sequence (a window's close request,
  // a recorder's stop).
  virtual void requestEnd(int status) = 0;

 protected:
  ~EventSink() = default;
};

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

  // The show has reached a moment; a platform that scripts the run acts on it here.
  virtual void observe(const Moment& moment, const Screen& screen, EventSink& sink) {
    (void)moment;
    (void)screen;
    (void)sink;
  }
  // The next poll count or show time at which observe() should be called with Mark::wake.
  virtual Wake nextWake() const { return {}; }

  // The run has ended with this status, leaving this screen (the listing stays with the platform).
  virtual void finish(const Screen& finalScreen, int status) {
    (void)finalScreen;
    (void)status;
  }
};

}  // namespace vexor
