#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace vexor {

// An 8-bit colour of a written picture.
struct Rgb8 {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb8&, const Rgb8&) = default;
};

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
