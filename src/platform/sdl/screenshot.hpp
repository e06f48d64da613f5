#pragma once

#include <functional>
#include <string>

#include "picture/indexedImage.hpp"
#include "picture/screenImage.hpp"

namespace vexor {

// The screen at the moment F12 was pressed: its own picture (320 x 200, or 640 x 200 for the
// text screen), and the picture as the window showed it, scaled, on its black bars.
struct ScreenPictures {
  IndexedImage screen;
  RgbaPicture shown;
};

// Keeps the pictures (the program knows where files go and how they are written); returns the
// one line that says where they went, or why they could not be kept.
using ScreenshotWriter = std::function<std::string(const ScreenPictures& pictures)>;

}  // namespace vexor
