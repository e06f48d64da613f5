#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "frame/keys.hpp"

namespace vexor {

// A key as recordings and the browser's keys name it, with its scan code.
struct KeyName {
  std::string_view name;
  int scanCode;
};

// The one table of key names: the letters, the digits, the function keys, then the keys with a
// word for a name. The recorder's --key, the desktop's keyboard and the page's keys all take
// their codes from it.
extern const std::array<KeyName, 68> keyNames;

// The scan code of a key named as in keyNames; upper case is taken as lower case. nullopt for a
// name it does not know.
std::optional<int> scanCodeOfKey(std::string_view name);

// The key names scanCodeOfKey knows, in a form for help texts and error messages.
std::string knownKeyNames();

}  // namespace vexor
