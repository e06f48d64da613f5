#pragma once

#include <cstdint>

namespace vexor {

// The clocks a benchmark's lines are written with, all in nanoseconds: the wall clock since the
// epoch (to set beside a script's own `date +%s%N`), the calling thread's CPU time and the whole
// process's.
long long wallNanoseconds();
std::int64_t threadCpuNanoseconds();
std::int64_t processCpuNanoseconds();

}  // namespace vexor
