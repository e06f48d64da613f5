#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame/font.hpp"

namespace vexor {
namespace {

// Reads the font's source the way its format is documented, independently of the build step.
std::vector<Glyph> readFontFile(std::string* problem) {
  std::ifstream in(VEXOR_FONT_FILE);
  std::vector<Glyph> glyphs;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(';', 0) == 0) continue;
    char header[5];
    std::snprintf(header, sizeof header, "0x%02X", static_cast<unsigned>(glyphs.size()));
    if (line.rfind(header, 0) != 0) {
      *problem = "expected header " + std::string(header) + ", found '" + line + "'";
      return glyphs;
    }
    Glyph glyph{};
    for (int row = 0; row < 8; ++row) {
      if (!std::getline(in, line) || line.size() != 8 || line.find_first_not_of("#.") != std::string::npos) {
        *problem = "glyph " + std::string(header) + " row " + std::to_string(row) + " is '" + line + "'";
        return glyphs;
      }
      for (int x = 0; x < 8; ++x) {
        if (line[x] == '#') glyph[row] |= static_cast<std::uint8_t>(0x80 >> x);
      }
    }
    glyphs.push_back(glyph);
  }
  return glyphs;
}

TEST(FontFile, HoldsAllCodesInOrderAndTheBuiltTableMatchesIt) {
  std::string problem;
  const std::vector<Glyph> glyphs = readFontFile(&problem);
  ASSERT_EQ(problem, "");
  ASSERT_EQ(glyphs.size(), 256u);
  for (std::size_t code = 0; code < 256; ++code)
    EXPECT_EQ(glyphs[code], font8x8[code]) << "code " << code;
}

TEST(FontFile, BlocksBlanksAndFramesFillTheCellAsTheyShould) {
  EXPECT_EQ(font8x8[0x20], Glyph{});
  EXPECT_EQ(font8x8[0x00], Glyph{});
  EXPECT_EQ(font8x8[0xDB], (Glyph{255, 255, 255, 255, 255, 255, 255, 255}));
  EXPECT_EQ(font8x8[0xDC], (Glyph{0, 0, 0, 0, 255, 255, 255, 255}));
  EXPECT_EQ(font8x8[0xDF], (Glyph{255, 255, 255, 255, 0, 0, 0, 0}));
  // Frame pieces reach the cell edges, so that neighbours join: the horizontal line runs across
  // the whole cell on the row where the corners' arms meet it, the vertical line down the whole cell.
  const Glyph& horizontal = font8x8[0xC4];
  const Glyph& vertical = font8x8[0xB3];
  int lineRow = -1;
  for (int row = 0; row < 8; ++row) {
    if (horizontal[row] == 0xFF) lineRow = row;
  }
  ASSERT_GE(lineRow, 0);
  const std::uint8_t lineColumn = vertical[0];
  for (int row = 0; row < 8; ++row)
    EXPECT_EQ(vertical[row], lineColumn);
  EXPECT_EQ(font8x8[0xDA][7] & lineColumn, lineColumn);  // ┌ goes down
  EXPECT_EQ(font8x8[0xDA][lineRow] & 0x01, 0x01);        // and right
  EXPECT_EQ(font8x8[0xBF][lineRow] & 0x80, 0x80);        // ┐ goes left
  EXPECT_EQ(font8x8[0xC0][0] & lineColumn, lineColumn);  // └ goes up
  EXPECT_EQ(font8x8[0xD9][lineRow] & 0x80, 0x80);        // ┘ goes left
  EXPECT_EQ(font8x8[0xC3][lineRow] & 0x01, 0x01);        // ├ goes right
  EXPECT_EQ(font8x8[0xB4][lineRow] & 0x80, 0x80);        // ┤ goes left
  EXPECT_EQ(font8x8[0xC3][0], lineColumn);
  EXPECT_EQ(font8x8[0xCD][0] | font8x8[0xCD][7], 0);  // ═ is two full rows inside
  int fullRows = 0;
  for (auto row : font8x8[0xCD])
    fullRows += row == 0xFF;
  EXPECT_EQ(fullRows, 2);
}

}  // namespace
}  // namespace vexor
