#pragma once

#include <ctime>

namespace vexor {

// The local time of day at a moment of the system clock, in seconds since midnight with the
// hundredths of the clock the show reads (the rest of the second dropped): the same number that
// `vexor-capture --clock` takes for that time.
double timeOfDayAt(std::time_t seconds, long nanoseconds);

// The local time of day now, as timeOfDayAt gives it: what a run without a fixed clock starts
// from, on the desktop, in the browser and in the recorder.
double localTimeOfDay();

}  // namespace vexor
