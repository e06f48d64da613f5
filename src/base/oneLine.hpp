#pragma once

#include <string>
#include <string_view>

namespace vexor {

// A message as one line that a terminal shows as it is: control characters (a newline, an
// escape, the C1 codes) and bytes that are not UTF-8 become visible escapes such as \n, \x1b or
// \u009b, so that an argument echoed in an error can neither break the line nor drive the
// terminal.
std::string oneLine(std::string_view text);

}  // namespace vexor
