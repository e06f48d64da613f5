#include "frame/drawing.hpp"

#include <algorithm>
#include <bitset>
#include <cstdlib>
#include <vector>

namespace vexor::drawing {
namespace {

void plot(Screen& screen, int x, int y, std::uint8_t colour) {
  if (screen.onScreen(x, y)) screen.pixel(x, y) = colour;
}

// A horizontal run, clipped once instead of pixel by pixel: the backdrop draws hundreds of them.
void row(Screen& screen, int x1, int x2, int y, std::uint8_t colour) {
  if (y < 0 || y >= screen.height) return;
  const int left = std::max(std::min(x1, x2), 0);
  const int right = std::min(std::max(x1, x2), screen.width - 1);
  if (left > right) return;
  std::fill_n(&screen.pixel(left, y), right - left + 1, colour);
}

void column(Screen& screen, int x, int y1, int y2, std::uint8_t colour) {
  if (x < 0 || x >= screen.width) return;
  const int top = std::max(std::min(y1, y2), 0);
  const int bottom = std::min(std::max(y1, y2), screen.height - 1);
  for (int y = top; y <= bottom; ++y)
    screen.pixel(x, y) = colour;
}

}  // namespace

void line(Screen& screen, int x1, int y1, int x2, int y2, std::uint8_t colour) {
  if (y1 == y2) return row(screen, x1, x2, y1, colour);
  if (x1 == x2) return column(screen, x1, y1, y2, colour);
  // Bresenham's line: one pixel per step along the major axis.
  const int dx = std::abs(x2 - x1);
  const int dy = -std::abs(y2 - y1);
  const int stepX = x1 < x2 ? 1 : -1;
  const int stepY = y1 < y2 ? 1 : -1;
  int error = dx + dy;
  int x = x1;
  int y = y1;
  for (;;) {
    plot(screen, x, y, colour);
    if (x == x2 && y == y2) return;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += stepX;
    }
    if (twice <= dx) {
      error += dx;
      y += stepY;
    }
  }
}

void box(Screen& screen, int x1, int y1, int x2, int y2, std::uint8_t colour) {
  row(screen, x1, x2, y1, colour);
  row(screen, x1, x2, y2, colour);
  column(screen, x1, y1, y2, colour);
  column(screen, x2, y1, y2, colour);
}

void filledBox(Screen& screen, int x1, int y1, int x2, int y2, std::uint8_t colour) {
  const int top = std::max(std::min(y1, y2), 0);
  const int bottom = std::min(std::max(y1, y2), screen.height - 1);
  for (int y = top; y <= bottom; ++y)
    row(screen, x1, x2, y, colour);
}

int aspectOffset(int v) {
  const int magnitude = (214 * std::abs(v) + 128) / 256;
  return v < 0 ? -magnitude : magnitude;
}

void circle(Screen& screen, int x, int y, int radius, std::uint8_t colour) {
  int dx = radius;
  int dy = 0;
  int decision = 1 - radius;
  while (dx >= dy) {
    // The eight symmetric points; only the vertical offsets are squeezed to the screen's aspect.
    plot(screen, x + dx, y + aspectOffset(dy), colour);
    plot(screen, x - dx, y + aspectOffset(dy), colour);
    plot(screen, x + dx, y - aspectOffset(dy), colour);
    plot(screen, x - dx, y - aspectOffset(dy), colour);
    plot(screen, x + dy, y + aspectOffset(dx), colour);
    plot(screen, x - dy, y + aspectOffset(dx), colour);
    plot(screen, x + dy, y - aspectOffset(dx), colour);
    plot(screen, x - dy, y - aspectOffset(dx), colour);
    ++dy;
    if (decision < 0) {
      decision += 2 * dy + 1;
    } else {
      --dx;
      decision += 2 * (dy - dx) + 1;
    }
  }
}

// Fills by runs of pixels along the rows: each run taken from the stack is widened to the
// border both ways and filled, and every stretch of fillable pixels touching it in the rows above
// and below is put on the stack as one seed. The working memory is a bitmap on the stack and a
// short stack of seeds, so a fill costs no fresh pages, however large its area.
void floodFill(Screen& screen, int x, int y, std::uint8_t fill, std::uint8_t border) {
  if (!screen.onScreen(x, y)) return;
  // The visited map keeps the fill finite when the area already holds pixels of the fill colour,
  // and lets a filled pixel whose new colour is the border's still count as inside.
  std::bitset<static_cast<std::size_t>(Screen::maxWidth) * Screen::maxHeight> visited;
  const auto indexOf = [&](int px, int py) { return static_cast<std::size_t>(py * screen.width + px); };
  const auto fillable = [&](int px, int py) {
    const std::size_t at = indexOf(px, py);
    return !visited[at] && screen.pixels[at] != border;
  };
  struct Seed {
    int x;
    int y;
  };
  std::vector<Seed> seeds{{x, y}};
  while (!seeds.empty()) {
    const Seed seed = seeds.back();
    seeds.pop_back();
    if (!fillable(seed.x, seed.y)) continue;
    int left = seed.x;
    while (left > 0 && fillable(left - 1, seed.y))
      --left;
    int right = seed.x;
    while (right + 1 < screen.width && fillable(right + 1, seed.y))
      ++right;
    for (int px = left; px <= right; ++px) {
      visited[indexOf(px, seed.y)] = true;
      screen.pixels[indexOf(px, seed.y)] = fill;
    }
    for (const int py : {seed.y - 1, seed.y + 1}) {
      if (py < 0 || py >= screen.height) continue;
      for (int px = left; px <= right; ++px) {
        if (fillable(px, py) && (px == left || !fillable(px - 1, py))) seeds.push_back({px, py});
      }
    }
  }
}

}  // namespace vexor::drawing
