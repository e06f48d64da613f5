#pragma once

#include "frame/escTrap.hpp"

namespace vexor {

// What the show takes from outside during a run: key presses and requests to end it.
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

}  // namespace vexor
