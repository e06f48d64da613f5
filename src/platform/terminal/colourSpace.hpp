#pragma once

#include "picture/indexedImage.hpp"

namespace vexor {

// A colour in linear light (sRGB primaries, 0-1), where mixing two colours is their average.
struct LinearRgb {
  float red = 0;
  float green = 0;
  float blue = 0;
};

// A colour in CIELAB (D65), where distance follows what a person sees.
struct Lab {
  float lightness = 0;
  float a = 0;
  float b = 0;
};

LinearRgb linearOf(Rgb8 colour);
Lab labOf(LinearRgb colour);
inline Lab labOf(Rgb8 colour) {
  return labOf(linearOf(colour));
}

// What the eye takes two colours seen side by side for: their average in linear light.
inline LinearRgb mixed(LinearRgb first, LinearRgb second) {
  return {(first.red + second.red) / 2, (first.green + second.green) / 2, (first.blue + second.blue) / 2};
}

// The plain CIELAB distance (CIE76), cheap enough to choose colours by.
float deltaE76(const Lab& first, const Lab& second);
// The CIE94 difference (graphic arts weights), the first from `reference`: it weighs chroma and
// hue differences down where colours are vivid, as the eye does, at little more cost.
float deltaE94(const Lab& reference, const Lab& other);
// The CIEDE2000 difference, the established measure of how far apart two colours look.
double deltaE2000(const Lab& first, const Lab& second);

}  // namespace vexor
