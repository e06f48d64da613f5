#pragma once

#include <string_view>

#include "frame/number.hpp"

namespace vexor {

// The nine numeric settings the early scenes draw with, in the order start-up sets them.
struct Settings {
  Number foregroundColour = 0;
  Number backgroundColour = 0;
  Number logoScale = 0;
  Number logoLeft = 0;
  Number logoTop = 0;
  Number screenMode = 0;
  Number cellWidth = 0;
  Number cellHeight = 0;
  Number gradientColour = 0;
};

// The values start-up gives them.
constexpr Settings builtInSettings{255, 0, 2, 100, 4, 13, 8, 8, 33};

// The title is held with every character code raised by titleOffset and lowered only as it is
// printed, so the plain title never stands in the program's data as a whole. It shows "-VEXOR-".
constexpr int titleOffset = 17;
constexpr std::string_view storedTitle = ">gVi`c>";

}  // namespace vexor
