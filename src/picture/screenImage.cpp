/*
 * Turns a Screen into an indexed picture, and such a picture into 32-bit pixels. screenImage
 * chooses the graphics or the text path, and both give one byte per pixel, row after row without
 * gaps, beside a palette. drawRgba makes that picture itself, while scaleForDisplay and drawArgb
 * take a finished one. Colours are looked up only in the last step, so scaling works on indices
 * and never mixes two colours.
 */
#include "picture/screenImage.hpp"

#include <cstddef>
#include <cstring>

#include "frame/font.hpp"
#include "frame/palette.hpp"
#include "picture/pixelLayout.hpp"
#include "picture/scaler.hpp"

namespace vexor {
namespace {

IndexedImage graphicsImage(const Screen& screen) {
  IndexedImage image;
  image.width = screen.width;
  image.height = screen.height;
  // Takes just the first width x height bytes, so the screen must hold at least that many;
  // whatever follows them is ignored.
  image.pixels.assign(screen.pixels.begin(), screen.pixels.begin() + screen.width * screen.height);
  if (screen.mode == ScreenMode::highResolution) {
    // Two colours: 0 is black, any other value lit.
    for (auto& pixel : image.pixels)
      pixel = pixel ? 1 : 0;
    image.palette[1] = {255, 255, 255};
    image.paletteSize = 2;
  } else {
    image.palette = screenPalette(screen);
  }
  return image;
}

IndexedImage textImage(const Screen& screen) {
  IndexedImage image;
  image.width = screen.columns * Screen::cellSize;
  image.height = Screen::rows * Screen::cellSize;
  image.pixels.assign(static_cast<std::size_t>(image.width * image.height), 0);
  for (int i = 0; i < 16; ++i)
    image.palette[static_cast<std::size_t>(i)] = to8Bit(textColour(i));
  image.paletteSize = 16;
  for (int row = 1; row <= Screen::rows; ++row) {
    for (int column = 1; column <= screen.columns; ++column) {
      const TextCell& cell = screen.cell(row, column);
      const Glyph& glyph = font8x8[cell.character];
      for (int y = 0; y < Screen::cellSize; ++y) {
        for (int x = 0; x < Screen::cellSize; ++x) {
          const bool lit = glyphPixelLit(glyph, x, y);
          // Cells count from 1 but pixels from 0: column 3 with x = 5 gives px = 2 * 8 + 5 = 21.
          const int px = (column - 1) * Screen::cellSize + x;
          const int py = (row - 1) * Screen::cellSize + y;
          // The mask keeps each index inside the 16 colours set above, so a foreground of 17 draws
          // as colour 1.
          image.pixels[static_cast<std::size_t>(py * image.width + px)] =
              static_cast<std::uint8_t>(lit ? cell.foreground & 15 : cell.background & 15);
        }
      }
    }
  }
  return image;
}

}  // namespace

std::array<Rgb8, 256> screenPalette(const Screen& screen) {
  std::array<Rgb8, 256> palette{};
  for (std::size_t i = 0; i < 256; ++i)
    palette[i] = to8Bit(screen.palette[i]);
  return palette;
}

IndexedImage screenImage(const Screen& screen) {
  return screen.isGraphics() ? graphicsImage(screen) : textImage(screen);
}

IndexedImage scaleForDisplay(const IndexedImage& image, int n) {
  if (n <= 1) return image;
  // The copy brings the palette along; its pixels are then resized and overwritten by the scaler.
  IndexedImage scaled = image;
  scaled.width = image.width * n;
  // Multiplying before dividing keeps the rounding to the last step: 200 rows at n = 2 give 2400 /
  // 5 = 480, beside a width of 640.
  scaled.height = image.height * n * 6 / 5;
  scaled.pixels.resize(static_cast<std::size_t>(scaled.width * scaled.height));
  const Scaler scaler(ScaleMode::stretch, image.width, image.height, scaled.width, scaled.height);
  scaler.scale(image.pixels.data(), image.width, scaled.pixels.data(), scaled.width);
  return scaled;
}

void drawArgb(const IndexedImage& image, std::uint32_t* pixels, int pitch) {
  const ColourTable colours = colourTable(image.palette, PixelLayout::argb());
  const std::uint8_t* source = image.pixels.data();
  for (int y = 0; y < image.height; ++y) {
    // The pitch counts pixels, not bytes, and is widened before the product so that a large offset
    // does not overflow an int.
    std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
    for (int x = 0; x < image.width; ++x)
      row[x] = colours[*source++];
  }
}

void drawRgba(const Screen& screen, RgbaPicture& picture) {
  const IndexedImage image = screenImage(screen);
  picture.width = image.width;
  picture.height = image.height;
  picture.rgba.resize(image.pixels.size() * 4);
  const ColourTable colours = colourTable(image.palette, PixelLayout::rgbaBytes());
  std::uint8_t* out = picture.rgba.data();
  for (const std::uint8_t index : image.pixels) {
    // The table's entries already hold their four bytes in the picture's order, so they are copied
    // as they lie in memory, not shifted apart.
    std::memcpy(out, &colours[index], 4);
    out += 4;
  }
}

}  // namespace vexor
