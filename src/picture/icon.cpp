#include "picture/icon.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <stdexcept>

#include "frame/font.hpp"
#include "frame/palette.hpp"
#include "frame/settings.hpp"

namespace vexor {
namespace {

// The raster bars: one colour per screen row from row 1, climbing from 20 to 26 and falling
// back, as the backdrop draws them.
constexpr int firstBarColour = 20;
constexpr int lastBarColour = 26;
// Bars shown beyond the letter on every side.
constexpr int marginPixels = 3;
// The corners' radius in the source's pixels.
constexpr double cornerRadius = 3.5;
// Samples along each axis of an output pixel, which antialias the edges and the corners.
constexpr int samplesPerAxis = 4;

int barColour(int screenRow) {
  const int period = 2 * (lastBarColour - firstBarColour);
  const int phase = (screenRow - 1) % period;
  return firstBarColour + std::min(phase, period - phase);
}

// The title's first letter, lowered from its stored form as the title capture prints it, and its
// place in the title.
struct Monogram {
  unsigned char code = 0;
  int position = 0;
};

Monogram monogram() {
  for (std::size_t i = 0; i < storedTitle.size(); ++i) {
    const auto code = static_cast<unsigned char>(storedTitle[i] - titleOffset);
    if (std::isalpha(code)) return {code, static_cast<int>(i)};
  }
  throw std::logic_error("the title has no letter for the icon");
}

// The lit cells' columns and rows of a glyph, first and last.
struct CellBounds {
  int left = 8, top = 8, right = -1, bottom = -1;
};

CellBounds litCells(const Glyph& glyph) {
  CellBounds bounds;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      if (!glyphPixelLit(glyph, x, y)) continue;
      bounds = {std::min(bounds.left, x), std::min(bounds.top, y), std::max(bounds.right, x),
                std::max(bounds.bottom, y)};
    }
  }
  return bounds;
}

// Whether a lit cell's square covers the pixel (x, y) of the letter, counted from the top left
// of its first lit cell: the square of the cell the pixel starts in, or where squares overlap by
// one pixel, that of the cell before it.
bool letterCovers(const Glyph& glyph, const CellBounds& cells, int scale, int x, int y) {
  if (x < 0 || y < 0) return false;
  for (const int cellX : {x / scale, x / scale - 1}) {
    for (const int cellY : {y / scale, y / scale - 1}) {
      const int glyphX = cellX + cells.left;
      const int glyphY = cellY + cells.top;
      const bool reaches =
          cellX >= 0 && cellY >= 0 && x <= cellX * scale + scale && y <= cellY * scale + scale;
      if (reaches && glyphX < 8 && glyphY < 8 && glyphPixelLit(glyph, glyphX, glyphY)) return true;
    }
  }
  return false;
}

// Whether the point (x, y), in source pixels with (0, 0) at the top left corner of the first pixel,
// lies in the square of `size` pixels with rounded corners.
bool insideRoundedSquare(double x, double y, double size) {
  const double cornerX = std::clamp(x, cornerRadius, size - cornerRadius);
  const double cornerY = std::clamp(y, cornerRadius, size - cornerRadius);
  const double dx = x - cornerX;
  const double dy = y - cornerY;
  return dx * dx + dy * dy <= cornerRadius * cornerRadius;
}

// One output pixel covering the source square of `extent` pixels from (left, top): the mean of
// its samples, with the share of them inside the rounded square as its opacity.
void drawIconPixel(const IndexedImage& source, double left, double top, double extent, std::uint8_t* rgba) {
  std::array<int, 3> sum{};
  int inside = 0;
  for (int sy = 0; sy < samplesPerAxis; ++sy) {
    for (int sx = 0; sx < samplesPerAxis; ++sx) {
      const double u = left + (sx + 0.5) / samplesPerAxis * extent;
      const double v = top + (sy + 0.5) / samplesPerAxis * extent;
      if (!insideRoundedSquare(u, v, source.width)) continue;
      const Rgb8& colour = source.palette[source.at(static_cast<int>(u), static_cast<int>(v))];
      sum[0] += colour.red;
      sum[1] += colour.green;
      sum[2] += colour.blue;
      ++inside;
    }
  }
  // Outside pixels are transparent black; inside ones take the colour of the samples that count.
  for (std::size_t channel = 0; channel < 3; ++channel) {
    rgba[channel] = static_cast<std::uint8_t>(inside ? (sum[channel] + inside / 2) / inside : 0);
  }
  constexpr int sampleCount = samplesPerAxis * samplesPerAxis;
  rgba[3] = static_cast<std::uint8_t>((inside * 255 + sampleCount / 2) / sampleCount);
}

}  // namespace

IconSource iconSource() {
  const Monogram letter = monogram();
  const Glyph& glyph = font8x8[letter.code];
  const CellBounds cells = litCells(glyph);
  const int scale = static_cast<int>(builtInSettings.logoScale);
  // A lit cell's square reaches one pixel past the next cell's start, so n cells span scale n + 1.
  const int letterWidth = (cells.right - cells.left) * scale + scale + 1;
  const int letterHeight = (cells.bottom - cells.top) * scale + scale + 1;
  const int side = std::max(letterWidth, letterHeight) + 2 * marginPixels;
  const int letterLeft = (side - letterWidth) / 2;
  const int letterTop = (side - letterHeight) / 2;

  IconSource source;
  // The title grid holds a character every cellWidth cells.
  const int characterCell = letter.position * static_cast<int>(builtInSettings.cellWidth);
  const int logoLeft = static_cast<int>(builtInSettings.logoLeft);
  source.screenLeft = logoLeft + (characterCell + cells.left) * scale - letterLeft;
  source.characterLeft = logoLeft + characterCell * scale;
  source.characterRight = source.characterLeft + static_cast<int>(builtInSettings.cellWidth) * scale - 1;
  source.screenTop = static_cast<int>(builtInSettings.logoTop) + cells.top * scale - letterTop;
  IndexedImage& image = source.image;
  image.width = image.height = side;
  image.pixels.resize(static_cast<std::size_t>(side * side));
  for (std::size_t i = 0; i < 256; ++i)
    image.palette[i] = to8Bit(defaultPalette()[i]);
  for (int y = 0; y < side; ++y) {
    const int screenRow = source.screenTop + y;
    const int stripe = static_cast<int>(builtInSettings.gradientColour) + screenRow -
                       static_cast<int>(builtInSettings.logoTop);
    for (int x = 0; x < side; ++x) {
      const bool lit = letterCovers(glyph, cells, scale, x - letterLeft, y - letterTop);
      image.pixels[static_cast<std::size_t>(y * side + x)] =
          static_cast<std::uint8_t>(lit ? stripe : barColour(screenRow));
    }
  }
  return source;
}

RgbaPicture drawIcon(int size) {
  if (size < 1) throw std::invalid_argument("an icon needs at least one pixel");
  const IndexedImage source = iconSource().image;
  const double sourcePerOutput = static_cast<double>(source.width) / size;
  RgbaPicture icon;
  icon.width = icon.height = size;
  icon.rgba.resize(static_cast<std::size_t>(size * size) * 4);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      drawIconPixel(source, x * sourcePerOutput, y * sourcePerOutput, sourcePerOutput,
                    &icon.rgba[static_cast<std::size_t>(y * size + x) * 4]);
    }
  }
  return icon;
}

}  // namespace vexor
