#include <cctype>
#include <string>

#include <gtest/gtest.h>

#include "platform/sdl/windowFit.hpp"

namespace vexor {
namespace {

struct FitCase {
  const char* name;
  int width;
  int height;
  DesktopArea usable;
  FrameBorders borders;
  WindowPlace expected;
};

// A laptop's 1366 x 768 under a framing manager, a full HD screen with a panel, a window larger
// than the screen in both directions, and a second monitor to the right of the first.
const FitCase fitCases[] = {
    {"fits as asked", 1280, 960, {0, 0, 1920, 1080}, {}, {{320, 60, 1280, 960}, false}},
    {"a frame and a panel leave less room",
     1280,
     960,
     {0, 0, 1920, 1050},
     {30, 2, 4, 2},
     {{320, 58, 1280, 960}, false}},
    {"too tall for a laptop: the height sets the size",
     1280,
     960,
     {0, 0, 1366, 768},
     {20, 1, 5, 1},
     {{188, 20, 990, 743}, true}},
    {"too wide: the width sets the size", 3000, 1500, {0, 0, 1366, 768}, {}, {{0, 42, 1366, 683}, true}},
    {"no frame and no room to spare", 1024, 768, {0, 0, 1024, 768}, {}, {{0, 0, 1024, 768}, false}},
    {"on the second monitor", 1280, 960, {1920, 0, 1366, 768}, {}, {{2091, 0, 1024, 768}, true}},
};

class FitWindow : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitWindow, PlacesTheWholeFrameOnTheUsableArea) {
  const FitCase& fit = GetParam();
  const WindowPlace place = fitWindow(fit.width, fit.height, fit.usable, fit.borders);
  EXPECT_EQ(place, fit.expected) << "got " << place.contents.width << " x " << place.contents.height << " at "
                                 << place.contents.x << "," << place.contents.y;
  // Whatever the case, the frame stays on the usable area.
  EXPECT_GE(place.contents.x - fit.borders.left, fit.usable.x);
  EXPECT_GE(place.contents.y - fit.borders.top, fit.usable.y);
  EXPECT_LE(place.contents.x + place.contents.width + fit.borders.right, fit.usable.x + fit.usable.width);
  EXPECT_LE(place.contents.y + place.contents.height + fit.borders.bottom, fit.usable.y + fit.usable.height);
}

INSTANTIATE_TEST_SUITE_P(Cases, FitWindow, ::testing::ValuesIn(fitCases),
                         [](const ::testing::TestParamInfo<FitCase>& param) {
                           std::string name;
                           for (const char* c = param.param.name; *c; ++c)
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return name;
                         });

}  // namespace
}  // namespace vexor
