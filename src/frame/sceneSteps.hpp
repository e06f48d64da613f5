#pragma once

#include <cstdint>

#include "frame/number.hpp"
#include "frame/screenServices.hpp"

namespace vexor {

// What every scene class shares: the service layer and the call that begins each step.
class SceneSteps {
 protected:
  explicit SceneSteps(ScreenServices& screenServices) : services(screenServices) {}

  // Begins one step (an assignment, a test, a service call with its arguments): the show clock
  // moves on, and a refresh, a moment the observer waits for or the Esc handler may come first.
  void step() { services.beginStep(); }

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

  // A counting loop with nothing in its body, as countLoop would run it: its polls are all it
  // does, so they are made in one call, which passes them at once when nothing falls among them.
  void idleLoop(Number& counter, Number first, Number last, Number increment) {
    std::uint64_t polls = 1;
    Number value = first;
    while ((increment >= 0 ? value <= last : value >= last) && polls <= maxIdlePolls) {
      ++polls;
      value = value + increment;
    }
    // A very long loop, or one that never ends (an increment of 0), polls step by step.
    if (polls > maxIdlePolls) {
      countLoop(counter, first, last, increment, [] {});
      return;
    }
    services.beginSteps(polls);
    counter = value;
  }

  ScreenServices& services;

 private:
  static constexpr std::uint64_t maxIdlePolls = 1U << 20;
};

}  // namespace vexor
