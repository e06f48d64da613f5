#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "picture/letterbox.hpp"

namespace vexor {

// Text that the platform puts over the window, never into the show's screen (so no recording
// ever holds it): ARGB pixels for an area of the window, in window pixels.
struct OverlayPicture {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;  // 0xAARRGGBB, opaque, row by row

  bool empty() const { return width == 0 || height == 0; }
};

// The hint's colour: a yellow whose green no palette colour of the show has (6-bit components
// widened to 8 bits never give 0xE0), so that a screenshot tells the hint from the show.
constexpr std::uint32_t hintOverlayColour = 0xFFFFE020;

// What the overlay says and where it goes.
enum class OverlayKind : std::uint8_t {
  hint,  // a short line: in the black border beside or below the picture where there is one,
         // else over the picture's bottom edge
  keys,  // a table of lines over the middle of the picture
};

// The text laid out for a window of this size whose picture lies at `picture`, drawn with the
// screen's own 8 x 8 font, as large as suits the picture.
OverlayPicture layOutOverlay(OverlayKind kind, const std::vector<std::string>& lines, int windowWidth,
                             int windowHeight, const PictureRect& picture);

}  // namespace vexor
