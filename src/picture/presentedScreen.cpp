/*
 * Tells whether a screen would show the picture already presented, and keeps the copy this takes.
 * A Screen and the stored members are both viewed as PictureParts, so one comparison serves either
 * pair. What remember() stores is what differs() reads; before the first remember(), and after
 * forget(), the answer is true.
 */
#include "picture/presentedScreen.hpp"

#include <algorithm>
#include <cstddef>

namespace vexor {
namespace {

// What samePicture compares of a screen, wherever it is kept.
struct PictureParts {
  ScreenMode mode;
  int width;
  int height;
  int columns;
  // Palette, pixels and cells are viewed, not copied, so the parts must not outlive their owner.
  const Palette& palette;
  const std::uint8_t* pixels;
  const TextCell* cells;
};

PictureParts partsOf(const Screen& screen) {
  return {screen.mode,    screen.width,         screen.height,      screen.columns,
          screen.palette, screen.pixels.data(), screen.cells.data()};
}

bool isGraphics(ScreenMode mode) {
  return mode != ScreenMode::text;
}

bool samePicture(const PictureParts& a, const PictureParts& b) {
  if (a.mode != b.mode) return false;
  if (isGraphics(a.mode)) {
    // Sizes must match first: std::equal reads as many pixels from b as from a, 64000 for 320 x
    // 200.
    if (a.width != b.width || a.height != b.height) return false;
    // Mode 2 shows any lit pixel white, whatever the palette says.
    if (a.mode == ScreenMode::graphics && a.palette != b.palette) return false;
    const auto used = static_cast<std::ptrdiff_t>(a.width * a.height);
    return std::equal(a.pixels, a.pixels + used, b.pixels);
  }
  if (a.columns != b.columns) return false;
  const auto used = static_cast<std::ptrdiff_t>(a.columns * Screen::rows);
  return std::equal(a.cells, a.cells + used, b.cells);
}

}  // namespace

bool samePicture(const Screen& a, const Screen& b) {
  return samePicture(partsOf(a), partsOf(b));
}

bool PresentedScreen::differs(const Screen& screen) const {
  if (!known_) return true;
  const PictureParts last{mode_, width_, height_, columns_, palette_, pixels_.data(), cells_.data()};
  return !samePicture(partsOf(screen), last);
}

void PresentedScreen::remember(const Screen& screen) {
  mode_ = screen.mode;
  width_ = screen.width;
  height_ = screen.height;
  columns_ = screen.columns;
  palette_ = screen.palette;
  if (screen.isGraphics()) {
    pixels_.assign(screen.pixels.begin(),
                   screen.pixels.begin() + static_cast<std::ptrdiff_t>(width_ * height_));
    // The emptied cells are not read while mode_ is a graphics mode, since samePicture returns on
    // differing modes before it reaches them.
    cells_.clear();
  } else {
    cells_.assign(screen.cells.begin(),
                  screen.cells.begin() + static_cast<std::ptrdiff_t>(columns_ * Screen::rows));
    pixels_.clear();
  }
  known_ = true;
}

}  // namespace vexor
