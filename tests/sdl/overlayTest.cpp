/*
 * Checks where layOutOverlay puts its text for a given window size, using numbers alone and no
 * window. Letterbox first works out the picture's rectangle, which then goes into the layout
 * together with the lines of text. Both rectangles are in window pixels, so they can be compared
 * directly.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "picture/letterbox.hpp"
#include "platform/sdl/overlay.hpp"

namespace vexor {
namespace {

// With border the overlay may not share a pixel with the picture; with overPictureBottom their
// bottom edges must coincide.
enum class Where : std::uint8_t { border, overPictureBottom };

struct HintCase {
  const char* name;
  int width;
  int height;
  Where where;
};

// Full screen at 16:10 and 16:9 (bars beside), a window taller than 4:3 (a bar below), a 4:3
// window (no bar), and a narrow bar that cannot take the words.
const HintCase hintCases[] = {
    {"bars_beside_at_1600x1000", 1600, 1000, Where::border},
    {"bars_beside_at_1920x1080", 1920, 1080, Where::border},
    {"bars_beside_at_1366x768", 1366, 768, Where::border},
    {"a_bar_below_at_900x700", 900, 700, Where::border},
    {"no_bar_at_1280x960", 1280, 960, Where::overPictureBottom},
    {"a_thin_bar_at_660x480", 660, 480, Where::overPictureBottom},
};

// Right and bottom edges are exclusive, so rectangles that merely touch do not overlap: an overlay
// ending at x 133 is clear of a picture starting at 133.
bool overlaps(const OverlayPicture& overlay, const PictureRect& picture) {
  return overlay.x < picture.x + picture.width && picture.x < overlay.x + overlay.width &&
         overlay.y < picture.y + picture.height && picture.y < overlay.y + overlay.height;
}

class HintPlace : public ::testing::TestWithParam<HintCase> {};

TEST_P(HintPlace, TakesTheBorderWhereThereIsOneElseThePicturesBottomEdge) {
  const HintCase& hint = GetParam();
  // At 660 x 480 the picture is 640 wide, leaving bars of 10 pixels. At 900 x 700 it is 675 high,
  // leaving 12 rows above and 13 below.
  const PictureRect picture = letterbox(hint.width, hint.height);
  const OverlayPicture overlay = layOutOverlay(OverlayKind::hint, {"Esc needs Num Lock and Caps Lock off"},
                                               hint.width, hint.height, picture);
  ASSERT_FALSE(overlay.empty());
  // The pixels are packed row after row with no padding.
  EXPECT_EQ(overlay.argb.size(),
            static_cast<std::size_t>(overlay.width) * static_cast<std::size_t>(overlay.height));
  EXPECT_GE(overlay.x, 0);
  EXPECT_GE(overlay.y, 0);
  EXPECT_LE(overlay.x + overlay.width, hint.width);
  EXPECT_LE(overlay.y + overlay.height, hint.height);
  if (hint.where == Where::border) {
    EXPECT_FALSE(overlaps(overlay, picture))
        << "at " << overlay.x << "," << overlay.y << " " << overlay.width << " x " << overlay.height;
  } else {
    EXPECT_EQ(overlay.y + overlay.height, picture.y + picture.height);
    EXPECT_TRUE(overlaps(overlay, picture));
  }
  // The text is there, in the hint's colour.
  int lit = 0;
  // Only exact matches count, so blended edge pixels would not add to the sum.
  for (const std::uint32_t pixel : overlay.argb)
    lit += pixel == hintOverlayColour;
  EXPECT_GT(lit, 100);
}

INSTANTIATE_TEST_SUITE_P(Windows, HintPlace, ::testing::ValuesIn(hintCases),
                         [](const ::testing::TestParamInfo<HintCase>& param) {
                           // GoogleTest accepts only letters, digits and underscores here and
                           // needs each name to be unique, which is why the case names have no
                           // spaces.
                           return std::string(param.param.name);
                         });

// The keys' table lies over the middle of the picture, inside the window.
TEST(KeysOverlay, SitsInTheMiddleOfThePicture) {
  const PictureRect picture = letterbox(1366, 768);
  const std::vector<std::string> lines(9, "F11          full screen <-> window");
  const OverlayPicture overlay = layOutOverlay(OverlayKind::keys, lines, 1366, 768, picture);
  ASSERT_FALSE(overlay.empty());
  EXPECT_GE(overlay.x, picture.x);
  EXPECT_LE(overlay.x + overlay.width, picture.x + picture.width);
  // Halving integers drops the half of an odd height, so the two centres may lie one pixel apart.
  EXPECT_NEAR(overlay.y + overlay.height / 2, picture.y + picture.height / 2, 1);
}

}  // namespace
}  // namespace vexor
