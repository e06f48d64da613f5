#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "frame/drawing.hpp"
#include "support/servicesFixture.hpp"

namespace vexor {
namespace {

using DrawingTest = testing::ServicesTest;

TEST_F(DrawingTest, PointsOffTheScreenReadAsMinusOneAndAreNotDrawn) {
  EXPECT_EQ(services.readPoint(320, 0), -1);
  EXPECT_EQ(services.readPoint(0, -1), -1);
  EXPECT_EQ(services.readPoint(319, 199), 0);
  services.plotPoint(320, 0, 9);
  services.plotPoint(0, -1, 9);
  services.plotPoint(-1, 199, 9);
  EXPECT_EQ(countOf(9), 0);
  services.plotPoint(319, 199, 9);
  EXPECT_EQ(services.readPoint(319, 199), 9);
}

TEST_F(DrawingTest, CoordinatesRoundToTheNearestIntegerWithTiesToEven) {
  services.plotPoint(2.5f, 0.5f, 1);    // (2, 0)
  services.plotPoint(3.5f, 1.5f, 2);    // (4, 2)
  services.plotPoint(6.49f, 7.51f, 3);  // (6, 8)
  EXPECT_EQ(pixel(2, 0), 1);
  EXPECT_EQ(pixel(4, 2), 2);
  EXPECT_EQ(pixel(6, 8), 3);
  EXPECT_EQ(countOf(0), 320 * 200 - 3);
}

TEST_F(DrawingTest, FillBoxOverTheWholeScreenFillsEveryPixelOnce) {
  services.fillBox(0, 0, 320, 200, 4);
  EXPECT_EQ(countOf(4), 320 * 200);
}

TEST_F(DrawingTest, LinesIncludeBothEndsAndClipAtTheEdge) {
  services.drawLine(1, 5, 320, 5, 7);
  EXPECT_EQ(pixel(0, 5), 0);
  EXPECT_EQ(countOf(7), 319);
  services.drawLine(10, 190, 10, 210, 8);
  EXPECT_EQ(countOf(8), 10);
  services.drawLine(0, 0, 3, 3, 9);  // a diagonal: one pixel per step
  for (int i = 0; i <= 3; ++i)
    EXPECT_EQ(pixel(i, i), 9);
  EXPECT_EQ(countOf(9), 4);
}

TEST_F(DrawingTest, BoxesDrawOnlyTheOutlineFromCornersInAnyOrder) {
  services.drawBox(290, 170, 30, 30, 40);
  EXPECT_EQ(countOf(40), 2 * 261 + 2 * 139);
  EXPECT_EQ(pixel(30, 30), 40);
  EXPECT_EQ(pixel(290, 170), 40);
  EXPECT_EQ(pixel(31, 31), 0);
}

// The circle compared with a reference made another way: in the octant where x >= y the midpoint
// circle picks x = round(sqrt(r^2 - y^2)); the other seven octants are its mirror images, and the
// vertical offsets are squeezed to the screen's aspect.
std::set<std::pair<int, int>> referenceCircle(int r) {
  std::set<std::pair<int, int>> points;
  auto squeeze = [](int v) {
    return static_cast<int>(std::floor((214.0 * std::abs(v) + 128) / 256)) * (v < 0 ? -1 : 1);
  };
  for (int y = 0; y <= r; ++y) {
    const int x = static_cast<int>(std::floor(std::sqrt(double(r * r - y * y)) + 0.5));
    if (x < y) break;
    for (int sx : {-1, 1}) {
      for (int sy : {-1, 1}) {
        points.insert({sx * x, squeeze(sy * y)});
        points.insert({sx * y, squeeze(sy * x)});
      }
    }
  }
  return points;
}

TEST_F(DrawingTest, CirclesMatchTheReferenceAndTheScreenAspect) {
  for (int r : {0, 1, 2, 5, 9, 10, 17, 40}) {
    services.clearScreen();
    services.drawCircle(160, 100, static_cast<Number>(r), 12);
    std::set<std::pair<int, int>> drawn;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        if (pixel(x, y) == 12) drawn.insert({x - 160, y - 100});
      }
    }
    EXPECT_EQ(drawn, referenceCircle(r)) << "radius " << r;
  }
}

