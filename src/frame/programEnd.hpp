#pragma once

#include "frame/runEnd.hpp"

namespace vexor {

// Thrown by endProgram (and by a close request or a recorder's stop) and caught only by
// Program::run, so that the whole call stack of the interrupted scene unwinds and nothing resumes.
struct ProgramEnd {
  int status = 0;
  RunEnd end = RunEnd::requested;
};

}  // namespace vexor
