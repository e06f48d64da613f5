#pragma once

#include <cstdint>
#include <limits>

#include "frame/eventSink.hpp"
#include "frame/number.hpp"
#include "frame/scene.hpp"
#include "frame/screen.hpp"

namespace vexor {

// Why the show reports a moment to its observer.
enum class Mark : std::uint8_t {
  wake,        // the step or show time the observer asked for has come
  sceneStart,  // just before the first step of a scene
  passStart,   // just before the first step of a main-loop pass
};

// Where the show is: the number of steps begun, the main loop's pass (0 before the loop), show time.
struct Moment {
  Mark mark = Mark::wake;
  Scene scene = Scene::startUp;
  std::uint64_t step = 0;
  std::uint64_t pass = 0;
  ShowTicks ticks = 0;
};

// The earliest step count or show time at which an observer wants to see the show again, and the
// first main-loop pass whose start it wants to see: the passes before it are not reported.
struct Wake {
  std::uint64_t step = std::numeric_limits<std::uint64_t>::max();
  ShowTicks ticks = std::numeric_limits<ShowTicks>::max();
  std::uint64_t pass = std::numeric_limits<std::uint64_t>::max();
};

// Watches a run from beside the platform: a recorder or a test script sees the show's scenes,
// passes and the moments it asked for, and may press keys or end the run there.
class RunObserver {
 public:
  // The show has reached a moment: a scene start, a pass start from the wake's pass on, or the
  // wake's step or show time.
  virtual void observe(const Moment& moment, const Screen& screen, EventSink& sink) = 0;
  // The next step count or show time at which observe() should be called with Mark::wake.
  virtual Wake nextWake() const = 0;
  // The run has ended with this status, leaving this screen.
  virtual void runEnded(const Screen& finalScreen, int status) = 0;

 protected:
  ~RunObserver() = default;
};

// The observer of a run that nobody watches, as on the desktop and in the browser.
class NoObserver final : public RunObserver {
 public:
  void observe(const Moment&, const Screen&, EventSink&) override {}
  Wake nextWake() const override { return {}; }
  void runEnded(const Screen&, int) override {}
};

}  // namespace vexor
