#include <cstdint>
#include <stdexcept>

#include <gtest/gtest.h>

#include "frame/palette.hpp"
#include "picture/icon.hpp"
#include "platform/headless/headlessPlatform.hpp"
#include "show/program.hpp"

namespace vexor {
namespace {

// The screen as the line sweep finds it: the big logo finished in its stripes, on the bars.
Screen screenWithLogo() {
  HeadlessPlatform platform{36000};
  Screen logo;
  platform.at(When::atScene(Scene::sweepLines),
              [&logo](const Moment&, const Screen& screen, EventSink&) { logo = screen; });
  platform.endRunAt(When::atScene(Scene::sweepLines));
  run(platform);
  return logo;
}

TEST(Icon, SourceIsTheShowsOwnLogoLetterOnItsBars) {
  const Screen screen = screenWithLogo();
  const IconSource source = iconSource();
  const IndexedImage& image = source.image;
  ASSERT_EQ(image.width, image.height);
  ASSERT_GE(source.screenLeft, 0);
  ASSERT_GE(source.screenTop, 0);
  int stripes = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const int screenX = source.screenLeft + x;
      const int attribute = screen.pixel(screenX, source.screenTop + y);
      if (screenX < source.characterLeft || screenX > source.characterRight) {
        // Beside the letter the show has the title's next characters; the icon has the bars,
        // which the show has at the screen's left edge.
        ASSERT_EQ(image.at(x, y), screen.pixel(1, source.screenTop + y)) << "at (" << x << ", " << y << ")";
        continue;
      }
      ASSERT_EQ(image.at(x, y), attribute) << "at (" << x << ", " << y << ")";
      const Rgb6& colour = screen.palette[static_cast<std::size_t>(attribute)];
      const Rgb8 expected{to8Bit(colour.red), to8Bit(colour.green), to8Bit(colour.blue)};
      ASSERT_EQ(image.palette[image.at(x, y)], expected) << "colour " << attribute;
      stripes += attribute >= 33 && attribute <= 49;
    }
  }
  // The letter itself, not only bars: the V of -VEXOR- is 37 cells of 3 x 3 pixels, overlapping.
  EXPECT_GT(stripes, image.width * image.height / 4);
}

struct SizeCase {
  int size;
  bool pixelsExact;  // each source pixel covers whole output pixels: their colours are exact
};

TEST(Icon, DrawnAtEverySizeOfTheThemeWithRoundedTransparentCorners) {
  const IndexedImage source = iconSource().image;
  for (const SizeCase& sizeCase : {SizeCase{32, false}, {48, false}, {64, true}, {128, true}, {256, true}}) {
    const int size = sizeCase.size;
    SCOPED_TRACE(size);
    const RgbaPicture icon = drawIcon(size);
    ASSERT_EQ(icon.width, size);
    ASSERT_EQ(icon.height, size);
    ASSERT_EQ(icon.rgba.size(), static_cast<std::size_t>(size * size * 4));
    auto alpha = [&](int x, int y) { return icon.rgba[static_cast<std::size_t>(y * size + x) * 4 + 3]; };
    for (const auto& [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}}) {
      EXPECT_EQ(alpha(x, y), 0) << "corner " << x << ", " << y;
    }
    for (const auto& [x, y] :
         {std::pair{size / 2, 0}, {0, size / 2}, {size / 2, size / 2}, {size - 1, size / 2}}) {
      EXPECT_EQ(alpha(x, y), 255) << "edge or middle " << x << ", " << y;
    }
    if (!sizeCase.pixelsExact) continue;
    // The output pixel under the centre of every source pixel away from the corners has its colour.
    for (int sy = 1; sy < source.height - 1; ++sy) {
      for (int sx = 1; sx < source.width - 1; ++sx) {
        const int x = (2 * sx + 1) * size / (2 * source.width);
        const int y = (2 * sy + 1) * size / (2 * source.height);
        const std::uint8_t* pixel = &icon.rgba[static_cast<std::size_t>(y * size + x) * 4];
        const Rgb8& expected = source.palette[source.at(sx, sy)];
        ASSERT_EQ((Rgb8{pixel[0], pixel[1], pixel[2]}), expected) << "source pixel " << sx << ", " << sy;
        ASSERT_EQ(pixel[3], 255);
      }
    }
  }
}

TEST(Icon, RefusesAnEmptySize) {
  for (const int size : {0, -1}) {
    EXPECT_THROW(drawIcon(size), std::invalid_argument) << size;
  }
}

}  // namespace
}  // namespace vexor
