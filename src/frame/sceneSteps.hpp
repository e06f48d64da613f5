#pragma once

#include "frame/number.hpp"
#include "frame/screenServices.hpp"

namespace vexor {

// What every scene class shares: the service layer and the poll that precedes each step.
class SceneSteps {
 protected:
  explicit SceneSteps(ScreenServices& screenServices) : services(screenServices) {}

  // The poll before one step: an assignment, a test, a service call with its arguments.
  void step() { services.pollEscape(); }

  // A counting loop as the show writes them: both end values included, the end value taken once
  // when the loop starts, tested before the first pass, and a poll before the start and before
  // every advance of the counter with its end test.
  template <typename Body>
  void countLoop(Number& counter, Number first, Number last, Number increment, Body&& body) {
    step();
    counter = first;
    while (increment >= 0 ? counter <= last : counter >= last) {
      body();
      step();
      counter = counter + increment;
    }
  }

  ScreenServices& services;
};

}  // namespace vexor
