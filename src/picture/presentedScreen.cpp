#include "picture/presentedScreen.hpp"

#include <algorithm>
#include <cstddef>

namespace vexor {

bool samePicture(const Screen& a, const Screen& b) {
  if (a.mode != b.mode) return false;
  if (a.isGraphics()) {
    if (a.width != b.width || a.height != b.height) return false;
    // Mode 2 shows any lit pixel white, whatever the palette says.
    if (a.mode == ScreenMode::graphics && a.palette != b.palette) return false;
    const auto used = static_cast<std::ptrdiff_t>(a.width * a.height);
    return std::equal(a.pixels.begin(), a.pixels.begin() + used, b.pixels.begin());
  }
  if (a.columns != b.columns) return false;
  const auto used = static_cast<std::ptrdiff_t>(a.columns * Screen::rows);
  return std::equal(a.cells.begin(), a.cells.begin() + used, b.cells.begin());
}

PresentedScreen::PresentedScreen() : last_(std::make_unique<Screen>()) {}
PresentedScreen::~PresentedScreen() = default;

void PresentedScreen::remember(const Screen& screen) {
  *last_ = screen;
  known_ = true;
}

}  // namespace vexor
