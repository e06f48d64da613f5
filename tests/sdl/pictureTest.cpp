/*
 * Follows a screen on its way to the window: letterbox picks the rectangle, screenImage and
 * drawArgb turn the screen into ARGB pixels, and PresentedScreen tells whether a refresh would
 * change anything. What counts as visible depends on the mode, so graphics, mode 2 and text are
 * tested separately. Screens are built in memory and the pixels land in a plain vector.
 */
#include <vector>

#include <gtest/gtest.h>

#include "capture/screenImage.hpp"
#include "frame/font.hpp"
#include "platform/sdl/picture.hpp"

namespace vexor {
namespace {

struct LetterboxCase {
  int width;
  int height;
  PictureRect picture;
};

TEST(Letterbox, FitsTheLargestCentredFourToThreeRectangle) {
  // The derived side is rounded to nearest and the offset rounded down: 200 rows give 200 * 4 / 3
  // = 266.67, so 267 columns, and (320 - 267) / 2 = 26.5 gives x 26, with the spare column on the
  // right.
  const LetterboxCase cases[] = {
      {1280, 960, {0, 0, 1280, 960}},      // the window: exactly 4:3, no bars
      {1600, 1000, {133, 0, 1333, 1000}},  // 16:10: bars left and right
      {1920, 1080, {240, 0, 1440, 1080}},  // 16:9
      {640, 400, {53, 0, 533, 400}},
      {1000, 1000, {0, 125, 1000, 750}},  // taller than 4:3: bars above and below
      {320, 200, {26, 0, 267, 200}},
      {0, 0, {0, 0, 0, 0}},  // a minimised window
  };
  for (const LetterboxCase& c : cases) {
    const PictureRect rect = letterbox(c.width, c.height);
    EXPECT_EQ(rect, c.picture) << c.width << " x " << c.height << " gives " << rect.x << ", " << rect.y
                               << ", " << rect.width << " x " << rect.height;
  }
}

// Alpha is always full and red is the highest colour byte: argb(255, 0, 0) is 0xFFFF0000.
std::uint32_t argb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return 0xFF000000u | static_cast<std::uint32_t>(red) << 16 | static_cast<std::uint32_t>(green) << 8 | blue;
}

Screen graphicsScreen(ScreenMode mode, int width) {
  Screen screen;
  screen.mode = mode;
  screen.width = width;
  screen.height = 200;
  // Character cells are 8 pixels wide, so 320 gives 40 columns and 640 gives 80.
  screen.columns = width / 8;
  screen.palette = defaultPalette();
  return screen;
}

// The picture of a screen as the window's texture receives it, with its pitch.
std::vector<std::uint32_t> texture(const Screen& screen, int pitch, int& width) {
  const IndexedImage image = screenImage(screen);
  width = image.width;
  // The pitch counts pixels, not bytes. The filler marks whatever drawArgb does not write, so a
  // test can tell padding from picture.
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(pitch * image.height), 0x12345678u);
  drawArgb(image, pixels.data(), pitch);
  return pixels;
}

TEST(ScreenTexture, AppliesThePaletteAsItIsWhenPresented) {
  Screen screen = graphicsScreen(ScreenMode::graphics, 320);
  screen.pixel(0, 0) = 4;
  screen.pixel(319, 199) = 15;
  screen.pixel(160, 100) = 201;
  // The palette changes after the pixels were drawn: they take the new colour.
  screen.palette[4] = {63, 0, 0};
  screen.palette[201] = {10, 20, 30};
  int width = 0;
  // A pitch of 330 leaves 10 spare pixels after each row of 320, so pixel (x, y) is found at y *
  // 330 + x.
  const std::vector<std::uint32_t> pixels = texture(screen, 330, width);
  EXPECT_EQ(width, 320);
  // Palette components run from 0 to 63, and 63 must become the full 255.
  EXPECT_EQ(pixels[0], argb(255, 0, 0));
  EXPECT_EQ(pixels[199 * 330 + 319], argb(255, 255, 255));
  EXPECT_EQ(pixels[100 * 330 + 160], argb(to8Bit(10), to8Bit(20), to8Bit(30)));
  EXPECT_EQ(pixels[1], argb(0, 0, 0));
  // The texture's padding beyond each row is left alone.
  EXPECT_EQ(pixels[320], 0x12345678u);
}

