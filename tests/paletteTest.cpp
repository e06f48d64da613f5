/*
 * Pins the default palette by three routes: hand-written entries spot-check each region, a sweep
 * over the whole table bounds the components, and the 6-bit to 8-bit conversion is checked by
 * itself. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "frame/palette.hpp"

namespace vexor {
namespace {

struct Entry {
  // Used directly as a palette subscript after a cast to an unsigned type, so it must stay within
  // 0 to 255.
  int index;
  Rgb6 colour;
};

// A few entries from each region of the palette the 320 x 200 mode starts with.
TEST(DefaultPalette, HoldsTheStandardEntriesOfEachRegion) {
  const Entry entries[] = {
      // the 16 standard colours
      {0, {0, 0, 0}},
      {1, {0, 0, 42}},
      {4, {42, 0, 0}},
      {6, {42, 21, 0}},
      {7, {42, 42, 42}},
      {8, {21, 21, 21}},
      {14, {63, 63, 21}},
      {15, {63, 63, 63}},
      // the grey ramp
      {16, {0, 0, 0}},
      {17, {5, 5, 5}},
      {23, {24, 24, 24}},
      {31, {63, 63, 63}},
      // high intensity: full, moderate and low saturation
      {32, {0, 0, 63}},
      {36, {63, 0, 63}},
      {40, {63, 0, 0}},
      {44, {63, 63, 0}},
      {48, {0, 63, 0}},
      {52, {0, 63, 63}},
      {55, {0, 16, 63}},
      {56, {31, 31, 63}},
      {80, {45, 45, 63}},
      {103, {45, 49, 63}},
      // medium intensity
      {104, {0, 0, 28}},
      {112, {28, 0, 0}},
      {128, {14, 14, 28}},
      {152, {20, 20, 28}},
      // low intensity
      {176, {0, 0, 16}},
      {200, {8, 8, 16}},
      {201, {10, 8, 16}},
      {224, {11, 11, 16}},
      {247, {11, 12, 16}},
      // black
      {248, {0, 0, 0}},
      {255, {0, 0, 0}},
  };
  for (const Entry& entry : entries) {
    const Rgb6& actual = defaultPalette()[static_cast<std::size_t>(entry.index)];
    // EXPECT lets the loop go on, so one run reports every wrong entry; the int conversions make
    // the components print as numbers, not characters.
    EXPECT_EQ(actual, entry.colour) << "entry " << entry.index << " is (" << int{actual.red} << ", "
                                    << int{actual.green} << ", " << int{actual.blue} << ")";
  }
}

TEST(DefaultPalette, UsesSixBitComponentsAndEndsInBlack) {
  for (const Rgb6& colour : defaultPalette()) {
    EXPECT_LE(colour.red, 63);
    EXPECT_LE(colour.green, 63);
    EXPECT_LE(colour.blue, 63);
  }
  // The table above samples only 248 and 255 of this black tail; this loop covers all eight
  // entries.
  for (std::size_t i = 248; i < 256; ++i)
    EXPECT_EQ(defaultPalette()[i], Rgb6{});
}

// The scale is value * 255 / 63, so multiples of 21 come out exact (42 gives 170), while 40 would
// give 161 if the fraction were cut off.
TEST(DefaultPalette, ConvertsComponentsToEightBitsByRounding) {
  EXPECT_EQ(to8Bit(0), 0);
  EXPECT_EQ(to8Bit(63), 255);
  EXPECT_EQ(to8Bit(42), 170);
  EXPECT_EQ(to8Bit(21), 85);
  EXPECT_EQ(to8Bit(30), 121);  // 121.43
  EXPECT_EQ(to8Bit(40), 162);  // 161.90
}

}  // namespace
}  // namespace vexor
