#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "picture/scaler.hpp"

namespace vexor {
namespace {

// What the scaler does not write keeps this colour, so a stray write or a gap shows.
constexpr std::uint32_t untouched = 0x12345678u;

const char* modeName(ScaleMode mode) {
  switch (mode) {
    case ScaleMode::sharp:
      return "sharp";
    case ScaleMode::integer:
      return "integer";
    case ScaleMode::nearest:
      return "nearest";
    case ScaleMode::stretch:
      return "stretch";
  }
  return "?";
}

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  Picture(int w, int h, std::uint32_t fill)
      : width(w), height(h), pixels(static_cast<std::size_t>(w * h), fill) {}
  std::uint32_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y * width + x)]; }
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// Opaque pixels of unrelated colours from a fixed seed, so that every source pixel tells itself
// apart from its neighbours.
Picture noise(int width, int height, std::uint32_t seed) {
  Picture picture(width, height, 0);
  for (std::uint32_t& pixel : picture.pixels) {
    seed = seed * 1664525u + 1013904223u;
    pixel = 0xFF000000u | (seed >> 8);
  }
  return picture;
}

Picture checkerboard(int width, int height) {
  Picture picture(width, height, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      picture.at(x, y) = (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u;
  return picture;
}

Picture scaled(Scaler& scaler, const Picture& source, int outputWidth, int outputHeight) {
  Picture output(outputWidth, outputHeight, untouched);
  scaler.scale(source.pixels.data(), source.width, output.pixels.data(), output.width);
  return output;
}

int channel(std::uint32_t pixel, int shift) {
  return static_cast<int>((pixel >> shift) & 0xFFu);
}

// The sharp mode as a GPU draws it, the long way: the source copied p x q times bigger, then read
// with a linear filter at each output pixel's centre, edges clamped.
std::uint32_t sharpReference(const Picture& source, const PictureRect& rect, int p, int q, int x, int y) {
  const int bigWidth = source.width * p;
  const int bigHeight = source.height * q;
  const auto big = [&](int bx, int by) {
    bx = std::clamp(bx, 0, bigWidth - 1);
    by = std::clamp(by, 0, bigHeight - 1);
    return source.at(bx / p, by / q);
  };
  const double u = (x + 0.5) * bigWidth / rect.width - 0.5;
  const double v = (y + 0.5) * bigHeight / rect.height - 0.5;
  const int u0 = static_cast<int>(std::floor(u));
  const int v0 = static_cast<int>(std::floor(v));
  const double fu = u - u0;
  const double fv = v - v0;
  std::uint32_t result = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const double top = channel(big(u0, v0), shift) * (1 - fu) + channel(big(u0 + 1, v0), shift) * fu;
    const double bottom =
        channel(big(u0, v0 + 1), shift) * (1 - fu) + channel(big(u0 + 1, v0 + 1), shift) * fu;
    const auto value = static_cast<std::uint32_t>(std::lround(top * (1 - fv) + bottom * fv));
    result |= value << shift;
  }
  return result;
}

// The source pixel under an output pixel's centre, or in the integer and stretch modes the one under
// its top-left corner.
std::uint32_t pointReference(ScaleMode mode, const Picture& source, const PictureRect& rect, int x, int y) {
  if (mode == ScaleMode::integer || mode == ScaleMode::stretch)
    return source.at(x * source.width / rect.width, y * source.height / rect.height);
  const auto sx = static_cast<int>(std::floor((x + 0.5) * source.width / rect.width));
  const auto sy = static_cast<int>(std::floor((y + 0.5) * source.height / rect.height));
  return source.at(std::min(sx, source.width - 1), std::min(sy, source.height - 1));
}

bool near(std::uint32_t a, std::uint32_t b) {
  for (int shift = 0; shift < 32; shift += 8)
    if (std::abs(channel(a, shift) - channel(b, shift)) > 1) return false;
  return true;
}

struct Case {
  ScaleMode mode;
  int sourceWidth;
  int sourceHeight;
  int outputWidth;
  int outputHeight;
  PictureRect rect;  // where the picture must go
};

std::ostream& operator<<(std::ostream& out, const Case& c) {
  return out << modeName(c.mode) << ' ' << c.sourceWidth << 'x' << c.sourceHeight << " -> " << c.outputWidth
             << 'x' << c.outputHeight;
}

// The graphics screen and the listing's 640 x 200 at full screen on 1080 lines, in the 1280 x 960
// window and on a 1600 x 1200 screen, and tiny pictures that put every edge case in a few pixels.
const Case cases[] = {
    {ScaleMode::sharp, 320, 200, 1920, 1080, {240, 0, 1440, 1080}},
    {ScaleMode::sharp, 320, 200, 1280, 960, {0, 0, 1280, 960}},
    {ScaleMode::sharp, 640, 200, 1920, 1080, {240, 0, 1440, 1080}},
    {ScaleMode::sharp, 640, 200, 1280, 960, {0, 0, 1280, 960}},
    {ScaleMode::sharp, 3, 2, 10, 7, {0, 0, 9, 7}},
    {ScaleMode::sharp, 4, 3, 16, 9, {2, 0, 12, 9}},
    {ScaleMode::sharp, 2, 2, 5, 4, {0, 0, 5, 4}},
    // Five columns to six rows is the screen's own pixel shape; 1080 lines fit four by five.
    {ScaleMode::integer, 320, 200, 1920, 1080, {320, 40, 1280, 1000}},
    {ScaleMode::integer, 320, 200, 1280, 960, {160, 80, 960, 800}},
    {ScaleMode::integer, 320, 200, 1600, 1200, {0, 0, 1600, 1200}},
    {ScaleMode::integer, 640, 200, 1920, 1080, {320, 40, 1280, 1000}},
    {ScaleMode::integer, 640, 200, 1280, 960, {0, 80, 1280, 800}},
    {ScaleMode::integer, 3, 2, 17, 13, {1, 0, 15, 12}},
    // Too small for one whole multiple: the nearest pixels in the letterbox.
    {ScaleMode::integer, 320, 200, 200, 100, {33, 0, 133, 100}},
    {ScaleMode::nearest, 320, 200, 1920, 1080, {240, 0, 1440, 1080}},
    {ScaleMode::nearest, 320, 200, 1280, 960, {0, 0, 1280, 960}},
    {ScaleMode::nearest, 640, 200, 1920, 1080, {240, 0, 1440, 1080}},
    {ScaleMode::nearest, 3, 2, 10, 7, {0, 0, 9, 7}},
    // The recorder's n across and 1.2 n down fills its output, whatever the shape.
    {ScaleMode::stretch, 320, 200, 640, 480, {0, 0, 640, 480}},
    {ScaleMode::stretch, 320, 200, 960, 720, {0, 0, 960, 720}},
    {ScaleMode::stretch, 640, 200, 1280, 480, {0, 0, 1280, 480}},
    {ScaleMode::stretch, 3, 2, 7, 5, {0, 0, 7, 5}},
};

class ScalerCase : public testing::TestWithParam<Case> {};

// Every output pixel: inside the picture the mode's reference colour, outside it untouched.
TEST_P(ScalerCase, drawsEveryPixelOfThePictureAndNothingElse) {
  const Case& c = GetParam();
  Scaler scaler(c.mode, c.sourceWidth, c.sourceHeight, c.outputWidth, c.outputHeight);
  ASSERT_EQ(scaler.rect(), c.rect);
  const Picture source = noise(c.sourceWidth, c.sourceHeight, 7);
  const Picture output = scaled(scaler, source, c.outputWidth, c.outputHeight);
  const bool small = c.rect.width % c.sourceWidth != 0 || c.rect.height % c.sourceHeight != 0;
  const ScaleMode mode = c.mode == ScaleMode::integer && small ? ScaleMode::nearest : c.mode;
  int wrong = 0;
  for (int y = 0; y < c.outputHeight; ++y) {
    for (int x = 0; x < c.outputWidth; ++x) {
      const int px = x - c.rect.x;
      const int py = y - c.rect.y;
      const bool inside = px >= 0 && py >= 0 && px < c.rect.width && py < c.rect.height;
      const std::uint32_t got = output.at(x, y);
      std::uint32_t expected = untouched;
      if (inside) {
        expected = mode == ScaleMode::sharp
                       ? sharpReference(source, c.rect, scaler.prescaleX(), scaler.prescaleY(), px, py)
                       : pointReference(mode, source, c.rect, px, py);
      }
      const bool ok = mode == ScaleMode::sharp && inside ? near(got, expected) : got == expected;
      if (!ok && ++wrong <= 5)
        ADD_FAILURE() << "at " << x << ',' << y << ": " << std::hex << got << " instead of " << expected;
    }
  }
  EXPECT_EQ(wrong, 0);
}

// The run of output pixels each source column (or row) covers in full along one line of the
// output, and the pixels between two runs that mix both neighbours.
struct Runs {
  std::vector<int> full;
  std::vector<int> mixedBetween;
};

Runs runsAlong(const std::vector<std::uint32_t>& line, int sourceLength) {
  Runs runs;
  std::uint32_t last = 0;
  int mixed = 0;
  for (std::uint32_t pixel : line) {
    const bool pure = pixel == 0xFF000000u || pixel == 0xFFFFFFFFu;
    if (!pure) {
      ++mixed;
    } else if (runs.full.empty() || pixel != last || mixed > 0) {
      if (!runs.full.empty()) runs.mixedBetween.push_back(mixed);
      runs.full.push_back(1);
      mixed = 0;
      last = pixel;
    } else {
      ++runs.full.back();
    }
  }
  EXPECT_EQ(static_cast<int>(runs.full.size()), sourceLength) << "a source pixel shows nowhere in full";
  return runs;
}

// The run lengths of all source columns along a row that shows a source row in full, and of all
// source rows down such a column; a white-and-black checkerboard tells every pixel from the next.
TEST_P(ScalerCase, keepsPixelsEvenAsTheModePromises) {
  const Case& c = GetParam();
  if (c.rect.width < c.sourceWidth) return;  // smaller than the source: nothing can be even
  Scaler scaler(c.mode, c.sourceWidth, c.sourceHeight, c.outputWidth, c.outputHeight);
  const Picture output =
      scaled(scaler, checkerboard(c.sourceWidth, c.sourceHeight), c.outputWidth, c.outputHeight);
  // A row and a column that lie in the middle of the first source row and column.
  const int row = c.rect.y + c.rect.height / c.sourceHeight / 2;
  const int column = c.rect.x + c.rect.width / c.sourceWidth / 2;
  std::vector<std::uint32_t> across;
  std::vector<std::uint32_t> down;
  for (int x = c.rect.x; x < c.rect.x + c.rect.width; ++x)
    across.push_back(output.at(x, row));
  for (int y = c.rect.y; y < c.rect.y + c.rect.height; ++y)
    down.push_back(output.at(column, y));

  for (const auto& [line, length] : {std::pair{across, c.sourceWidth}, std::pair{down, c.sourceHeight}}) {
    const Runs runs = runsAlong(line, length);
    const auto [shortest, longest] = std::minmax_element(runs.full.begin(), runs.full.end());
    const int mostMixed =
        runs.mixedBetween.empty() ? 0 : *std::max_element(runs.mixedBetween.begin(), runs.mixedBetween.end());
    if (c.mode == ScaleMode::sharp) {
      EXPECT_LE(*longest - *shortest, 1) << "uneven pixels";
      EXPECT_LE(mostMixed, 1) << "more than one mixed pixel at an edge";
    } else if (c.mode == ScaleMode::integer) {
      EXPECT_EQ(*longest, *shortest) << "uneven pixels";
      EXPECT_EQ(mostMixed, 0);
    } else {
      EXPECT_EQ(mostMixed, 0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScalerCase, testing::ValuesIn(cases), [](const auto& param) {
  const Case& c = param.param;
  return std::string(modeName(c.mode)) + "_" + std::to_string(c.sourceWidth) + "x" +
         std::to_string(c.sourceHeight) + "_to_" + std::to_string(c.outputWidth) + "x" +
         std::to_string(c.outputHeight);
});

// Nearest pixels are what the window showed before the other modes: in the 1280 x 960 window the
// columns are 4 wide and the rows alternate 4 and 5 tall.
TEST(Scaler, nearestKeepsTheOldUnevenRows) {
  Scaler scaler(ScaleMode::nearest, 320, 200, 1280, 960);
  const Picture output = scaled(scaler, checkerboard(320, 200), 1280, 960);
  std::vector<std::uint32_t> across(output.pixels.begin() + 2 * 1280, output.pixels.begin() + 3 * 1280);
  std::vector<std::uint32_t> down;
  for (int y = 0; y < 960; ++y)
    down.push_back(output.at(2, y));
  const Runs columns = runsAlong(across, 320);
  const Runs rows = runsAlong(down, 200);
  EXPECT_EQ(std::set<int>(columns.full.begin(), columns.full.end()), std::set<int>({4}));
  EXPECT_EQ(std::set<int>(rows.full.begin(), rows.full.end()), std::set<int>({4, 5}));
}

// A band of changed source rows redraws exactly the output rows it shows in, as a whole scale of
// the changed source would draw them, and nothing else.
TEST(Scaler, aBandOfRowsRedrawsOnlyWhereItShows) {
  for (const ScaleMode mode : {ScaleMode::sharp, ScaleMode::integer, ScaleMode::nearest}) {
    SCOPED_TRACE(modeName(mode));
    Scaler scaler(mode, 320, 200, 1920, 1080);
    const Picture before = noise(320, 200, 1);
    Picture after = before;
    const Picture changed = noise(320, 200, 2);
    for (int y = 150; y < 160; ++y)
      for (int x = 0; x < 320; ++x)
        after.at(x, y) = changed.at(x, y);

    Picture banded = scaled(scaler, before, 1920, 1080);
    const Picture old = banded;
    scaler.scale(after.pixels.data(), 320, banded.pixels.data(), 1920, 150, 10);
    const Picture whole = scaled(scaler, after, 1920, 1080);
    const RowBand band = scaler.outputRows(150, 10);
    for (int y = 0; y < 1080; ++y) {
      const bool inBand = y >= band.first && y < band.first + band.count;
      const auto row = [y](const Picture& p) {
        return std::vector<std::uint32_t>(p.pixels.begin() + y * 1920, p.pixels.begin() + (y + 1) * 1920);
      };
      ASSERT_EQ(row(banded), inBand ? row(whole) : row(old)) << "output row " << y;
      // Every output row that the change touches lies in the band.
      if (row(old) != row(whole)) {
        ASSERT_TRUE(inBand) << "output row " << y << " changed outside the band";
      }
    }
  }
}

// Palette indices scale as the 32-bit pixels of the same picture would in every mode that does not
// mix them, a band of rows as much as the whole, and the sharp mode refuses them.
TEST(Scaler, scalesIndicesAsItScalesPixels) {
  struct IndexCase {
    ScaleMode mode;
    int outputWidth;
    int outputHeight;
  };
  for (const IndexCase& c :
       {IndexCase{ScaleMode::stretch, 960, 720}, IndexCase{ScaleMode::nearest, 1000, 700},
        IndexCase{ScaleMode::integer, 1920, 1080}}) {
    SCOPED_TRACE(modeName(c.mode));
    const Picture noisy = noise(320, 200, 3);
    std::vector<std::uint8_t> indices(noisy.pixels.size());
    for (std::size_t i = 0; i < indices.size(); ++i)
      indices[i] = static_cast<std::uint8_t>(noisy.pixels[i]);
    Picture asPixels(320, 200, 0);
    for (std::size_t i = 0; i < indices.size(); ++i)
      asPixels.pixels[i] = indices[i];
    Scaler scaler(c.mode, 320, 200, c.outputWidth, c.outputHeight);
    const Picture expected = scaled(scaler, asPixels, c.outputWidth, c.outputHeight);
    std::vector<std::uint8_t> output(static_cast<std::size_t>(c.outputWidth * c.outputHeight), 0x78);
    scaler.scale(indices.data(), 320, output.data(), c.outputWidth);
    std::vector<std::uint8_t> banded(output.size(), 0x78);
    scaler.scale(indices.data(), 320, banded.data(), c.outputWidth, 0, 120);
    scaler.scale(indices.data(), 320, banded.data(), c.outputWidth, 120, 80);
    int wrong = 0;
    for (std::size_t i = 0; i < output.size(); ++i) {
      if (output[i] != static_cast<std::uint8_t>(expected.pixels[i]) && ++wrong <= 5)
        ADD_FAILURE() << "at " << i % static_cast<std::size_t>(c.outputWidth) << ','
                      << i / static_cast<std::size_t>(c.outputWidth);
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(banded, output);
  }
  const Scaler sharp(ScaleMode::sharp, 320, 200, 1280, 960);
  std::vector<std::uint8_t> source(320 * 200);
  std::vector<std::uint8_t> output(1280 * 960);
  EXPECT_THROW(sharp.scale(source.data(), 320, output.data(), 1280), std::logic_error);
}

}  // namespace
}  // namespace vexor
