#pragma once

#include <string>

namespace vexor {

// Opens /dev/null on any of the standard descriptors 0-2 that the program was started without,
// so that no file the program opens later (the display's connection) takes their place.
void openClosedStandardStreams();

// Holds SIGINT, SIGTERM and SIGHUP back from the first moment, while the platform starts (SDL's
// initialisation takes milliseconds), so that a signal in that time is not the end by default
// that kills the program but waits for the platform's own handler.
void holdEndSignals();

// Lets the held signals through, once the platform has installed its handlers: one that came
// meanwhile is taken at once, as the platform takes any.
void takeHeldSignals();

// Writes the closing listing on standard output. Returns `status`, or 1 with one line on stderr
// when the listing cannot be written; a reader that has gone (`| head -1`) ends the program
// quietly, by SIGPIPE, as it ends any command-line tool; a caller who hung up on a socket ends it
// quietly with `status`.
int writeListing(const std::string& listing, int status);

}  // namespace vexor
