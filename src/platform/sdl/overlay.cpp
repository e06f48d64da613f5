/*
 * Lays out lines of text as an opaque picture and finds its place in the window. layOutOverlay()
 * chooses between hint() and keys(), and clipped() then cuts the result to the window. A hint is
 * tried in the black borders at each scale from the largest down to 1, wrapped and measured before
 * anything is drawn, and goes over the picture only when no border takes it. All positions and
 * sizes are in window pixels, and nothing is kept between calls.
 */
#include "platform/sdl/overlay.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>

#include "frame/font.hpp"

namespace vexor {
namespace {

constexpr std::uint32_t background = 0xFF000000;
constexpr std::uint32_t keysColour = 0xFFFFFFFF;
constexpr int glyphSide = 8;

// The words of the text in lines of at most `columns` characters; an empty result when a word is
// longer than that.
std::vector<std::string> wrapped(const std::vector<std::string>& lines, std::size_t columns) {
  // Words are added while they fit: with 10 columns, "press Esc to end" becomes "press Esc" and
  // "to end", since adding "to" to the first would make 12.
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    std::string current;
    std::size_t start = 0;
    while (start < line.size()) {
      std::size_t end = line.find(' ', start);
      if (end == std::string::npos) end = line.size();
      const std::string word = line.substr(start, end - start);
      start = end + 1;
      // Lines already wrapped are dropped too, so callers can read an empty result as "does not
      // fit at this width".
      if (word.size() > columns) return {};
      if (current.empty()) {
        current = word;
      } else if (current.size() + 1 + word.size() <= columns) {
        current += ' ' + word;
      } else {
        out.push_back(current);
        current = word;
      }
    }
    // This runs for an empty line as well, so a blank line stays a row of its own and separate
    // input lines are never joined.
    out.push_back(current);
  }
  return out;
}

// Counts bytes, which matches drawn(), where each byte takes one glyph cell.
std::size_t longest(const std::vector<std::string>& lines) {
  std::size_t length = 0;
  for (const std::string& line : lines)
    length = std::max(length, line.size());
  return length;
}

// The lines on black, each glyph pixel `scale` window pixels square, with a margin of one glyph
// pixel's worth around them.
OverlayPicture drawn(const std::vector<std::string>& lines, int scale, std::uint32_t colour) {
  // At scale 2 the margin is 4 and a cell 16, so two lines of at most 10 characters give a picture
  // 10 * 16 + 8 = 168 wide and 2 * 18 - 2 + 8 = 42 high. The last row has no gap after it, hence
  // the subtraction of one `scale`.
  const int margin = scale * 2;
  const int cell = glyphSide * scale;
  OverlayPicture picture;
  picture.width = static_cast<int>(longest(lines)) * cell + 2 * margin;
  picture.height = static_cast<int>(lines.size()) * (cell + scale) - scale + 2 * margin;
  picture.argb.assign(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height),
                      background);
  for (std::size_t row = 0; row < lines.size(); ++row) {
    const int top = margin + static_cast<int>(row) * (cell + scale);
    for (std::size_t column = 0; column < lines[row].size(); ++column) {
      // The cast keeps bytes above 127 from becoming negative indexes where char is signed.
      const Glyph& glyph = font8x8[static_cast<unsigned char>(lines[row][column])];
      const int left = margin + static_cast<int>(column) * cell;
      for (int y = 0; y < cell; ++y)
        for (int x = 0; x < cell; ++x)
          if (glyphPixelLit(glyph, x / scale, y / scale))
            picture.argb[static_cast<std::size_t>(top + y) * static_cast<std::size_t>(picture.width) +
                         static_cast<std::size_t>(left + x)] = colour;
    }
  }
  return picture;
}

