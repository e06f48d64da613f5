#include <array>
#include <cstdint>
#include <map>
#include <numeric>

#include <gtest/gtest.h>

#include "platform/terminal/glyphCodes.hpp"

namespace vexor {
namespace {

// A font of pseudo-random glyphs, only 200 of them different (so that 56 codes draw a glyph that
// an earlier one draws too), one of them blank.
Font crowdedFont() {
  Font font{};
  std::uint64_t state = 12345;
  std::array<Glyph, 200> glyphs{};
  for (Glyph& glyph : glyphs) {
    for (std::uint8_t& row : glyph) {
      state = state * 6364136223846793005u + 1442695040888963407u;
      row = static_cast<std::uint8_t>(state >> 56);
    }
  }
  glyphs[7] = Glyph{};
  for (std::size_t code = 0; code < font.size(); ++code)
    font[code] = glyphs[(code * 7) % glyphs.size()];
  return font;
}

// Every glyph of a font found under its key with the code that comes first in the order of
// preference, as a map filled in that order keeps it, and let through by the filter; keys of no
// glyph not found. The real font and a crowded one (many shared glyphs, so many probes past taken
// slots), each code order forwards and backwards.
TEST(GlyphCodes, findEachGlyphsPreferredCodeAndNothingElse) {
  std::array<std::uint8_t, 256> forwards{};
  std::iota(forwards.begin(), forwards.end(), std::uint8_t{0});
  std::array<std::uint8_t, 256> backwards{};
  std::copy(forwards.rbegin(), forwards.rend(), backwards.begin());
  for (const Font& font : {font8x8, crowdedFont()}) {
    for (const auto& preference : {forwards, backwards}) {
      const GlyphCodes codes(font, preference);
      std::map<std::uint64_t, int> expected;
      for (const std::uint8_t code : preference)
        expected.emplace(glyphColumns(font[code]), code);
      EXPECT_EQ(expected.count(0), 1u);
      for (const auto& [key, code] : expected) {
        EXPECT_EQ(codes.find(key), code) << std::hex << key;
        EXPECT_TRUE(codes.mayHold(key)) << std::hex << key;
      }
      // Each glyph with one pixel turned over, where that is no glyph of the font: not found, and
      // most of them ruled out by the filter alone.
      int absent = 0;
      int letThrough = 0;
      for (const auto& [key, code] : expected) {
        for (int bit = 0; bit < 64; bit += 9) {
          const std::uint64_t other = key ^ std::uint64_t{1} << bit;
          if (expected.count(other) != 0) continue;
          EXPECT_EQ(codes.find(other), -1) << std::hex << other;
          ++absent;
          letThrough += codes.mayHold(other) ? 1 : 0;
        }
      }
      EXPECT_GT(absent, 1000);
      EXPECT_LT(letThrough, absent / 8);
    }
  }
}

}  // namespace
}  // namespace vexor
