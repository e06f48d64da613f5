#include "platform/terminal/cellColours.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <span>
#include <vector>

#include "frame/palette.hpp"
#include "platform/terminal/colourSpace.hpp"

namespace vexor {
namespace {

constexpr std::array<std::uint8_t, 6> cubeLevels = {0, 95, 135, 175, 215, 255};
// The text screen's colour order puts blue first; ANSI puts red first.
constexpr std::array<int, 8> ansiOfText = {0, 4, 2, 6, 1, 5, 3, 7};
// How much the two halves' own errors count beside the error of the cell as a whole, which the
// eye sees from a distance: as much, so that edges stay where they are while a colour the
// palette lacks can still be made of two that it has.
constexpr float halfWeight = 1.0f;
// The ways to show a cell that the cheap distance puts first, weighed again by CIEDE2000: the
// 16 colours' cheap choice is further off, so they keep more.
constexpr std::size_t xtermFinalists = 3;
constexpr std::size_t ansiFinalists = 8;
// The colours nearest each half and nearest the cell's mix, tried in pairs in 256 colours.
constexpr std::size_t nearestPerHalf = 3;
constexpr std::size_t nearestToMix = 4;
// The candidates the cheap distance keeps for CIEDE2000 to choose from.
constexpr std::size_t shortlist = 8;
// How much further a cell the terminal shows may look from its pair than the best cell does, as
// the choice weighs them (the whole's CIEDE2000 difference plus the halves' mean), before it is
// written anew: a moving picture then does not flip its cells between choices that look alike,
// each flip costing bytes. The 16 colours lie further apart, and so do the choices between them;
// 12 still puts the violet playfield's black over blue before a plain grey (16 further off).
constexpr float xtermTolerance = 6;
constexpr float ansiTolerance = 12;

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

// One way to show a cell: the cell, the palette colours its halves show and how they mix.
struct CellOption {
  TerminalCell cell;
  std::uint8_t shownUpper = 0;
  std::uint8_t shownLower = 0;
  Lab shownWhole;
};

// The 16-colour form's ways to show a cell: an upper and a lower half block in each of the 16
// colours on each of the 8 backgrounds (one of them where the two are alike), and a full block in
// each bright colour.
constexpr std::size_t ansiOptionCount = 16 * 8 * 2 - 8 + 8;

// Every colour of the 256-colour palette (its first 16 the ANSI colours) in linear light and in
// CIELAB, the ANSI colours mixed two by two, and the 16-colour form's ways to show a cell.
struct PaletteColours {
  std::array<LinearRgb, 256> linear{};
  std::array<Lab, 256> lab{};
  std::array<std::array<Lab, 16>, 16> ansiMixed{};
  // For each ANSI colour, the dark one (0-7) nearest it: what a full block in a bright colour has
  // behind it.
  std::array<std::uint32_t, 16> darkBehind{};
  std::array<CellOption, ansiOptionCount> ansiOptions{};
  // The options' upper and lower colours alone, which the cheap ranking reads for every option.
  std::array<std::array<std::uint8_t, 2>, ansiOptionCount> ansiHalves{};
};

// Two palette colours mixed, in CIELAB. A colour mixed with itself is the colour itself, bit for
// bit, so that the error of a blank or a full block is the error of its colour.
Lab mixedLab(const PaletteColours& colours, std::size_t upper, std::size_t lower) {
  return upper == lower ? colours.lab[upper] : labOf(mixed(colours.linear[upper], colours.linear[lower]));
}

// The 16-colour form's options, in the order the choice weighs them (which decides between
// options that weigh the same).
void addAnsiOptions(PaletteColours& colours) {
  std::size_t count = 0;
  auto add = [&](const TerminalCell& cell, std::size_t upper, std::size_t lower) {
    colours.ansiOptions[count] = {cell, static_cast<std::uint8_t>(upper), static_cast<std::uint8_t>(lower),
                                  colours.ansiMixed[upper][lower]};
    colours.ansiHalves[count] = {static_cast<std::uint8_t>(upper), static_cast<std::uint8_t>(lower)};
    ++count;
  };
  for (std::size_t front = 0; front < 16; ++front) {
    const auto f = static_cast<std::uint32_t>(front);
    for (std::size_t back = 0; back < 8; ++back) {
      const auto b = static_cast<std::uint32_t>(back);
      add({blockGlyph::upperHalf, f, b}, front, back);
      if (front != back) add({blockGlyph::lowerHalf, f, b}, back, front);
    }
    if (front >= 8) add({blockGlyph::fullBlock, f, colours.darkBehind[front]}, front, front);
  }
}

PaletteColours paletteColours() {
  PaletteColours colours;
  for (int index = 0; index < 256; ++index) {
    colours.linear[static_cast<std::size_t>(index)] = linearOf(xterm256Colour(index));
    colours.lab[static_cast<std::size_t>(index)] = labOf(colours.linear[static_cast<std::size_t>(index)]);
  }
  // Mixing is a sum, the same either way round: the table is the same either way round too.
  for (std::size_t first = 0; first < 16; ++first) {
    for (std::size_t second = first; second < 16; ++second) {
      colours.ansiMixed[first][second] = mixedLab(colours, first, second);
      colours.ansiMixed[second][first] = colours.ansiMixed[first][second];
    }
  }
  // As nearestAnsi() chooses, which cannot be called while the palette is being made.
  for (std::size_t front = 0; front < 16; ++front) {
    float bestError = static_cast<float>(deltaE2000(colours.lab[front], colours.lab[0]));
    for (std::size_t back = 1; back < 8; ++back) {
      const auto error = static_cast<float>(deltaE2000(colours.lab[front], colours.lab[back]));
      if (error < bestError) {
        bestError = error;
        colours.darkBehind[front] = static_cast<std::uint32_t>(back);
      }
    }
  }
  addAnsiOptions(colours);
  return colours;
}

const PaletteColours& palette() {
  static const PaletteColours colours = paletteColours();
  return colours;
}

// How far a palette colour looks from `colour`, where it decides: CIEDE2000 (Cie94From sorts out
// the candidates).
float errorOf(const Lab& colour, int index) {
  return static_cast<float>(deltaE2000(colour, palette().lab[static_cast<std::size_t>(index)]));
}

int nearestAnsi(const Lab& colour, int count) {
  int best = 0;
  float bestError = errorOf(colour, 0);
  for (int index = 1; index < count; ++index) {
    const float error = errorOf(colour, index);
    if (error < bestError) {
      best = index;
      bestError = error;
    }
  }
  return best;
}

// A few palette indices, kept where they are made: the 256-colour choice makes several lists of
// them for every pair.
struct IndexList {
  std::array<int, 30> indices{};
  std::size_t count = 0;
  void add(int index) { indices[count++] = index; }
  const int* begin() const { return indices.data(); }
  const int* end() const { return indices.data() + count; }
};

// The cube colours within a level of the nearest one in every component and the greys within a
// step of the nearest grey (at most 27 and 3): the perceptually nearest colour is always among
// them.
IndexList xtermNeighbours(Rgb8 colour) {
  IndexList candidates;
  const int red = nearestCubeLevel(colour.red);
  const int green = nearestCubeLevel(colour.green);
  const int blue = nearestCubeLevel(colour.blue);
  for (int r = std::max(0, red - 1); r <= std::min(5, red + 1); ++r) {
    for (int g = std::max(0, green - 1); g <= std::min(5, green + 1); ++g) {
      for (int b = std::max(0, blue - 1); b <= std::min(5, blue + 1); ++b)
        candidates.add(16 + 36 * r + 6 * g + b);
    }
  }
  const int mean = (colour.red + colour.green + colour.blue) / 3;
  const int step = std::clamp((mean - 8 + 5) / 10, 0, 23);
  for (int grey = std::max(0, step - 1); grey <= std::min(23, step + 1); ++grey)
    candidates.add(232 + grey);
  return candidates;
}

// The few of `candidates` nearest `colour`, nearest first: sorted out cheaply, then decided by
// CIEDE2000 (ties by index, so that the first few of more are the same as fewer).
IndexList nearestFew(const IndexList& candidates, const Lab& colour, std::size_t count) {
  const Cie94From cheap(colour);
  std::array<std::pair<float, int>, 30> ranked;
  std::size_t ranks = 0;
  for (const int index : candidates)
    ranked[ranks++] = {cheap(palette().lab[static_cast<std::size_t>(index)]), index};
  auto keep = [&ranked, &ranks](std::size_t kept) {
    const auto from = static_cast<std::ptrdiff_t>(ranks);
    ranks = std::min(kept, ranks);
    std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(ranks),
                      ranked.begin() + from);
  };
  keep(shortlist);
  for (std::size_t rank = 0; rank < ranks; ++rank)
    ranked[rank].first = errorOf(colour, ranked[rank].second);
  keep(count);
  IndexList nearest;
  for (std::size_t rank = 0; rank < ranks; ++rank)
    nearest.add(ranked[rank].second);
  return nearest;
}

TerminalCell normalised(TerminalCell cell) {
  const bool half = cell.glyph == blockGlyph::upperHalf || cell.glyph == blockGlyph::lowerHalf;
  if (half && cell.foreground == cell.background) cell.glyph = blockGlyph::blank;
  // A blank's foreground is not shown; it is left at 0, so that equal pictures give equal cells.
  if (cell.glyph == blockGlyph::blank) cell.foreground = 0;
  return cell;
}

// What a pair of pixels asks for: each half, and the cell as a whole as the eye mixes it. A pair
// of one colour asks the same, bit for bit, of its halves and of the whole.
struct CellTarget {
  Lab upper;
  Lab lower;
  Lab whole;
  bool oneColour = false;
  explicit CellTarget(const PixelPair& pair) : upper(labOf(pair.upper)), oneColour(pair.upper == pair.lower) {
    // A colour mixed with itself is itself, bit for bit.
    lower = oneColour ? upper : labOf(pair.lower);
    whole = oneColour ? upper : labOf(mixed(linearOf(pair.upper), linearOf(pair.lower)));
  }
};

// An option as the cheap distance ranks it: its error and its place among the options.
struct RankedOption {
  float cheapError = 0;
  std::uint16_t option = 0;
};

// Which colour a cell shows, as a key: a palette index, or two mixed (the same either way round).
std::uint32_t shownKey(std::uint8_t upper, std::uint8_t lower) {
  if (upper == lower) return upper;
  return 0x10000u | static_cast<std::uint32_t>(std::min(upper, lower)) << 8 | std::max(upper, lower);
}

// The CIEDE2000 differences of shown colours from a colour a pair asks for, each worked out once a
// choice: the finalists often show the same colours (a half block and its mirror, one background).
class Differences {
 public:
  // Room for the three colours each finalist shows.
  static constexpr std::size_t capacity = 3 * ansiFinalists;
  explicit Differences(const Lab& asked) : asked_(asked) {}
  double of(std::uint32_t key, const Lab& shown) {
    for (std::size_t i = 0; i < count_; ++i) {
      if (keys_[i] == key) return values_[i];
    }
    const double difference = deltaE2000(shown, asked_);
    keys_[count_] = key;
    values_[count_] = difference;
    ++count_;
    return difference;
  }

