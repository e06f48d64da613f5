#pragma once

#include <array>
#include <cstdint>

namespace vexor {

// One palette entry with the 6-bit components (0-63) of the display's colour converter.
struct Rgb6 {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb6&, const Rgb6&) = default;
};

using Palette = std::array<Rgb6, 256>;

// The palette that every switch to the 320 x 200 mode loads: 16 standard colours, a grey ramp,
// 24-hue rings at three intensities and three saturations, and eight blacks.
const Palette& defaultPalette();

// The 16 fixed colours of the text screen, the same as the first 16 entries of the default palette.
inline const Rgb6& textColour(int index) {
  return defaultPalette()[static_cast<std::size_t>(index & 15)];
}

// A 6-bit component as an 8-bit one, round(c * 255 / 63).
constexpr std::uint8_t to8Bit(std::uint8_t component) {
  return static_cast<std::uint8_t>((component * 255 + 31) / 63);
}

}  // namespace vexor
