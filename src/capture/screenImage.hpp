#pragma once

#include "capture/indexedImage.hpp"
#include "frame/screen.hpp"

namespace vexor {

// The screen as a picture: in the graphics modes its pixels with their attributes as indices and
// the palette of the moment (mode 2 in black and white); on the text screen its cells drawn with
// the font, 8 x 8 pixels each, with the 16 text colours as indices 0-15.
IndexedImage screenImage(const Screen& screen);

// The picture scaled n times across and 1.2 n times down, nearest neighbour, so that it shows
// at 4:3 as a monitor would show the 320 x 200 screen.
IndexedImage scaleForDisplay(const IndexedImage& image, int n);

}  // namespace vexor
