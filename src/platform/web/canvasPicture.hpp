#pragma once

#include <cstdint>
#include <vector>

#include "frame/screen.hpp"

namespace vexor {

// Whether two screens look the same: the same mode and size, and the same pixels and palette or
// the same cells. The text cursor is not drawn, so it does not count.
bool samePicture(const Screen& a, const Screen& b);

// The screen as a canvas takes it: width x height pixels of red, green, blue and opacity, row by
// row. The graphics screen is 320 x 200 (mode 2: 640 x 200), the text screen 8 x 8 pixels a cell.
struct CanvasPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// Draws the screen into the picture, with the palette of the moment, reusing its storage.
void renderPicture(const Screen& screen, CanvasPicture& picture);

}  // namespace vexor
