#pragma once

#include <algorithm>
#include <cmath>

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
// The CIE94 difference (graphic arts weights) of colours from `reference`: it weighs chroma and
// hue differences down where colours are vivid, as the eye does, at little more cost. The terms of
// the reference are worked out once, for a choice that weighs many colours against one.
class Cie94From {
 public:
  explicit Cie94From(const Lab& reference)
      : reference_(reference), chroma_(std::sqrt(reference.a * reference.a + reference.b * reference.b)) {
    const float sc = 1 + 0.045f * chroma_;
    const float sh = 1 + 0.015f * chroma_;
    sc2_ = sc * sc;
    sh2_ = sh * sh;
  }
  float operator()(const Lab& other) const {
    const float l = reference_.lightness - other.lightness;
    const float a = reference_.a - other.a;
    const float b = reference_.b - other.b;
    const float c = chroma_ - std::sqrt(other.a * other.a + other.b * other.b);
    const float h2 = std::max(0.0f, a * a + b * b - c * c);
    return std::sqrt(l * l + c * c / sc2_ + h2 / sh2_);
  }

 private:
  Lab reference_;
  float chroma_;
  float sc2_ = 1;
  float sh2_ = 1;
};

// The CIE94 difference of `other` from `reference`, as Cie94From weighs it.
inline float deltaE94(const Lab& reference, const Lab& other) {
  return Cie94From(reference)(other);
}
// The CIEDE2000 difference, the established measure of how far apart two colours look.
double deltaE2000(const Lab& first, const Lab& second);

}  // namespace vexor
