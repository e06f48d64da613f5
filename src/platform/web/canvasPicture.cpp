/*
 * Compares two screens by what they show, without drawing either, and turns a screen's
 * palette-indexed image into the bytes a canvas takes.
 */
#include "platform/web/canvasPicture.hpp"

#include <algorithm>
#include <cstddef>

#include "capture/screenImage.hpp"

namespace vexor {

bool samePicture(const Screen& a, const Screen& b) {
  if (a.mode != b.mode) return false;
  if (a.isGraphics()) {
    if (a.width != b.width || a.height != b.height || a.palette != b.palette) return false;
    // Only the first width x height pixels count; whatever the storage holds beyond them may
    // differ.
    const auto used = static_cast<std::ptrdiff_t>(a.width * a.height);
    return std::equal(a.pixels.begin(), a.pixels.begin() + used, b.pixels.begin());
  }
  if (a.columns != b.columns) return false;
  const auto used = static_cast<std::ptrdiff_t>(a.columns * Screen::rows);
  return std::equal(a.cells.begin(), a.cells.begin() + used, b.cells.begin());
}

void renderPicture(const Screen& screen, CanvasPicture& picture) {
  const IndexedImage image = screenImage(screen);
  picture.width = image.width;
  picture.height = image.height;
  // Four bytes a pixel: 320 x 200 takes 256000, which the loop fills exactly.
  picture.rgba.resize(image.pixels.size() * 4);
  std::uint8_t* out = picture.rgba.data();
  for (const std::uint8_t index : image.pixels) {
    const Rgb8& colour = image.palette[index];
    *out++ = colour.red;
    *out++ = colour.green;
    *out++ = colour.blue;
    *out++ = 255;
  }
}

}  // namespace vexor
