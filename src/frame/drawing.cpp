#include "frame/drawing.hpp"

#include <algorithm>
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

void floodFill(Screen& screen, int x, int y, std::uint8_t fill, std::uint8_t border) {
  if (!screen.onScreen(x, y)) return;
  // A visited map keeps the fill finite when the area already holds pixels of the fill colour.
  std::vector<bool> visited(static_cast<std::size_t>(screen.width * screen.height), false);
  std::vector<int> pending{y * screen.width + x};
  while (!pending.empty()) {
    const int index = pending.back();
    pending.pop_back();
    const auto at = static_cast<std::size_t>(index);
    if (visited[at] || screen.pixels[at] == border) continue;
    visited[at] = true;
    screen.pixels[at] = fill;
    const int px = index % screen.width;
    const int py = index / screen.width;
    if (px > 0) pending.push_back(index - 1);
    if (px + 1 < screen.width) pending.push_back(index + 1);
    if (py > 0) pending.push_back(index - screen.width);
    if (py + 1 < screen.height) pending.push_back(index + screen.width);
  }
}

}  // namespace vexor::drawing
