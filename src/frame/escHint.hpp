#pragma once

#include <cstdint>
#include <string>

namespace vexor {

// Why the show would not take an Esc pressed in this key state, in the words the desktop's
// title and the page's hint use ("Esc needs Num Lock off"); "" when nothing in the state keeps a
// plain Esc from being one.
std::string escHint(std::uint8_t state);

}  // namespace vexor
