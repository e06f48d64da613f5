#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "frame/screen.hpp"
#include "picture/indexedImage.hpp"

namespace vexor {

// The screen as a picture, the one rule every output follows: in the graphics modes its pixels
// with their attributes as indices and the palette of the moment (mode 2 in black and white); on
// the text screen its cells drawn with the font, 8 x 8 pixels each, with the 16 text colours as
// indices 0-15.
IndexedImage screenImage(const Screen& screen);
// The 256-colour palette of the moment as a picture's 8-bit colours, as screenImage gives mode 13.
std::array<Rgb8, 256> screenPalette(const Screen& screen);

// The picture scaled n times across and 1.2 n times down, nearest neighbour, so that it shows
// at 4:3 as a monitor would show the 320 x 200 screen.
IndexedImage scaleForDisplay(const IndexedImage& image, int n);

// The picture as 32-bit 0xAARRGGBB pixels, opaque, as a window's texture takes them; `pixels`
// holds `pitch` pixels per row, and what lies beyond the picture's width is left alone.
void drawArgb(const IndexedImage& image, std::uint32_t* pixels, int pitch);

// A picture as a canvas takes it: width x height pixels of red, green, blue and opacity, row by
// row.
struct RgbaPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// The screen's picture (as screenImage draws it) into `picture`, reusing its storage.
void drawRgba(const Screen& screen, RgbaPicture& picture);

}  // namespace vexor
