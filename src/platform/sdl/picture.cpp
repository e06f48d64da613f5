/*
 * Fits a 4:3 picture into a window, expands palette-indexed pixels to 32-bit ones, and tells
 * whether a screen differs from the one last presented. The two free functions keep no state. The
 * comparison holds its own copy of a screen, which only remember replaces, so a caller has to call
 * that after presenting for differs to have something to compare with.
 */
#include "platform/sdl/picture.hpp"

#include <algorithm>

namespace vexor {

PictureRect letterbox(int outputWidth, int outputHeight) {
  if (outputWidth <= 0 || outputHeight <= 0) return {};
  PictureRect rect;
  // Cross-multiplied so that no fraction is lost: 1000 x 600 compares 3000 with 2400, so the
  // height fills and the width becomes 800, with x at 100.
  if (outputWidth * 3 >= outputHeight * 4) {
    rect.height = outputHeight;
    // The added 1 rounds to the nearest pixel: a height of 200 gives 801 / 3 = 267.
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

void drawArgb(const IndexedImage& image, std::uint32_t* pixels, int pitch) {
  std::uint32_t colours[256];
  for (std::size_t i = 0; i < 256; ++i) {
    const Rgb8& colour = image.palette[i];
    colours[i] = 0xFF000000u | static_cast<std::uint32_t>(colour.red) << 16 |
                 static_cast<std::uint32_t>(colour.green) << 8 | colour.blue;
  }
  const std::uint8_t* source = image.pixels.data();
  for (int y = 0; y < image.height; ++y) {
    // The pitch counts pixels, not bytes, and may exceed the image's width; the source rows follow
    // each other without gaps.
    std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
    for (int x = 0; x < image.width; ++x)
      row[x] = colours[*source++];
  }
}

PresentedScreen::PresentedScreen() : last_(std::make_unique<Screen>()) {}
PresentedScreen::~PresentedScreen() = default;

bool PresentedScreen::differs(const Screen& screen) const {
  const Screen& last = *last_;
  if (!known_ || screen.mode != last.mode) return true;
  if (screen.isGraphics()) {
    if (screen.width != last.width || screen.height != last.height) return true;
    // Only the part of the buffer that this size uses is compared, so leftovers beyond it cause no
    // redraw.
    const auto used = static_cast<std::ptrdiff_t>(screen.width * screen.height);
    if (!std::equal(screen.pixels.begin(), screen.pixels.begin() + used, last.pixels.begin())) return true;
    // Mode 2 shows any lit pixel white, whatever the palette says.
    return screen.mode == ScreenMode::graphics && screen.palette != last.palette;
  }
  if (screen.columns != last.columns) return true;
  const auto used = static_cast<std::ptrdiff_t>(screen.columns * Screen::rows);
  return !std::equal(screen.cells.begin(), screen.cells.begin() + used, last.cells.begin());
}

void PresentedScreen::remember(const Screen& screen) {
  *last_ = screen;
  known_ = true;
}

}  // namespace vexor
