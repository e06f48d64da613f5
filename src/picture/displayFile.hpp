#pragma once

#include <string>

#include "frame/screen.hpp"

namespace vexor {

// The text screen as a bulletin board's display file, as its callers' terminals show one: code
// page 437 bytes in 80 columns, the 16 colours as ANSI codes (bold for the bright foregrounds,
// the eight backgrounds), every line up to its last character that shows and ended by CR LF, no
// lines after the last that shows; then an end-of-file mark and a SAUCE record (the board's
// title and group, the file's size and lines, 8-pixel letters of the IBM VGA font). The same
// screen gives the same bytes.
std::string displayFile(const Screen& screen);

// The same in two parts, for a file that shows more before the screen: the screen's lines (and
// how many), and the end of a display file of `body` with its SAUCE record.
std::string displayLines(const Screen& screen, int& lines);
std::string displayFileEnd(const std::string& body, int columns, int lines);

}  // namespace vexor