TEST_F(DrawingTest, CircleOfRadiusTenIs21WideAnd17Tall) {
  services.drawCircle(160, 100, 10, 12);
  int left = 320, right = -1, top = 200, bottom = -1;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (pixel(x, y) != 12) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  EXPECT_EQ(right - left + 1, 21);
  EXPECT_EQ(bottom - top + 1, 17);
  EXPECT_EQ(top, 92);
}

TEST_F(DrawingTest, CirclesAreClippedAtTheEdge) {
  services.drawCircle(0, 0, 10, 12);
  EXPECT_EQ(pixel(10, 0), 12);
  EXPECT_EQ(pixel(0, 8), 12);
}

TEST_F(DrawingTest, FloodFillFillsTheRingBetweenTwoFramesAndStopsAtTheBorder) {
  services.fillBox(0, 0, 319, 199, 21);
  services.drawBox(30, 30, 290, 170, 40);
  services.drawBox(25, 25, 295, 175, 40);
  services.floodFill(28, 28, 255, 40);
  // The ring between the outlines: (271 x 151 outer inside minus the inner frame with its inside).
  EXPECT_EQ(countOf(255), 269 * 149 - 261 * 141);
  EXPECT_EQ(pixel(27, 100), 255);
  EXPECT_EQ(pixel(31, 100), 21);
  EXPECT_EQ(pixel(24, 100), 21);
}

TEST_F(DrawingTest, FloodFillCoversTheWholeScreenAndPassesThroughItsOwnColour) {
  services.plotPoint(100, 100, 5);
  services.floodFill(0, 0, 5, 40);
  EXPECT_EQ(countOf(5), 320 * 200);
}

// The plainest fill there is: every pixel reached through 4-neighbours that are not the border,
// one at a time, on a copy of the screen.
Screen referenceFill(Screen screen, int x, int y, std::uint8_t fill, std::uint8_t border) {
  std::vector<bool> reached(static_cast<std::size_t>(screen.width * screen.height));
  std::vector<std::pair<int, int>> todo{{x, y}};
  while (!todo.empty()) {
    const auto [px, py] = todo.back();
    todo.pop_back();
    if (!screen.onScreen(px, py)) continue;
    const auto at = static_cast<std::size_t>(py * screen.width + px);
    if (reached[at] || screen.pixels[at] == border) continue;
    reached[at] = true;
    screen.pixels[at] = fill;
    todo.insert(todo.end(), {{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}});
  }
  return screen;
}

// Fills of mazes of border pixels scattered at several densities, with pixels of the fill
// colour among them, against the reference: holes, spirals of runs, areas that reach round a
// run and come back under it, fills into the border colour itself.
TEST_F(DrawingTest, FloodFillMatchesThePlainestFillOnScatteredBorders) {
  struct Case {
    const char* what;
    unsigned borderPerMille;
    int x, y;
    std::uint8_t fill, border;
  };
  const Case cases[] = {
      {"sparse border", 150, 160, 100, 5, 40},
      {"near the percolation edge", 400, 10, 10, 5, 40},
      {"dense border", 550, 300, 190, 5, 40},
      {"filling with the border colour", 300, 0, 0, 40, 40},
      {"filling with the colour already there", 300, 200, 50, 0, 40},
  };
  for (const Case& c : cases) {
    services.clearScreen();
    std::uint32_t state = 12345;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        state = state * 1103515245u + 12345u;
        const unsigned roll = (state >> 16) % 1000;
        const int colour = roll < c.borderPerMille ? c.border : roll % 7 == 0 ? c.fill : 0;
        services.plotPoint(static_cast<Number>(x), static_cast<Number>(y), static_cast<Number>(colour));
      }
    }
    services.plotPoint(static_cast<Number>(c.x), static_cast<Number>(c.y), 0);
    const Screen expected = referenceFill(screen(), c.x, c.y, c.fill, c.border);
    services.floodFill(static_cast<Number>(c.x), static_cast<Number>(c.y), c.fill, c.border);
    EXPECT_TRUE(screen().pixels == expected.pixels) << c.what;
  }
}

TEST_F(DrawingTest, FloodFillFromOffTheScreenOrOnTheBorderDoesNothing) {
  services.drawBox(10, 10, 20, 20, 40);
  services.floodFill(-1, 15, 6, 40);
  services.floodFill(320, 15, 6, 40);
  services.floodFill(10, 10, 6, 40);
  EXPECT_EQ(countOf(6), 0);
}

}  // namespace
}  // namespace vexor
