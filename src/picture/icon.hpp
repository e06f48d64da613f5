#pragma once

#include "picture/indexedImage.hpp"
#include "picture/screenImage.hpp"

namespace vexor {

// The icon at the screen's own pixels: the first letter of the title as the big logo draws it
// (a square one pixel larger than the stride for every lit cell, striped a colour per screen row),
// on the raster bars of the rows behind it, with a margin of bars all round. Its pixels are
// attributes of the default palette, as on the show's screen, so that it can be laid over the
// screen and compared.
struct IconSource {
  IndexedImage image;
  // The screen position of the image's top left pixel: where the show draws the same picture.
  int screenLeft = 0;
  int screenTop = 0;
  // The screen columns of the letter's character, first and last: beside them the show draws the
  // title's other characters, where the icon has only bars.
  int characterLeft = 0;
  int characterRight = 0;
};
IconSource iconSource();

// The show's logo as an application icon of size x size pixels: the icon's source scaled up,
// with the corners of its square rounded off into transparency and every edge antialiased. The
// desktop entry's icons and the window's icon are drawn by this one function.
RgbaPicture drawIcon(int size);

}  // namespace vexor
