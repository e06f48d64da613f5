/*
 * Turns palette colours into 32-bit pixels by shifting each channel into the layout's place over
 * its opaque bits.
 */
#include "picture/pixelLayout.hpp"

#include <bit>
#include <cstddef>

namespace vexor {

PixelLayout PixelLayout::rgbaBytes() {
  // Shifts place channels by value, not by address, so red takes the lowest byte on a
  // little-endian machine and the highest otherwise.
  if constexpr (std::endian::native == std::endian::little) return {0, 8, 16, 0xFF000000u};
  return {24, 16, 8, 0x000000FFu};
}

std::uint32_t pixelOf(const Rgb8& colour, const PixelLayout& layout) {
  return layout.opaque | static_cast<std::uint32_t>(colour.red) << layout.redShift |
         static_cast<std::uint32_t>(colour.green) << layout.greenShift |
         static_cast<std::uint32_t>(colour.blue) << layout.blueShift;
}

ColourTable colourTable(const std::array<Rgb8, 256>& palette, const PixelLayout& layout) {
  ColourTable table;
  for (std::size_t i = 0; i < table.size(); ++i)
    table[i] = pixelOf(palette[i], layout);
  return table;
}

}  // namespace vexor
