/*
 * Checks the path from a Screen to the pixels shown: where the picture sits in a window, what
 * colour a pixel gets in two output formats, and when a refresh may be left out. The tests fill a
 * Screen by hand, turn it into pixels through screenImage and drawArgb or through drawRgba, and
 * compare chosen pixels with colours worked out here. The last two tests take PresentedScreen
 * through differs, remember and forget, one of them over a table of single changes. No window is
 * needed for this.
 */
#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "frame/font.hpp"
#include "frame/palette.hpp"
#include "picture/letterbox.hpp"
#include "picture/presentedScreen.hpp"
#include "picture/screenImage.hpp"

namespace vexor {
namespace {

// picture is the result expected for a window of width by height, in the order x, y, width,
// height.
struct LetterboxCase {
  int width;
  int height;
  PictureRect picture;
};

TEST(Letterbox, FitsTheLargestCentredFourToThreeRectangle) {
  // Rounding matters where 4:3 does not divide evenly: at 320 x 200 the width 266.67 goes to the
  // nearest whole number, 267, and the left bar (320 - 267) / 2 = 26.5 goes down to 26. A window
  // without size must give an empty rectangle.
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

// Packs an opaque alpha into the top byte, then red, green and blue, so argb(255, 0, 0) is
// 0xFFFF0000. The casts make the shifts unsigned.
std::uint32_t argb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return 0xFF000000u | static_cast<std::uint32_t>(red) << 16 | static_cast<std::uint32_t>(green) << 8 | blue;
}

// Gives a graphics screen 200 rows high on which nothing has been drawn. The columns follow from
// cells 8 pixels wide: 320 gives 40, 640 gives 80.
Screen graphicsScreen(ScreenMode mode, int width) {
  Screen screen;
  screen.mode = mode;
  screen.width = width;
  screen.height = 200;
  screen.columns = width / 8;
  screen.palette = defaultPalette();
  return screen;
}

// The picture of a screen as the window's texture receives it, with its pitch.
std::vector<std::uint32_t> texture(const Screen& screen, int pitch, int& width) {
  const IndexedImage image = screenImage(screen);
  width = image.width;
  // The filler cannot equal an opaque colour, because its top byte is 0x12 and not 0xFF, so a test
  // can recognise a pixel that was not written. The pitch counts pixels, not bytes, and must be at
  // least the image's width.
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
  // A pitch of 330 leaves 10 spare pixels after each row of 320. Drawing that ignored it would
  // miss the places read below, such as 100 * 330 + 160 = 33160 for pixel (160, 100).
  const std::vector<std::uint32_t> pixels = texture(screen, 330, width);
  EXPECT_EQ(width, 320);
  // Palette parts run from 0 to 63, and the full 63 must become 255.
  EXPECT_EQ(pixels[0], argb(255, 0, 0));
  EXPECT_EQ(pixels[199 * 330 + 319], argb(255, 255, 255));
  EXPECT_EQ(pixels[100 * 330 + 160], argb(to8Bit(10), to8Bit(20), to8Bit(30)));
  EXPECT_EQ(pixels[1], argb(0, 0, 0));
  // The texture's padding beyond each row is left alone.
  EXPECT_EQ(pixels[320], 0x12345678u);
}

TEST(ScreenTexture, ShowsModeTwoInBlackAndWhite) {
  Screen screen = graphicsScreen(ScreenMode::highResolution, 640);
  // Red in entry 1 shows that the palette is ignored: the pixel of value 1 must still come out
  // white.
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
  // Cells count from 1, so this is the bottom right one. Its top left pixel lies at x = 79 * 8 =
  // 632 and y = 24 * 8 = 192, the offsets used in the loop.
  screen.cell(25, 80) = {'A', 15, 1};
  int width = 0;
  const std::vector<std::uint32_t> pixels = texture(screen, 640, width);
  ASSERT_EQ(width, 640);
  const Glyph& glyph = font8x8['A'];
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      // Bit 7 of a glyph row is its leftmost pixel, hence 7 - x.
      const bool lit = (glyph[static_cast<std::size_t>(y)] >> (7 - x)) & 1;
      const std::uint32_t expected = lit ? argb(255, 255, 255) : argb(0, 0, to8Bit(42));
      EXPECT_EQ(pixels[static_cast<std::size_t>((192 + y) * 640 + 632 + x)], expected) << x << ", " << y;
    }
  }
}

