#pragma once

#include <array>
#include <cstdint>

#include "frame/palette.hpp"

namespace vexor {

// The three screen modes the show knows by their numbers.
enum class ScreenMode : std::uint8_t {
  text = 0,            // 80 x 25 (or 40 x 25) character cells in 16 colours
  highResolution = 2,  // 640 x 200 pixels in two colours, 80 x 25 cells of 8 x 8
  graphics = 13,       // 320 x 200 pixels in 256 colours, 40 x 25 cells of 8 x 8
};

// One cell of the text screen: a code-page-437 character and its colours.
struct TextCell {
  std::uint8_t character = ' ';
  std::uint8_t foreground = 7;
  std::uint8_t background = 0;
  friend bool operator==(const TextCell&, const TextCell&) = default;
};

// The software model of the display: what a platform presents at each refresh.
struct Screen {
  static constexpr int maxWidth = 640;
  static constexpr int maxHeight = 200;
  static constexpr int maxColumns = 80;
  static constexpr int rows = 25;
  static constexpr int cellSize = 8;

  ScreenMode mode = ScreenMode::text;
  // Pixels of the graphics modes, row by row; only width x height of them are in use.
  int width = 0;
  int height = 0;
  std::array<std::uint8_t, maxWidth * maxHeight> pixels{};
  Palette palette{};
  // Cells of the text mode; only columns x rows of them are in use.
  int columns = 80;
  std::array<TextCell, maxColumns * rows> cells{};
  // The text cursor, from 1, and the colours of the next printed character.
  int cursorRow = 1;
  int cursorColumn = 1;
  int textForeground = 7;
  int textBackground = 0;

  // When each row of pixels was last drawn on, as a stamp that no other drawing had: an output that
  // compares pictures row by row passes over a row whose stamp it saw when it last looked. 0 for a
  // row of a screen whose drawing is not stamped (one made up by hand), which is always compared.
  std::array<std::uint64_t, maxHeight> rowStamps{};

  bool isGraphics() const { return mode != ScreenMode::text; }
  // Stamps rows first to last (inclusive; those off the screen are left out) as drawn on now.
  void stampRows(std::int64_t first, std::int64_t last);
  bool onScreen(std::int64_t x, std::int64_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  std::uint8_t& pixel(int x, int y) { return pixels[static_cast<std::size_t>(y * width + x)]; }
  std::uint8_t pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
  TextCell& cell(int row, int column) {
    return cells[static_cast<std::size_t>((row - 1) * columns + column - 1)];
  }
  const TextCell& cell(int row, int column) const {
    return cells[static_cast<std::size_t>((row - 1) * columns + column - 1)];
  }
};

}  // namespace vexor