 private:
  const Lab& asked_;
  std::array<std::uint32_t, capacity> keys_{};
  std::array<double, capacity> values_{};
  std::size_t count_ = 0;
};
static_assert(xtermFinalists <= ansiFinalists);

// The options the cheap distance puts first, weighed again by CIEDE2000; the best of them, with its
// error.
ChosenCell bestOption(const CellOption* options, std::span<RankedOption> ranked, const CellTarget& target,
                      std::size_t finalists) {
  const auto kept = static_cast<std::ptrdiff_t>(std::min(finalists, ranked.size()));
  std::partial_sort(ranked.begin(), ranked.begin() + kept, ranked.end(),
                    [](const RankedOption& a, const RankedOption& b) { return a.cheapError < b.cheapError; });
  const PaletteColours& colours = palette();
  Differences upperDifferences(target.upper);
  Differences lowerDifferences(target.lower);
  Differences wholeDifferences(target.whole);
  Differences& lowers = target.oneColour ? upperDifferences : lowerDifferences;
  Differences& wholes = target.oneColour ? upperDifferences : wholeDifferences;
  const CellOption* best = &options[ranked.front().option];
  double bestError = std::numeric_limits<double>::max();
  for (auto entry = ranked.begin(); entry != ranked.begin() + kept; ++entry) {
    const CellOption& option = options[entry->option];
    // Each term is at least 0 and rounding keeps the order of sums, so a part of the error that
    // is not below the best already rules the option out, bit for bit as the whole error would.
    const double whole = wholes.of(shownKey(option.shownUpper, option.shownLower), option.shownWhole);
    if (whole >= bestError) continue;
    const double upper = upperDifferences.of(option.shownUpper, colours.lab[option.shownUpper]);
    if (whole + halfWeight * upper / 2 >= bestError) continue;
    const double error =
        whole + halfWeight * (upper + lowers.of(option.shownLower, colours.lab[option.shownLower])) / 2;
    if (error < bestError) {
      bestError = error;
      best = &option;
    }
  }
  return {normalised(best->cell), static_cast<float>(bestError)};
}

// The 256-colour form: pairs of the colours nearest each half and nearest the cell's mix, so that
// a colour the palette lacks (the playfield's dark violet) can be shown by two it has.
ChosenCell xtermCell(const PixelPair& pair, const CellTarget& target) {
  const PaletteColours& colours = palette();
  const Rgb8 middle{static_cast<std::uint8_t>((pair.upper.red + pair.lower.red + 1) / 2),
                    static_cast<std::uint8_t>((pair.upper.green + pair.lower.green + 1) / 2),
                    static_cast<std::uint8_t>((pair.upper.blue + pair.lower.blue + 1) / 2)};
  const IndexList nearMix = nearestFew(xtermNeighbours(middle), target.whole, nearestToMix);
  IndexList uppers;
  IndexList lowers;
  if (target.oneColour) {
    // The middle is the colour itself, asked for by the whole and each half alike: their nearest
    // few are the first of the mix's.
    for (std::size_t rank = 0; rank < std::min(nearestPerHalf, nearMix.count); ++rank)
      uppers.add(nearMix.indices[rank]);
    lowers = uppers;
  } else {
    uppers = nearestFew(xtermNeighbours(pair.upper), target.upper, nearestPerHalf);
    lowers = nearestFew(xtermNeighbours(pair.lower), target.lower, nearestPerHalf);
  }
  for (const int index : nearMix) {
    uppers.add(index);
    lowers.add(index);
  }
  const Cie94From fromUpper(target.upper);
  const Cie94From fromLower(target.lower);
  const Cie94From fromWhole(target.whole);
  std::array<float, nearestPerHalf + nearestToMix> lowerErrors{};
  for (std::size_t j = 0; j < lowers.count; ++j)
    lowerErrors[j] = fromLower(colours.lab[static_cast<std::size_t>(lowers.indices[j])]);
  constexpr std::size_t most = (nearestPerHalf + nearestToMix) * (nearestPerHalf + nearestToMix);
  std::array<CellOption, most> options;
  std::array<RankedOption, most> ranked;
  std::size_t count = 0;
  for (const int upper : uppers) {
    const float upperError = fromUpper(colours.lab[static_cast<std::size_t>(upper)]);
    for (std::size_t j = 0; j < lowers.count; ++j) {
      const auto u = static_cast<std::uint8_t>(upper);
      const auto l = static_cast<std::uint8_t>(lowers.indices[j]);
      options[count] = {{blockGlyph::upperHalf, u, l}, u, l, mixedLab(colours, u, l)};
      ranked[count] = {fromWhole(options[count].shownWhole) + halfWeight * (upperError + lowerErrors[j]) / 2,
                       static_cast<std::uint16_t>(count)};
      ++count;
    }
  }
  return bestOption(options.data(), std::span(ranked.data(), count), target, xtermFinalists);
}

// The 16-colour form, as a classic bulletin-board terminal takes it: bright colours only in the
// foreground. Every way to show the pair is weighed: an upper or a lower half block in any of the
// 16 colours on any of the 8 backgrounds, or a full block in a bright colour, which has the
// nearest dark one behind it.
ChosenCell ansiCell(const CellTarget& target) {
  const PaletteColours& colours = palette();
  const Cie94From fromUpper(target.upper);
  const Cie94From fromLower(target.lower);
  const Cie94From fromWhole(target.whole);
  std::array<float, 16> upperErrors{};
  std::array<float, 16> lowerErrors{};
  for (std::size_t index = 0; index < 16; ++index)
    upperErrors[index] = fromUpper(colours.lab[index]);
  for (std::size_t index = 0; index < 16; ++index)
    lowerErrors[index] = target.oneColour ? upperErrors[index] : fromLower(colours.lab[index]);
  // The whole's error for each two colours the options show: an upper and a lower half block in
  // the same two colours, and two dark colours either way round, mix alike.
  std::array<std::array<float, 16>, 16> wholeErrors{};
  for (std::size_t first = 0; first < 16; ++first) {
    for (std::size_t second = 0; second <= std::min<std::size_t>(first, 7); ++second) {
      wholeErrors[first][second] = fromWhole(colours.ansiMixed[first][second]);
      wholeErrors[second][first] = wholeErrors[first][second];
    }
    if (first >= 8) wholeErrors[first][first] = fromWhole(colours.ansiMixed[first][first]);
  }
  std::array<RankedOption, ansiOptionCount> ranked;
  for (std::size_t option = 0; option < ansiOptionCount; ++option) {
    const auto [upper, lower] = colours.ansiHalves[option];
    ranked[option] = {wholeErrors[upper][lower] + halfWeight * (upperErrors[upper] + lowerErrors[lower]) / 2,
                      static_cast<std::uint16_t>(option)};
  }
  return bestOption(colours.ansiOptions.data(), ranked, target, ansiFinalists);
}

// The palette colours a block cell of the 256- or 16-colour form shows in its upper and lower half.
void shownHalves(const TerminalCell& cell, int& upper, int& lower) {
  const auto front = static_cast<int>(cell.foreground);
  const auto back = static_cast<int>(cell.background);
  upper = cell.glyph == blockGlyph::blank || cell.glyph == blockGlyph::lowerHalf ? back : front;
  lower = cell.glyph == blockGlyph::blank || cell.glyph == blockGlyph::upperHalf ? back : front;
}

// How far a block cell looks from what a pair asks for, as the choice weighs it: CIEDE2000, the
// whole and the halves. Where a part of the error is already beyond `limit`, that part, which is
// beyond it too: each term is at least 0 and rounding keeps the order of sums, so an error within
// the limit is never cut short.
float errorOf(const TerminalCell& cell, const CellTarget& target, CellColours form,
              float limit = std::numeric_limits<float>::infinity()) {
  int upper = 0;
  int lower = 0;
  shownHalves(cell, upper, lower);
  const auto u = static_cast<std::size_t>(upper);
  const auto l = static_cast<std::size_t>(lower);
  const PaletteColours& colours = palette();
  const Lab shownWhole = form == CellColours::ansi16 ? colours.ansiMixed[u][l] : mixedLab(colours, u, l);
  const double whole = deltaE2000(shownWhole, target.whole);
  if (static_cast<float>(whole) > limit) return static_cast<float>(whole);
  // A cell of one colour for a pair of one colour: the halves show, and ask, what the whole does.
  const bool oneColour = target.oneColour && u == l;
  const double upperHalf = oneColour ? whole : deltaE2000(colours.lab[u], target.upper);
  const auto part = static_cast<float>(whole + halfWeight * upperHalf / 2);
  if (part > limit) return part;
  const double lowerHalf = oneColour ? whole : deltaE2000(colours.lab[l], target.lower);
  return static_cast<float>(whole + halfWeight * (upperHalf + lowerHalf) / 2);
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
  return nearestFew(xtermNeighbours(colour), labOf(colour), 1).indices[0];
}

int nearestAnsi16(Rgb8 colour) {
  return nearestAnsi(labOf(colour), 16);
}

int nearestAnsi8(Rgb8 colour) {
  return nearestAnsi(labOf(colour), 8);
}

TerminalCell terminalCell(const PixelPair& pair, CellColours form) {
  if (form == CellColours::truecolor)
    return normalised({blockGlyph::upperHalf, rgbValue(pair.upper), rgbValue(pair.lower)});
  return chosenCell(pair, form).cell;
}

ChosenCell chosenCell(const PixelPair& pair, CellColours form) {
  const CellTarget target(pair);
  return form == CellColours::ansi16 ? ansiCell(target) : xtermCell(pair, target);
}

float cellError(const TerminalCell& cell, const PixelPair& pair, CellColours form) {
  return errorOf(cell, CellTarget(pair), form);
}

namespace {

// A best cell's error is kept in steps of a quarter.
constexpr float errorUnit = 0.25f;
// A cell kept for a pair that has not changed for this many pictures (a ninth of a second at 35
// a second) gives way to the best, so that a still picture always comes to show the best cells
// and what the ball leaves behind it is put right at once, not seen as a trail.
constexpr std::uint64_t restPictures = 4;

// Whether one of a set of two entries holds `key` (under `mask`): then it is moved first. Else the
// first is moved second, out of the way of the new entry, and the one used longer ago gives way:
// two pairs that fall on the same set, as happens at some places of every picture, then do not
// push each other out by turns.
bool foundFirst(std::uint64_t* set, std::uint64_t key, std::uint64_t mask) {
  if ((set[0] & mask) == key) return true;
  const bool second = (set[1] & mask) == key;
  std::swap(set[0], set[1]);
  return second;
}

// Colours a level or two apart look the same and get the same cell: each component is taken at
// the middle of its step (of 1 << `shift` levels), so that a gradient sliding by a level finds
// its cells again.
Rgb8 stepped(Rgb8 colour, int shift) {
  auto middle = [shift](std::uint8_t c) {
    return static_cast<std::uint8_t>((c >> shift << shift) | (1 << shift >> 1));
  };
  return {middle(colour.red), middle(colour.green), middle(colour.blue)};
}

PixelPair stepped(const PixelPair& pair, int shift) {
  return {stepped(pair.upper, shift), stepped(pair.lower, shift)};
}

}  // namespace

CellPainter::Packed CellPainter::packedCell(const TerminalCell& cell) {
  const auto glyph = static_cast<Packed>(std::find(blockGlyphs.begin(), blockGlyphs.end(), cell.glyph) -
                                         blockGlyphs.begin());
  return glyph << 16 | static_cast<Packed>(cell.foreground & 0xFF) << 8 | (cell.background & 0xFF);
}

CellPainter::Packed CellPainter::packedError(float error) {
  constexpr float largest = static_cast<float>((1 << errorBits) - 1);
  return static_cast<Packed>(std::min(largest, std::round(error / errorUnit))) << cellBits;
}

float CellPainter::unpackedError(Packed packed) {
  return static_cast<float>(packed >> cellBits & ((1 << errorBits) - 1)) * errorUnit;
}

CellPainter::CellPainter(CellColours form, int cellCount) : form_(form) {
  if (form == CellColours::truecolor) return;
  // Room for four times the picture's cells, so that a picture's pairs rarely push each other out:
  // 64 KiB at 80 x 25, 256 KiB (the most) at 160 x 60.
  std::size_t entries = 1024;
  while (entries < 32768 && entries < static_cast<std::size_t>(cellCount) * 4)
    entries *= 2;
  remembered_.resize(entries);
  while ((std::size_t{1} << (64 - slotShift_)) < entries)
    --slotShift_;
  shown_.assign(static_cast<std::size_t>(std::max(0, cellCount)), 0);
  // A moving picture weighs kept cells against their pairs again and again (at 80 x 25 some 4,000
  // in 30 s of show, 58,000 times): room for about one a place, 16 KiB at 80 x 25 (weighed anew
  // 9,290 times; 15,087 with a quarter of the room) and 64 KiB (the most) at 160 x 60 (10,904
  // times; 29,198 with a quarter).
  std::size_t weighedEntries = 2048;
  while (weighedEntries < 8192 && weighedEntries < static_cast<std::size_t>(cellCount))
    weighedEntries *= 2;
  weighed_.assign(weighedEntries, 0);
}

CellPainter::Packed CellPainter::best(const PixelPair& pair, Packed key) {
  // Fibonacci hashing spreads the nearby colours of a gradient over the table.
  Packed* set = &remembered_[(key * 0x9E3779B97F4A7C15ull) >> slotShift_ & ~std::size_t{1}];
  if (!foundFirst(set, key, pairMask)) {
    const PixelPair near = stepped(pair, stepShift);
    const ChosenCell chosen = chosenCell(near, form_);
    set[0] = key | packedError(chosen.error) | packedCell(chosen.cell);
  }
  return set[0];
}

TerminalCell CellPainter::cell(const PixelPair& pair) {
  if (remembered_.empty()) return terminalCell(pair, form_);
  return unpackedCell(best(pair, packedPair(pair)));
}

bool CellPainter::stillRight(const PixelPair& pair, Packed key, Packed shown, Packed best) {
  // A row of a raster bar asks the same of each of its places: what was weighed is remembered.
  const Packed asked = key | (shown & cellMask);
  Packed* set = &weighed_[((asked * 0x9E3779B97F4A7C15ull) >> 40) & (weighed_.size() - 2)];
  if (!foundFirst(set, asked, ~keptBit)) {
    const PixelPair near = stepped(pair, stepShift);
    const float limit = unpackedError(best) + (form_ == CellColours::ansi16 ? ansiTolerance : xtermTolerance);
    const bool kept = errorOf(unpackedCell(shown), CellTarget(near), form_, limit) <= limit;
    set[0] = asked | (kept ? keptBit : 0);
  }
  return (set[0] & keptBit) != 0;
}

TerminalCell CellPainter::cellForNewPair(int place, const PixelPair& pair, Packed key) {
  Packed& shown = shown_[static_cast<std::size_t>(place)];
  const Packed entry = best(pair, key);
  const Packed listed = shown & listedBit;
  if ((shown & inUse) != 0 && (shown & cellMask) != (entry & cellMask) &&
      stillRight(pair, key, shown, entry)) {
    if (listed == 0) keptPlaces_.push_back(place);
    shown = key | keptBit | listedBit | (shown & cellMask);
  } else {
    shown = key | listed | (entry & cellMask);
  }
  return unpackedCell(shown);
}

bool CellPainter::settle(std::vector<TerminalCell>& cells, std::vector<bool>* changedRows, int columns) {
  bool any = false;
  for (std::size_t i = 0; i < keptPlaces_.size();) {
    const auto place = static_cast<std::size_t>(keptPlaces_[i]);
    Packed& shown = shown_[place];
    const Packed rest = (shown & restMask) + (Packed{1} << restShift);
    if ((shown & keptBit) != 0 && rest >> restShift < restPictures) {
      // Its pair changed since it was kept, or not long ago: it stays on the list.
      shown = (shown & ~restMask) | rest;
      ++i;
      continue;
    }
    if ((shown & keptBit) != 0 && place < cells.size()) {
      // The pair's colours again, at the foot of their steps.
      auto level = [&shown](int field) {
        return static_cast<std::uint8_t>((shown >> (pairShift + 6 * field) & 63) << stepShift);
      };
      const PixelPair pair{{level(5), level(4), level(3)}, {level(2), level(1), level(0)}};
      shown = (shown & pairMask) | (best(pair, shown & pairMask) & cellMask);
      cells[place] = unpackedCell(shown);
      if (changedRows != nullptr) {
        const auto row = place / static_cast<std::size_t>(columns);
        if (row < changedRows->size()) (*changedRows)[row] = true;
      }
      any = true;
    }
    shown &= ~(keptBit | listedBit | restMask);
    keptPlaces_[i] = keptPlaces_.back();
    keptPlaces_.pop_back();
  }
  return any;
}

void CellPainter::forgetShown() {
  std::fill(shown_.begin(), shown_.end(), 0);
  keptPlaces_.clear();
}

std::uint32_t colourValue(Rgb8 colour, CellColours form, TextLayer layer) {
  switch (form) {
    case CellColours::truecolor:
      return rgbValue(colour);
    case CellColours::xterm256:
      return static_cast<std::uint32_t>(nearestXterm256(colour));
    case CellColours::ansi16:
      return static_cast<std::uint32_t>(layer == TextLayer::foreground ? nearestAnsi16(colour)
                                                                       : nearestAnsi8(colour));
  }
  return 0;
}

TerminalCell textCell(std::uint8_t code, std::uint32_t foreground, std::uint32_t background) {
  return normalised({code, foreground, background});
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