// The canvas's picture of a screen, as four numbers a pixel.
std::array<int, 4> rgbaAt(const RgbaPicture& picture, int x, int y) {
  // Rows follow each other without padding, four entries a pixel: (319, 199) at width 320 starts
  // at (199 * 320 + 319) * 4 = 255996.
  const std::size_t i = static_cast<std::size_t>(y * picture.width + x) * 4;
  return {picture.rgba[i], picture.rgba[i + 1], picture.rgba[i + 2], picture.rgba[i + 3]};
}

TEST(CanvasPicture, GivesThePixelsInThePaletteOfTheMoment) {
  Screen screen = graphicsScreen(ScreenMode::graphics, 320);
  screen.pixel(0, 0) = 4;
  screen.pixel(319, 199) = 15;
  screen.palette[4] = {63, 0, 0};
  RgbaPicture picture;
  drawRgba(screen, picture);
  ASSERT_EQ(picture.width, 320);
  ASSERT_EQ(picture.height, 200);
  // The test stops here if the size is wrong, because rgbaAt indexes without a bounds check.
  ASSERT_EQ(picture.rgba.size(), 320u * 200 * 4);
  EXPECT_EQ(rgbaAt(picture, 0, 0), (std::array<int, 4>{255, 0, 0, 255}));
  EXPECT_EQ(rgbaAt(picture, 319, 199), (std::array<int, 4>{255, 255, 255, 255}));
  EXPECT_EQ(rgbaAt(picture, 1, 0), (std::array<int, 4>{0, 0, 0, 255}));
}

TEST(CanvasPicture, DrawsTheTextScreenWithTheFontAt640By200) {
  // The mode is not set, so the picture expected below also depends on a new Screen being a text
  // screen.
  Screen text;
  text.columns = 80;
  text.cell(1, 1) = {0xDB, 15, 0};  // a full block: every pixel of the cell lit
  text.cell(25, 80) = {' ', 7, 1};  // a blank on blue: every pixel the background
  RgbaPicture picture;
  drawRgba(text, picture);
  ASSERT_EQ(picture.width, 640);
  ASSERT_EQ(picture.height, 200);
  EXPECT_EQ(rgbaAt(picture, 0, 0), (std::array<int, 4>{255, 255, 255, 255}));
  EXPECT_EQ(rgbaAt(picture, 7, 7), (std::array<int, 4>{255, 255, 255, 255}));
  // This is the first pixel of the next cell, so the block must end at x = 7.
  EXPECT_EQ(rgbaAt(picture, 8, 0), (std::array<int, 4>{0, 0, 0, 255}));
  EXPECT_EQ(rgbaAt(picture, 639, 199), (std::array<int, 4>{0, 0, to8Bit(42), 255}));
}

// One change to a screen that was presented, and whether the next refresh shows something new.
struct PictureChange {
  // A function builds the starting screen, so each row gets a fresh one. The lambdas must stay
  // without captures, or they would not convert to these plain function pointers.
  const char* name;
  Screen (*before)();
  void (*apply)(Screen&);
  bool differs;
};

Screen modeThirteen() {
  return graphicsScreen(ScreenMode::graphics, 320);
}
Screen modeTwo() {
  return graphicsScreen(ScreenMode::highResolution, 640);
}
Screen textScreen() {
  Screen text;
  text.mode = ScreenMode::text;
  text.columns = 80;
  return text;
}

