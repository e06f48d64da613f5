#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vexor {

// The set-1 scan code of a key named the way recordings name it: a letter, a digit, "space",
// "enter", "tab", "backspace", "esc", "f1"-"f12", an arrow ("up", "down", "left", "right") or one
// of the editing keys; upper case is taken as lower case. nullopt for a name it does not know.
std::optional<int> scanCodeOfKey(std::string_view name);

// The key names scanCodeOfKey knows, in a form for help texts and error messages.
std::string knownKeyNames();

}  // namespace vexor