// The hint in a black border, at the largest size that fits one: centred in the bar below the
// picture, or at the bottom of the bar to its right (its words on up to four lines).
std::optional<OverlayPicture> hintInBorder(const std::vector<std::string>& lines, int windowWidth,
                                           int windowHeight, const PictureRect& picture, int scale) {
  // The cell, the margin and the `height` formula repeat those of drawn(). They have to change
  // together, or a text measured as fitting would be drawn larger than its bar.
  const int cell = glyphSide * scale;
  const int margin = scale * 2;
  const int rightBar = windowWidth - picture.x - picture.width;
  const int bottomBar = windowHeight - picture.y - picture.height;
  const auto height = [&](std::size_t count) {
    return static_cast<int>(count) * (cell + scale) - scale + 2 * margin;
  };
  if (bottomBar >= cell + 2 * margin) {
    // A negative width would turn into a huge column count as size_t, so it is held at 0, for
    // which no word fits. The right bar needs no such guard, as its test already ensures room for
    // one column.
    const std::vector<std::string> fit =
        wrapped(lines, static_cast<std::size_t>(std::max(0, windowWidth - 2 * margin) / cell));
    if (!fit.empty() && height(fit.size()) <= bottomBar) {
      OverlayPicture out = drawn(fit, scale, hintOverlayColour);
      out.x = (windowWidth - out.width) / 2;
      // Equal space above and below: in a window 480 high with a bar of 40, a hint 12 high starts
      // at 480 - 12 - 14 = 454, which is 14 below the picture.
      out.y = windowHeight - out.height - (bottomBar - out.height) / 2;
      return out;
    }
  }
  // The left bar must be wide enough too, although the hint is put in the right one.
  if (rightBar >= cell + 2 * margin && picture.x >= cell + 2 * margin) {
    const std::vector<std::string> fit =
        wrapped(lines, static_cast<std::size_t>((rightBar - 2 * margin) / cell));
    if (!fit.empty() && fit.size() <= 4 && height(fit.size()) <= picture.height) {
      OverlayPicture out = drawn(fit, scale, hintOverlayColour);
      out.x = picture.x + picture.width + (rightBar - out.width) / 2;
      out.y = picture.y + picture.height - out.height;
      return out;
    }
  }
  return std::nullopt;
}

// A hint in a black border where one takes it, else over the picture's bottom edge.
OverlayPicture hint(const std::vector<std::string>& lines, int windowWidth, int windowHeight,
                    const PictureRect& picture) {
  // A picture 1200 high starts at scale 3, and one below 800 has only scale 1. A smaller hint in a
  // border is preferred to a larger one over the picture.
  const int largest = std::max(1, picture.height / 400);
  for (int scale = largest; scale >= 1; --scale) {
    if (std::optional<OverlayPicture> out = hintInBorder(lines, windowWidth, windowHeight, picture, scale))
      return *out;
  }
  const int cell = glyphSide * largest;
  const std::vector<std::string> fit =
      wrapped(lines, static_cast<std::size_t>(std::max(1, (picture.width - 4 * largest) / cell)));
  // When even one word is wider than the picture, the lines are drawn unwrapped and clipped()
  // settles what is shown.
  OverlayPicture out = drawn(fit.empty() ? lines : fit, largest, hintOverlayColour);
  out.x = picture.x + (picture.width - out.width) / 2;
  out.y = picture.y + picture.height - out.height;
  return out;
}

// The keys' table in the middle of the picture, as large as fits in it.
OverlayPicture keys(const std::vector<std::string>& lines, int windowWidth, int windowHeight,
                    const PictureRect& picture) {
  // The extra columns and rows leave space around the table, and also keep the divisors below
  // above zero. With 30 characters and 14 lines in a picture of 1280 x 960, the scale is min(1280
  // / 272, 960 / 144) = 4.
  const int columns = static_cast<int>(longest(lines)) + 4;
  const int rows = static_cast<int>(lines.size()) + 2;
  const int scale =
      std::max(1, std::min(picture.width / (columns * glyphSide), picture.height / (rows * (glyphSide + 1))));
  OverlayPicture out = drawn(lines, scale, keysColour);
  // A table larger than the picture would start at a negative position, which clipped() answers
  // with nothing. Held at 0, it keeps its top left part.
  out.x = std::max(0, picture.x + (picture.width - out.width) / 2);
  out.y = std::max(0, picture.y + (picture.height - out.height) / 2);
  (void)windowWidth;
  (void)windowHeight;
  return out;
}

// The part of the picture that lies inside the window.
OverlayPicture clipped(OverlayPicture picture, int windowWidth, int windowHeight) {
  // Only what hangs over the right or bottom edge is cut off.
  const int width = std::min(picture.width, windowWidth - picture.x);
  const int height = std::min(picture.height, windowHeight - picture.y);
  if (picture.x < 0 || picture.y < 0 || width <= 0 || height <= 0) return {};
  if (width == picture.width && height == picture.height) return picture;
  OverlayPicture out{picture.x, picture.y, width, height, {}};
  out.argb.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    // Rows are found by the old width but copied at the new one, which drops the right end of
    // each.
    const auto row = picture.argb.begin() + static_cast<std::ptrdiff_t>(y) * picture.width;
    out.argb.insert(out.argb.end(), row, row + width);
  }
  return out;
}

}  // namespace

OverlayPicture layOutOverlay(OverlayKind kind, const std::vector<std::string>& lines, int windowWidth,
                             int windowHeight, const PictureRect& picture) {
  // No lines or no window area gives an empty picture, for which empty() is true.
  if (lines.empty() || windowWidth <= 0 || windowHeight <= 0) return {};
  const OverlayPicture laidOut = kind == OverlayKind::hint ? hint(lines, windowWidth, windowHeight, picture)
                                                           : keys(lines, windowWidth, windowHeight, picture);
  return clipped(laidOut, windowWidth, windowHeight);
}

}  // namespace vexor