// The one rule of the window and the page. A palette change in mode 2 shows nothing new: the
// picture of mode 2 is black and white whatever the palette (ScreenTexture.ShowsModeTwoInBlackAndWhite).
const PictureChange pictureChanges[] = {
    {"nothing", modeThirteen, [](Screen&) {}, false},
    {"the last pixel", modeThirteen, [](Screen& s) { s.pixel(319, 199) = 9; }, true},
    {"the first pixel", modeThirteen, [](Screen& s) { s.pixel(0, 0) = 4; }, true},
    {"one palette entry", modeThirteen,
     [](Screen& s) {
       // Nothing is drawn in colour 250, yet the change counts: in this mode the whole palette is
       // compared, not just the entries in use.
       s.palette[250] = {1, 0, 0};
     },
     true},
    {"palette entry 0", modeThirteen,
     [](Screen& s) {
       s.palette[0] = {1, 0, 0};
     },
     true},
    {"the cursor and text colour", modeThirteen, [](Screen& s) { s.cursorRow = 9, s.textForeground = 3; },
     false},
    {"a text cell, unseen in this mode", modeThirteen, [](Screen& s) { s.cell(1, 1).character = 'X'; },
     false},
    {"the mode", modeThirteen, [](Screen& s) { s.mode = ScreenMode::highResolution; }, true},
    {"the mode and width", modeThirteen,
     [](Screen& s) {
       s.mode = ScreenMode::highResolution;
       s.width = 640;
     },
     true},
    {"mode 2: the palette", modeTwo,
     [](Screen& s) {
       s.palette[0] = {63, 63, 63};
     },
     false},
    {"mode 2: a lit pixel's palette entry", modeTwo,
     [](Screen& s) {
       s.palette[1] = {63, 0, 0};
     },
     false},
    {"mode 2: the last pixel", modeTwo, [](Screen& s) { s.pixel(639, 199) = 1; }, true},
    {"text: the palette", textScreen,
     [](Screen& s) {
       // The text picture does not follow the screen's palette either.
       s.palette[7] = {0, 0, 0};
     },
     false},
    {"text: the unused pixels", textScreen, [](Screen& s) { s.pixels[0] = 9; }, false},
    {"text: the last cell's colour", textScreen, [](Screen& s) { s.cell(25, 80).foreground = 14; }, true},
    {"text: the first cell's character", textScreen, [](Screen& s) { s.cell(1, 1).character = 'A'; }, true},
    {"text: the width", textScreen, [](Screen& s) { s.columns = 40; }, true},
    {"text: the cursor", textScreen, [](Screen& s) { s.cursorColumn = 40; }, false},
};

TEST(PresentedScreen, SkipsOnlyARefreshThatWouldShowTheSamePicture) {
  for (const PictureChange& change : pictureChanges) {
    const Screen shown = change.before();
    PresentedScreen presented;
    EXPECT_TRUE(presented.differs(shown)) << "before the first refresh";
    presented.remember(shown);
    // The change goes into a copy, so shown stays as it was remembered and can be compared again
    // after forget.
    Screen next = shown;
    change.apply(next);
    EXPECT_EQ(presented.differs(next), change.differs) << change.name;
    // samePicture must agree with differs, and swapping its arguments must not change the answer.
    EXPECT_EQ(samePicture(shown, next), !change.differs) << change.name;
    EXPECT_EQ(samePicture(next, shown), !change.differs) << change.name << ", the other way round";
    presented.forget();
    EXPECT_TRUE(presented.differs(shown)) << "after forget, " << change.name;
  }
}

TEST(PresentedScreen, KeepsTheScreenLastRemembered) {
  Screen screen = modeThirteen();
  screen.pixel(10, 20) = 7;
  PresentedScreen presented;
  presented.remember(screen);
  screen.pixel(10, 20) = 8;
  EXPECT_TRUE(presented.differs(screen));
  // It kept a copy of the 7, not the screen itself.
  screen.pixel(10, 20) = 7;
  EXPECT_FALSE(presented.differs(screen));
  screen.pixel(10, 20) = 8;
  // A second call must replace the first picture: from here 8 is the known value and 7 the new
  // one.
  presented.remember(screen);
  EXPECT_FALSE(presented.differs(screen));
  screen.pixel(10, 20) = 7;
  EXPECT_TRUE(presented.differs(screen));
}

}  // namespace
}  // namespace vexor
