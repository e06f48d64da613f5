#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "frame/palette.hpp"

namespace vexor {

// An 8-bit colour of a written picture.
struct Rgb8 {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb8&, const Rgb8&) = default;
};

// A palette colour of the screen (components 0-63) as a picture's 8-bit colour.
inline Rgb8 to8Bit(const Rgb6& colour) {
  return {to8Bit(colour.red), to8Bit(colour.green), to8Bit(colour.blue)};
}

// A picture of palette indices, as the show's screens are and as PNG and GIF files store them.
struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // row by row
  std::array<Rgb8, 256> palette{};
  int paletteSize = 256;

  std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

}  // namespace vexor
