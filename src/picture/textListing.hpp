#pragma once

#include <string>

#include "frame/screen.hpp"

namespace vexor {

enum class ListingColours : std::uint8_t { none, ansi };

// The text screen as lines of UTF-8 (code page 437 mapped to Unicode), trailing blanks trimmed,
// each line ended by '\n'; with ANSI colours, each change of text colour becomes an SGR code and
// every line ends with a reset.
std::string textListing(const Screen& screen, ListingColours colours);

}  // namespace vexor
