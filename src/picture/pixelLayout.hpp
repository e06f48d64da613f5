#pragma once

#include <array>
#include <cstdint>

#include "picture/indexedImage.hpp"

namespace vexor {

// Where an output keeps the channels of a 32-bit pixel: the shift of each 8-bit colour channel in
// the pixel's value, and the bits every pixel has set (an opaque alpha channel, or none for a
// format without one).
struct PixelLayout {
  int redShift = 16;
  int greenShift = 8;
  int blueShift = 0;
  std::uint32_t opaque = 0xFF000000u;

  // 0xAARRGGBB, opaque, as a window's texture and the video's frame take it.
  static constexpr PixelLayout argb() { return {}; }
  // 0xRRGGBB with nothing else set: a colour as a plain number, for comparing and sorting.
  static constexpr PixelLayout rgb() { return {16, 8, 0, 0}; }
  // The bytes red, green, blue and opacity in that order in memory, as a canvas takes them.
  static PixelLayout rgbaBytes();

  friend bool operator==(const PixelLayout&, const PixelLayout&) = default;
};

// Each palette index's 32-bit pixel: the one table from a picture's colours to an output's pixels.
using ColourTable = std::array<std::uint32_t, 256>;

// The 32-bit pixel of one colour in this layout.
std::uint32_t pixelOf(const Rgb8& colour, const PixelLayout& layout);

// The table of a picture's palette in this layout.
ColourTable colourTable(const std::array<Rgb8, 256>& palette, const PixelLayout& layout);

}  // namespace vexor
