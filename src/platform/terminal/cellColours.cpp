#include "platform/terminal/cellColours.hpp"

#include <cstdlib>
#include <limits>

#include "frame/palette.hpp"

namespace vexor {
namespace {

constexpr std::array<std::uint8_t, 6> cubeLevels = {0, 95, 135, 175, 215, 255};
// The text screen's colour order puts blue first; ANSI puts red first.
constexpr std::array<int, 8> ansiOfText = {0, 4, 2, 6, 1, 5, 3, 7};

int squaredDistance(Rgb8 a, Rgb8 b) {
  const int red = a.red - b.red;
  const int green = a.green - b.green;
  const int blue = a.blue - b.blue;
  return red * red + green * green + blue * blue;
}

int nearestCubeLevel(std::uint8_t component) {
  int best = 0;
  for (int level = 1; level < 6; ++level) {
    if (std::abs(cubeLevels[level] - component) < std::abs(cubeLevels[best] - component)) best = level;
  }
  return best;
}

std::array<Rgb8, 16> ansiColours() {
  std::array<Rgb8, 16> colours{};
  for (int text = 0; text < 16; ++text) {
    const Rgb6& colour = textColour(text);
    const int ansi = ansiOfText[text & 7] | (text & 8);
    colours[static_cast<std::size_t>(ansi)] = to8Bit(colour);
  }
  return colours;
}

int nearestAnsi(Rgb8 colour, int count) {
  static const std::array<Rgb8, 16> colours = ansiColours();
  int best = 0;
  int bestDistance = std::numeric_limits<int>::max();
  for (int index = 0; index < count; ++index) {
    const int distance = squaredDistance(colour, colours[static_cast<std::size_t>(index)]);
    if (distance < bestDistance) {
      best = index;
      bestDistance = distance;
    }
  }
  return best;
}

TerminalCell normalised(TerminalCell cell) {
  const bool half = cell.glyph == blockGlyph::upperHalf || cell.glyph == blockGlyph::lowerHalf;
  if (half && cell.foreground == cell.background) cell.glyph = blockGlyph::blank;
  // A blank's foreground is not shown; it is left at 0, so that equal pictures give equal cells.
  if (cell.glyph == blockGlyph::blank) cell.foreground = 0;
  return cell;
}

// The 16-colour form: three ways to show the pair with a dark background, the cheapest in error
// wins; a full block in a dark colour is the same as a blank on that background, and one in a
// bright colour has the nearest dark one behind it.
TerminalCell ansiCell(const PixelPair& pair) {
  const int upper = nearestAnsi16(pair.upper);
  const int lower = nearestAnsi16(pair.lower);
  const int upperDark = nearestAnsi8(pair.upper);
  const int lowerDark = nearestAnsi8(pair.lower);
  auto error = [](Rgb8 colour, int ansi) { return squaredDistance(colour, ansiColour(ansi)); };
  const TerminalCell upperInFront{blockGlyph::upperHalf, static_cast<std::uint32_t>(upper),
                                  static_cast<std::uint32_t>(lowerDark)};
  const TerminalCell lowerInFront{blockGlyph::lowerHalf, static_cast<std::uint32_t>(lower),
                                  static_cast<std::uint32_t>(upperDark)};
  const int upperError = error(pair.upper, upper) + error(pair.lower, lowerDark);
  const int lowerError = error(pair.lower, lower) + error(pair.upper, upperDark);
  TerminalCell best = upperError <= lowerError ? upperInFront : lowerInFront;
  int bestError = std::min(upperError, lowerError);
  for (const int both : {upper, lower}) {
    const int bothError = error(pair.upper, both) + error(pair.lower, both);
    if (bothError < bestError) {
      bestError = bothError;
      best = both < 8 ? TerminalCell{blockGlyph::blank, 0, static_cast<std::uint32_t>(both)}
                      : TerminalCell{blockGlyph::fullBlock, static_cast<std::uint32_t>(both),
                                     static_cast<std::uint32_t>(nearestAnsi8(ansiColour(both)))};
    }
  }
  return normalised(best);
}

std::uint32_t rgbValue(Rgb8 colour) {
  return static_cast<std::uint32_t>(colour.red) << 16 | static_cast<std::uint32_t>(colour.green) << 8 |
         colour.blue;
}

}  // namespace

Rgb8 xterm256Colour(int index) {
  // The first sixteen entries of the 256-colour palette are the ANSI colours.
  if (index < 16) {
    return ansiColour(index);
  }
  if (index >= 232) {
    const auto grey = static_cast<std::uint8_t>(8 + (index - 232) * 10);
    return {grey, grey, grey};
  }
  const int cube = index - 16;
  return {cubeLevels[static_cast<std::size_t>(cube / 36)], cubeLevels[static_cast<std::size_t>(cube / 6 % 6)],
          cubeLevels[static_cast<std::size_t>(cube % 6)]};
}

Rgb8 ansiColour(int index) {
  static const std::array<Rgb8, 16> colours = ansiColours();
  return colours[static_cast<std::size_t>(index & 15)];
}

int nearestXterm256(Rgb8 colour) {
  const int cube = 16 + 36 * nearestCubeLevel(colour.red) + 6 * nearestCubeLevel(colour.green) +
                   nearestCubeLevel(colour.blue);
  const int mean = (colour.red + colour.green + colour.blue) / 3;
  const int step = mean < 8 ? 0 : (mean - 8 + 5) / 10;
  const int grey = 232 + (step > 23 ? 23 : step);
  return squaredDistance(colour, xterm256Colour(grey)) < squaredDistance(colour, xterm256Colour(cube)) ? grey
                                                                                                       : cube;
}

int nearestAnsi16(Rgb8 colour) {
  return nearestAnsi(colour, 16);
}

int nearestAnsi8(Rgb8 colour) {
  return nearestAnsi(colour, 8);
}

TerminalCell terminalCell(const PixelPair& pair, CellColours form) {
  switch (form) {
    case CellColours::truecolor:
      return normalised({blockGlyph::upperHalf, rgbValue(pair.upper), rgbValue(pair.lower)});
    case CellColours::xterm256:
      return normalised({blockGlyph::upperHalf, static_cast<std::uint32_t>(nearestXterm256(pair.upper)),
                         static_cast<std::uint32_t>(nearestXterm256(pair.lower))});
    case CellColours::ansi16:
      return ansiCell(pair);
  }
  return {};
}

TerminalCell textCell(std::uint8_t code, Rgb8 foreground, Rgb8 background, CellColours form) {
  std::uint32_t front = 0;
  std::uint32_t back = 0;
  switch (form) {
    case CellColours::truecolor:
      front = rgbValue(foreground);
      back = rgbValue(background);
      break;
    case CellColours::xterm256:
      front = static_cast<std::uint32_t>(nearestXterm256(foreground));
      back = static_cast<std::uint32_t>(nearestXterm256(background));
      break;
    case CellColours::ansi16:
      front = static_cast<std::uint32_t>(nearestAnsi16(foreground));
      back = static_cast<std::uint32_t>(nearestAnsi8(background));
      break;
  }
  return normalised({code, front, back});
}

Rgb8 shownColour(std::uint32_t value, CellColours form) {
  switch (form) {
    case CellColours::truecolor:
      return {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
              static_cast<std::uint8_t>(value)};
    case CellColours::xterm256:
      return xterm256Colour(static_cast<int>(value));
    case CellColours::ansi16:
      return ansiColour(static_cast<int>(value));
  }
  return {};
}

}  // namespace vexor
