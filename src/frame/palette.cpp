#include "frame/palette.hpp"

namespace vexor {
namespace {

// The five component levels of one ring of 24 hues, from the lowest to the highest.
using Levels = std::array<std::uint8_t, 5>;

// The nine rings in the order the palette holds them: high, medium and low intensity, each at
// high, moderate and low saturation.
constexpr std::array<Levels, 9> ringLevels = {{
    {0, 16, 31, 47, 63},
    {31, 39, 47, 55, 63},
    {45, 49, 54, 58, 63},
    {0, 7, 14, 21, 28},
    {14, 17, 21, 24, 28},
    {20, 22, 24, 26, 28},
    {0, 4, 8, 12, 16},
    {8, 10, 12, 14, 16},
    {11, 12, 13, 15, 16},
}};

// One hue of a ring goes blue, magenta, red, yellow, green, cyan and back to blue in 24 steps,
// each step moving one component by one level.
Rgb6 ringHue(const Levels& level, int hue) {
  const int phase = hue / 4;
  const int rise = hue % 4;
  const std::uint8_t low = level[0];
  const std::uint8_t high = level[4];
  const std::uint8_t up = level[static_cast<std::size_t>(rise)];
  const std::uint8_t down = level[static_cast<std::size_t>(4 - rise)];
  switch (phase) {
    case 0:
      return {up, low, high};  // blue to magenta: red rises
    case 1:
      return {high, low, down};  // magenta to red: blue falls
    case 2:
      return {high, up, low};  // red to yellow: green rises
    case 3:
      return {down, high, low};  // yellow to green: red falls
    case 4:
      return {low, high, up};  // green to cyan: blue rises
    default:
      return {low, down, high};  // cyan to blue: green falls
  }
}

Palette makeDefaultPalette() {
  Palette palette{};
  constexpr std::array<Rgb6, 16> standard = {{{0, 0, 0},
                                              {0, 0, 42},
                                              {0, 42, 0},
                                              {0, 42, 42},
                                              {42, 0, 0},
                                              {42, 0, 42},
                                              {42, 21, 0},
                                              {42, 42, 42},
                                              {21, 21, 21},
                                              {21, 21, 63},
                                              {21, 63, 21},
                                              {21, 63, 63},
                                              {63, 21, 21},
                                              {63, 21, 63},
                                              {63, 63, 21},
                                              {63, 63, 63}}};
  constexpr std::array<std::uint8_t, 16> greys = {0,  5,  8,  11, 14, 17, 20, 24,
                                                  28, 32, 36, 40, 45, 50, 56, 63};
  for (std::size_t i = 0; i < 16; ++i) {
    palette[i] = standard[i];
    palette[16 + i] = {greys[i], greys[i], greys[i]};
  }
  for (std::size_t ring = 0; ring < ringLevels.size(); ++ring) {
    for (int hue = 0; hue < 24; ++hue) {
      palette[32 + ring * 24 + static_cast<std::size_t>(hue)] = ringHue(ringLevels[ring], hue);
    }
  }
  // 248-255 stay black.
  return palette;
}

}  // namespace

const Palette& defaultPalette() {
  static const Palette palette = makeDefaultPalette();
  return palette;
}

}  // namespace vexor
