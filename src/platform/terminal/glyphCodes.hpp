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
// instead of following a bucket's chain of nodes. The table is seldom in the cache when a picture
// comes, so a bit for each key (a filter of 512 bytes that a few lookups bring in) rules out most
// keys of no glyph without it, and the slots of many keys can be asked for at once.
class GlyphCodes {
 public:
  // Each glyph of `font` under its key (glyphColumns); where several codes draw the same glyph,
  // the one that comes first in `preference` is kept.
  GlyphCodes(const Font& font, const std::array<std::uint8_t, 256>& preference);

  // The code of the glyph with these pixels, or -1 where the font has none.
  int find(std::uint64_t key) const {
    if (key == 0) return blankCode_;
    for (std::size_t slot = slotOf(key);; slot = (slot + 1) % slotCount) {
      if (keys_[slot] == key) return codes_[slot];
      if (keys_[slot] == 0) return -1;
    }
  }
  // False where the font surely has no glyph with these pixels; true for every glyph it has (and
  // for a few keys of none).
  bool mayHold(std::uint64_t key) const {
    const std::size_t bit = filterBitOf(key);
    return (filter_[bit / 64] >> (bit % 64) & 1) != 0;
  }
  // Starts reading the part of the table where find(key) begins, for a find soon after.
  void prefetch(std::uint64_t key) const { __builtin_prefetch(&keys_[slotOf(key)]); }

 private:
  // Twice as many slots as a font has glyphs: the table is never more than half full, so a
  // search always meets an empty slot and most end at the first.
  static constexpr int slotBits = 9;
  static constexpr std::size_t slotCount = std::size_t{1} << slotBits;
  static std::size_t slotOf(std::uint64_t key) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> (64 - slotBits));
  }

  // A bit of the filter for each key: 4096 of them for at most 256 glyphs, about one key of no
  // glyph in sixteen let through.
  static constexpr int filterBits = 12;
  static std::size_t filterBitOf(std::uint64_t key) {
    return static_cast<std::size_t>((key * 0xC2B2AE3D27D4EB4Fu) >> (64 - filterBits));
  }

  std::array<std::uint64_t, (std::size_t{1} << filterBits) / 64> filter_{};
  // A key of 0 marks an empty slot; the blank glyph's code is kept apart.
  std::array<std::uint64_t, slotCount> keys_{};
  std::array<std::uint8_t, slotCount> codes_{};
  int blankCode_ = -1;
};

}  // namespace vexor
