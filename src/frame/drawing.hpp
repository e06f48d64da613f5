#pragma once

#include <cstdint>

#include "frame/screen.hpp"

// The pixel operations of the graphics modes. Coordinates are integers already; pixels that fall
// outside the screen are not drawn.
namespace vexor::drawing {

// A solid straight line, both end points included.
void line(Screen& screen, int x1, int y1, int x2, int y2, std::uint8_t colour);

// The outline of the rectangle with these opposite corners, in any order.
void box(Screen& screen, int x1, int y1, int x2, int y2, std::uint8_t colour);

// Every pixel of the rectangle with these opposite corners, edges included.
void filledBox(Screen& screen, int x1, int y1, int x2, int y2, std::uint8_t colour);

// The midpoint circle of radius r with eight-way symmetry, each vertical offset v drawn as
// floor((214 v + 128) / 256) so that the circle looks round on a 4:3 screen of 320 x 200.
void circle(Screen& screen, int x, int y, int radius, std::uint8_t colour);

// The vertical offset that a circle draws for the offset v: floor((214 |v| + 128) / 256), with v's sign.
int aspectOffset(int v);

// Fills every pixel 4-connected to (x, y) that can be reached without crossing a pixel of the
// border colour or the screen edge. Iterative, so a whole-screen fill needs no deep stack.
void floodFill(Screen& screen, int x, int y, std::uint8_t fill, std::uint8_t border);

}  // namespace vexor::drawing
