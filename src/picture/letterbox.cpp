/*
 * Picks the side that limits a 4:3 fit by cross-multiplying, rounds the other to the nearest pixel
 * and centres the result.
 */
#include "picture/letterbox.hpp"

#include <algorithm>

namespace vexor {

PictureRect letterbox(int outputWidth, int outputHeight) {
  if (outputWidth <= 0 || outputHeight <= 0) return {};
  PictureRect rect;
  if (outputWidth * 3 >= outputHeight * 4) {
    rect.height = outputHeight;
    // For 1920 x 1080, 4321 / 3 gives 1440, leaving x at 240.
    rect.width = (outputHeight * 4 + 1) / 3;
  } else {
    rect.width = outputWidth;
    rect.height = (outputWidth * 3 + 2) / 4;
  }
  rect.width = std::min(rect.width, outputWidth);
  rect.height = std::min(rect.height, outputHeight);
  rect.x = (outputWidth - rect.width) / 2;
  rect.y = (outputHeight - rect.height) / 2;
  return rect;
}

}  // namespace vexor
