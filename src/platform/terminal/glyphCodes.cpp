/*
 * Packs a glyph's pixels into a 64-bit key and fills the lookup table and its filter from a font,
 * once, in the constructor; find() and mayHold() afterwards only read them.
 */
#include "platform/terminal/glyphCodes.hpp"

namespace vexor {

std::uint64_t glyphColumns(const Glyph& glyph) {
  std::uint64_t key = 0;
  for (int x = 0; x < 8; ++x) {
    for (int y = 0; y < 8; ++y) {
      if (glyphPixelLit(glyph, x, y)) key |= std::uint64_t{1} << (8 * x + 7 - y);
    }
  }
  return key;
}

GlyphCodes::GlyphCodes(const Font& font, const std::array<std::uint8_t, 256>& preference) {
  for (const std::uint8_t code : preference) {
    const std::uint64_t key = glyphColumns(font[code]);
    // The filter bit is set before the blank is split off, so mayHold() is true for key 0 too.
    const std::size_t bit = filterBitOf(key);
    filter_[bit / 64] |= std::uint64_t{1} << (bit % 64);
    if (key == 0) {
      if (blankCode_ < 0) blankCode_ = code;
      continue;
    }
    std::size_t slot = slotOf(key);
    while (keys_[slot] != 0 && keys_[slot] != key)
      slot = (slot + 1) % slotCount;
    // A glyph already in the table keeps the code that came first.
    if (keys_[slot] == key) continue;
    keys_[slot] = key;
    codes_[slot] = code;
  }
}

}  // namespace vexor
