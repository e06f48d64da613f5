#pragma once

#include <string>

#include "frame/screen.hpp"

namespace vexor {

// How a listing carries the text screen's colours: not at all; each change of text colour as an
// ANSI code; or, for a terminal, the screen as it shows: every line the screen's full width in
// its foreground and background colours, so that it reads the same on a light or a dark
// terminal, and no blank lines after the last one, which would scroll its top off a small one.
enum class ListingColours : std::uint8_t { none, ansi, screen };

// The text screen as lines of UTF-8 (code page 437 mapped to Unicode), each line ended by '\n'.
// Without colours and with ANSI colours there are 25 lines with their trailing blanks trimmed,
// and with ANSI colours each change of text colour becomes an SGR code and every line ends with a
// reset.
std::string textListing(const Screen& screen, ListingColours colours);

}  // namespace vexor