TEST(ScreenTexture, ShowsModeTwoInBlackAndWhite) {
  Screen screen = graphicsScreen(ScreenMode::highResolution, 640);
  // Red is a decoy: attribute 1 must still come out white.
  screen.palette[1] = {63, 0, 0};
  screen.pixel(639, 0) = 1;
  screen.pixel(638, 0) = 0;
  int width = 0;
  const std::vector<std::uint32_t> pixels = texture(screen, 640, width);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(pixels[639], argb(255, 255, 255));
  EXPECT_EQ(pixels[638], argb(0, 0, 0));
}

TEST(ScreenTexture, DrawsTheTextScreenWithTheFontInEightByEightCells) {
  Screen screen;
  screen.mode = ScreenMode::text;
  screen.columns = 80;
  // Rows and columns count from 1, so this is the bottom right cell: a white A (15) on blue (1).
  screen.cell(25, 80) = {'A', 15, 1};
  int width = 0;
  const std::vector<std::uint32_t> pixels = texture(screen, 640, width);
  ASSERT_EQ(width, 640);
  const Glyph& glyph = font8x8['A'];
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      // Bit 7 of a glyph row is its leftmost pixel.
      const bool lit = (glyph[static_cast<std::size_t>(y)] >> (7 - x)) & 1;
      const std::uint32_t expected = lit ? argb(255, 255, 255) : argb(0, 0, to8Bit(42));
      // Row 25 starts at y 24 * 8 = 192 and column 80 at x 79 * 8 = 632.
      EXPECT_EQ(pixels[static_cast<std::size_t>((192 + y) * 640 + 632 + x)], expected) << x << ", " << y;
    }
  }
}

TEST(PresentedScreen, SkipsOnlyARefreshThatWouldShowTheSamePicture) {
  struct Change {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*apply)(Screen&);
    bool differs;
  };
  const Change changes[] = {
      {"nothing", [](Screen&) {}, false},
      {"one pixel", [](Screen& s) { s.pixel(319, 199) = 9; }, true},
      {"one palette entry",
       [](Screen& s) {
         // No pixel is drawn with attribute 250 here, yet the change must still cause a refresh.
         s.palette[250] = {1, 0, 0};
       },
       true},
      {"the cursor and text colour", [](Screen& s) { s.cursorRow = 9, s.textForeground = 3; }, false},
      {"a text cell, unseen in this mode", [](Screen& s) { s.cell(1, 1).character = 'X'; }, false},
      {"the mode", [](Screen& s) { s.mode = ScreenMode::highResolution; }, true},
  };
  for (const Change& change : changes) {
    const Screen shown = graphicsScreen(ScreenMode::graphics, 320);
    PresentedScreen presented;
    // With nothing remembered yet, the first refresh has to go through.
    EXPECT_TRUE(presented.differs(shown)) << "before the first refresh";
    presented.remember(shown);
    Screen next = shown;
    change.apply(next);
    EXPECT_EQ(presented.differs(next), change.differs) << change.name;
    presented.forget();
    // Even the very screen that was remembered counts as different once forgotten, which forces a
    // redraw.
    EXPECT_TRUE(presented.differs(shown)) << "after forget, " << change.name;
  }
}

TEST(PresentedScreen, ComparesTheCellsOfTheTextScreenAndThePixelsOfModeTwo) {
  Screen text;
  text.mode = ScreenMode::text;
  text.columns = 80;
  PresentedScreen presented;
  presented.remember(text);
  Screen changed = text;
  changed.palette[7] = {0, 0, 0};  // the text screen's colours are fixed
  EXPECT_FALSE(presented.differs(changed));
  // The palette change is still in place, but the check above showed that it does not count, so
  // this cell alone makes the difference.
  changed.cell(25, 80).foreground = 14;
  EXPECT_TRUE(presented.differs(changed));

  const Screen black = graphicsScreen(ScreenMode::highResolution, 640);
  // Replaces the remembered text screen; otherwise the change of mode alone would make the next
  // check differ.
  presented.remember(black);
  Screen recoloured = black;
  recoloured.palette[0] = {63, 63, 63};  // mode 2 is black and white whatever the palette
  EXPECT_FALSE(presented.differs(recoloured));
  recoloured.pixel(639, 199) = 1;
  EXPECT_TRUE(presented.differs(recoloured));
}

}  // namespace
}  // namespace vexor
