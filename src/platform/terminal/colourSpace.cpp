#include "platform/terminal/colourSpace.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace vexor {
namespace {

constexpr double pi = 3.14159265358979323846;

std::array<float, 256> linearLevels() {
  std::array<float, 256> levels{};
  for (int level = 0; level < 256; ++level) {
    const double c = level / 255.0;
    levels[static_cast<std::size_t>(level)] =
        static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
  }
  return levels;
}

// The cube root of a positive t: a first guess from the float's bits (its exponent divided by
// three), made exact to a float's precision by two Halley steps. The library's cbrtf takes
// several times as long, and each colour weighed takes three.
float cubeRoot(float t) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &t, sizeof bits);
  bits = bits / 3 + 709921077u;
  float root = 0;
  std::memcpy(&root, &bits, sizeof root);
  for (int step = 0; step < 2; ++step) {
    const float cube = root * root * root;
    root *= (cube + 2 * t) / (2 * cube + t);
  }
  return root;
}

float labCurve(float t) {
  constexpr float epsilon = 216.0f / 24389.0f;
  constexpr float kappa = 24389.0f / 27.0f;
  return t > epsilon ? cubeRoot(t) : (kappa * t + 16) / 116;
}

}  // namespace

LinearRgb linearOf(Rgb8 colour) {
  static const std::array<float, 256> levels = linearLevels();
  return {levels[colour.red], levels[colour.green], levels[colour.blue]};
}

Lab labOf(LinearRgb c) {
  // sRGB to XYZ, relative to the D65 white.
  const float x = (0.4124564f * c.red + 0.3575761f * c.green + 0.1804375f * c.blue) / 0.95047f;
  const float y = 0.2126729f * c.red + 0.7151522f * c.green + 0.0721750f * c.blue;
  const float z = (0.0193339f * c.red + 0.1191920f * c.green + 0.9503041f * c.blue) / 1.08883f;
  const float fx = labCurve(x);
  const float fy = labCurve(y);
  const float fz = labCurve(z);
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

float deltaE76(const Lab& first, const Lab& second) {
  const float l = first.lightness - second.lightness;
  const float a = first.a - second.a;
  const float b = first.b - second.b;
  return std::sqrt(l * l + a * a + b * b);
}

// Sharma, Wu and Dalal's formulation, with kL = kC = kH = 1, in single precision and with the
// four cosines of the hue term made from one sine and cosine.
double deltaE2000(const Lab& first, const Lab& second) {
  constexpr float degree = static_cast<float>(pi / 180);
  constexpr float pow25to7 = 6103515625.0f;
  auto seventh = [](float x) {
    const float x2 = x * x;
    return x2 * x2 * x2 * x;
  };
  const float c1 = std::sqrt(first.a * first.a + first.b * first.b);
  const float c2 = std::sqrt(second.a * second.a + second.b * second.b);
  const float meanC7 = seventh((c1 + c2) / 2);
  const float g = 0.5f * (1 - std::sqrt(meanC7 / (meanC7 + pow25to7)));
  const float a1 = (1 + g) * first.a;
  const float a2 = (1 + g) * second.a;
  const float c1p = std::sqrt(a1 * a1 + first.b * first.b);
  const float c2p = std::sqrt(a2 * a2 + second.b * second.b);
  auto hue = [degree](float b, float a) {
    if (a == 0 && b == 0) return 0.0f;
    const float h = std::atan2(b, a) / degree;
    return h < 0 ? h + 360 : h;
  };
  const float h1 = hue(first.b, a1);
  const float h2 = hue(second.b, a2);
  const bool chromatic = c1p * c2p != 0;
  float deltaHue = 0;
  if (chromatic) {
    deltaHue = h2 - h1;
    if (deltaHue > 180) deltaHue -= 360;
    if (deltaHue < -180) deltaHue += 360;
  }
  const float deltaL = second.lightness - first.lightness;
  const float deltaC = c2p - c1p;
  const float deltaH = 2 * std::sqrt(c1p * c2p) * std::sin(deltaHue * degree / 2);
  const float meanL = (first.lightness + second.lightness) / 2;
  const float meanCp = (c1p + c2p) / 2;
  float meanH = h1 + h2;
  if (chromatic) {
    if (std::abs(h1 - h2) <= 180) {
      meanH /= 2;
    } else {
      meanH = meanH < 360 ? (meanH + 360) / 2 : (meanH - 360) / 2;
    }
  }
  // cos and sin of H, 2H, 3H and 4H, then the shifted angles by the sum formulas.
  const float cos1 = std::cos(meanH * degree);
  const float sin1 = std::sin(meanH * degree);
  const float cos2 = cos1 * cos1 - sin1 * sin1;
  const float sin2 = 2 * sin1 * cos1;
  const float cos3 = cos2 * cos1 - sin2 * sin1;
  const float sin3 = sin2 * cos1 + cos2 * sin1;
  const float cos4 = cos2 * cos2 - sin2 * sin2;
  const float sin4 = 2 * sin2 * cos2;
  const float cos30 = 0.8660254f, sin30 = 0.5f;
  const float cos6 = 0.9945219f, sin6 = 0.1045285f;
  const float cos63 = 0.4539905f, sin63 = 0.8910065f;
  const float t = 1 - 0.17f * (cos1 * cos30 + sin1 * sin30) + 0.24f * cos2 +
                  0.32f * (cos3 * cos6 - sin3 * sin6) - 0.20f * (cos4 * cos63 + sin4 * sin63);
  const float hueOffset = (meanH - 275) / 25;
  const float deltaTheta = 30 * std::exp(-hueOffset * hueOffset);
  const float meanCp7 = seventh(meanCp);
  const float rc = 2 * std::sqrt(meanCp7 / (meanCp7 + pow25to7));
  const float meanL50 = (meanL - 50) * (meanL - 50);
  const float sl = 1 + 0.015f * meanL50 / std::sqrt(20 + meanL50);
  const float sc = 1 + 0.045f * meanCp;
  const float sh = 1 + 0.015f * meanCp * t;
  const float rt = -std::sin(2 * deltaTheta * degree) * rc;
  const float l = deltaL / sl;
  const float c = deltaC / sc;
  const float h = deltaH / sh;
  return std::sqrt(std::max(0.0f, l * l + c * c + h * h + rt * c * h));
}

}  // namespace vexor
