#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "frame/font.hpp"

namespace vexor {

// A glyph's 64 pixels as one number, column by column: its leftmost column in the lowest byte,
// each column's top pixel in its byte's top bit (the order in which a picture's pixels are read
// eight columns at a time).
std::uint64_t glyphColumns(const Glyph& glyph);

// The codes of a font's glyphs by their keys, looked up for every letter slot of every picture:
// one flat table with linear probing, so that a lookup reads one or two neighbouring entries
// instead of following a bucket's chain of nodes.
class GlyphCodes {
 public:
  // Each glyph of `font` under its key (glyphColumns); where several codes draw the same glyph, the one that
  // comes first in `preference` is kept.
  GlyphCodes(const Font& font, const std::array<std::uint8_t, 256>& preference);

  // The code of the glyph with these pixels, or -1 where the font has none.
  int find(std::uint64_t key) const {
    if (key == 0) return blankCode_;
    for (std::size_t slot = slotOf(key);; slot = (slot + 1) % slotCount) {
      if (keys_[slot] == key) return codes_[slot];
      if (keys_[slot] == 0) return -1;
    }
  }

 private:
  // Twice as many slots as a font has glyphs: the table is never more than half full, so a
  // search always meets an empty slot and most end at the first.
  static constexpr int slotBits = 9;
  static constexpr std::size_t slotCount = std::size_t{1} << slotBits;
  static std::size_t slotOf(std::uint64_t key) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> (64 - slotBits));
  }

  // A key of 0 marks an empty slot; the blank glyph's code is kept apart.
  std::array<std::uint64_t, slotCount> keys_{};
  std::array<std::uint8_t, slotCount> codes_{};
  int blankCode_ = -1;
};

}  // namespace vexor
