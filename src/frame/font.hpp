#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vexor {

// One 8 x 8 glyph: eight rows from the top, the most significant bit the leftmost pixel.
using Glyph = std::array<std::uint8_t, 8>;

// The code-page-437 font of every screen, made at build time from assets/font/cp437-8x8.txt.
using Font = std::array<Glyph, 256>;
extern const Font font8x8;

// Whether pixel (x, y) of the glyph is lit, x and y from 0 at its top left.
inline bool glyphPixelLit(const Glyph& glyph, int x, int y) {
  return (glyph[static_cast<std::size_t>(y)] >> (7 - x)) & 1;
}

}  // namespace vexor
