#pragma once

#include <cmath>
#include <cstdint>

namespace vexor {

// Every value the scenes compute with is a single-precision number holding a whole number.
using Number = float;

// Show time counts in units of 1/35000 s, so that one poll (1/5000 s) and one refresh (1/70 s)
// are both whole numbers of units and the clock never drifts.
using ShowTicks = std::uint64_t;
constexpr ShowTicks showTicksPerSecond = 35000;
constexpr ShowTicks showTicksPerStep = showTicksPerSecond / 5000;
constexpr ShowTicks showTicksPerRefresh = showTicksPerSecond / 70;

constexpr double showSeconds(ShowTicks ticks) {
  return static_cast<double>(ticks) / showTicksPerSecond;
}

// Rounds a scene's value to the nearest integer, ties to even, as every service that takes an
// integer does. Values beyond the range of a 32-bit integer come back clamped to it.
inline std::int64_t roundToInteger(double value) {
  if (!(value == value)) return 0;
  if (value > 2147483647.0) return 2147483647;
  if (value < -2147483648.0) return -2147483648LL;
  // Adding and taking away 1.5 x 2^52 leaves the value rounded to an integer in the default
  // rounding mode, ties to even, without a call into the maths library on every coordinate.
  constexpr double roundingShift = 6755399441055744.0;
  return static_cast<std::int64_t>((value + roundingShift) - roundingShift);
}

}  // namespace vexor
