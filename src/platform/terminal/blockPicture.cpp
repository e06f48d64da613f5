/*
 * Shrinks a palette image to a grid of terminal cells, two pixels to a cell, by averaging the
 * source area under each pixel. The grid comes from fitCells, and the BlockReducer constructor
 * turns it into weight tables for both axes, which averageAt reads. A full picture is sized and
 * filled by reduce; the reduceChanged forms then redo parts of that same picture, told what
 * changed by source rows, by column bands or by target bits. For the bits, clearChanges must come
 * first, then markChanges for the source rows, then reduceChanged.
 */
#include "platform/terminal/blockPicture.hpp"

#include <algorithm>
#include <cstring>

namespace vexor {
namespace {

// Target pixel i of n covers source pixels [i m / n, (i + 1) m / n) of m; in units of 1/n of a
// source pixel every overlap is a whole number, so the weights of one target pixel sum to m.
BlockReducer::Axis axisTaps(int sourceCount, int targetCount) {
  BlockReducer::Axis axis;
  axis.first.reserve(static_cast<std::size_t>(targetCount) + 1);
  for (int target = 0; target < targetCount; ++target) {
    axis.first.push_back(axis.taps.size());
    // With 5 source pixels on 2 targets, target 0 covers [0, 5) in half pixels and takes sources
    // 0, 1 and 2 with weights 2, 2 and 1; target 1 covers [5, 10) and takes 2, 3 and 4 with 1, 2
    // and 2.
    const long begin = static_cast<long>(target) * sourceCount;
    const long end = begin + sourceCount;
    for (int source = static_cast<int>(begin / targetCount); source < sourceCount; ++source) {
      const long sourceBegin = static_cast<long>(source) * targetCount;
      if (sourceBegin >= end) break;
      const long overlap = std::min(end, sourceBegin + targetCount) - std::max(begin, sourceBegin);
      if (overlap > 0) axis.taps.push_back({source, static_cast<std::uint32_t>(overlap)});
    }
  }
  // One closing entry, so that the taps of target t run from first[t] up to first[t + 1] for the
  // last target as well.
  axis.first.push_back(axis.taps.size());
  return axis;
}

}  // namespace

CellFit fitCells(int terminalColumns, int terminalRows) {
  if (terminalColumns < 1 || terminalRows < 1) return {};
  // Widest first: as many pixel columns as fit, then the height that makes 4:3, kept even so
  // that the picture fills whole cells.
  int width = std::min(terminalColumns, terminalRows * 2 * 4 / 3);
  // A terminal of 50 by 40 gives width 50, then 37 rounded down to 36; the width drops to 48 to
  // match, which makes 48 columns by 18 rows, placed at column 1, row 11.
  int height = width * 3 / 4 / 2 * 2;
  // Fewer than three columns, or a single row, leave no room for one whole cell.
  if (height < 2) return {};
  width = std::min(width, height * 4 / 3);
  CellFit fit;
  fit.columns = width;
  fit.rows = height / 2;
  fit.column = (terminalColumns - fit.columns) / 2;
  fit.row = (terminalRows - fit.rows) / 2;
  return fit;
}

BlockReducer::BlockReducer(int sourceWidth, int sourceHeight, const CellFit& fit)
    : sourceWidth_(sourceWidth),
      sourceHeight_(sourceHeight),
      fit_(fit),
      across_(axisTaps(sourceWidth, fit.pixelWidth())),
      down_(axisTaps(sourceHeight, fit.pixelHeight())),
      columnsOfSource_(static_cast<std::size_t>(sourceWidth), ColumnSpan{0, -1}) {
  // Turns the column table round: for a source column, the range of target columns that use it. In
  // the 5 to 2 case source 2 is shared, so its range is 0 to 1.
  for (int column = 0; column < fit.pixelWidth(); ++column) {
    const std::size_t end = across_.first[static_cast<std::size_t>(column) + 1];
    for (std::size_t tap = across_.first[static_cast<std::size_t>(column)]; tap < end; ++tap) {
      ColumnSpan& span = columnsOfSource_[static_cast<std::size_t>(across_.taps[tap].source)];
      // The starting range {0, -1} is empty. Targets come in rising order, so the first one to use
      // a source sets the start and later ones just move the end.
      if (span.last < span.first) span.first = column;
      span.last = column;
    }
  }
}

BlockReducer::PackedPalette BlockReducer::packed(const IndexedImage& image) {
  PackedPalette packed{};
  for (std::size_t i = 0; i < packed.size(); ++i) {
    const Rgb8& colour = image.palette[i];
    // Red takes the lowest lane, so one multiplication weights all three colours. A lane must hold
    // 255 times the source width, the largest sum of a row (81600 for a width of 320, which needs
    // 17 bits), or it would carry into the next colour.
    packed[i] = std::uint64_t{colour.red} | std::uint64_t{colour.green} << laneBits |
                std::uint64_t{colour.blue} << 2 * laneBits;
  }
  return packed;
}

// Each source row's pixels are summed with their column weights in the three lanes at once, and
// the row's sums then weighted by the row: the same whole numbers as weighting every pixel alone.
Rgb8 BlockReducer::averageAt(const IndexedImage& image, const PackedPalette& palette, int x, int y) const {
  std::uint32_t red = 0;
  std::uint32_t green = 0;
  std::uint32_t blue = 0;
  const std::size_t xBegin = across_.first[static_cast<std::size_t>(x)];
  const std::size_t xEnd = across_.first[static_cast<std::size_t>(x) + 1];
  const std::size_t yEnd = down_.first[static_cast<std::size_t>(y) + 1];
  constexpr std::uint64_t lane = (std::uint64_t{1} << laneBits) - 1;
  for (std::size_t dy = down_.first[static_cast<std::size_t>(y)]; dy < yEnd; ++dy) {
    const Tap& row = down_.taps[dy];
    // Rows are image.width apart, while the taps were made for the constructor's source size; the
    // image has to have that size.
    const std::uint8_t* pixels = image.pixels.data() + static_cast<std::size_t>(row.source) * image.width;
    std::uint64_t sums = 0;
    for (std::size_t dx = xBegin; dx < xEnd; ++dx) {
      const Tap& column = across_.taps[dx];
      sums += palette[pixels[column.source]] * column.weight;
    }
    red += row.weight * static_cast<std::uint32_t>(sums & lane);
    green += row.weight * static_cast<std::uint32_t>(sums >> laneBits & lane);
    blue += row.weight * static_cast<std::uint32_t>(sums >> 2 * laneBits);
  }
  // Column weights sum to the source width and row weights to its height, so this is the weight of
  // the whole area. 255 times it, plus half of it for the rounding, has to fit in 32 bits.
  const std::uint32_t total =
      static_cast<std::uint32_t>(sourceWidth_) * static_cast<std::uint32_t>(sourceHeight_);
  // Adding half the total rounds to the nearest value: a sum of 25 over 10 gives 30 / 10 = 3. A
  // full 255 stays 255.
  auto average = [total](std::uint32_t sum) { return static_cast<std::uint8_t>((sum + total / 2) / total); };
  return {average(red), average(green), average(blue)};
}

void BlockReducer::reduceRow(const IndexedImage& image, const PackedPalette& palette, int row,
                             BlockPicture& out) const {
  for (int column = 0; column < fit_.columns; ++column) {
    PixelPair& cell = out.cells[static_cast<std::size_t>(row * fit_.columns + column)];
    // Cell row 3 holds pixel rows 6 and 7.
    cell.upper = averageAt(image, palette, column, row * 2);
    cell.lower = averageAt(image, palette, column, row * 2 + 1);
  }
}

void BlockReducer::reduce(const IndexedImage& image, BlockPicture& out) const {
  out.columns = fit_.columns;
  out.rows = fit_.rows;
  // The reduceChanged forms do not resize the cells, so a picture has to pass through here, with
  // this fit, before they update it.
  out.cells.resize(static_cast<std::size_t>(fit_.columns) * static_cast<std::size_t>(fit_.rows));
  const PackedPalette palette = packed(image);
  for (int row = 0; row < fit_.rows; ++row)
    reduceRow(image, palette, row, out);
}

bool BlockReducer::showsChange(int pixelRow, const std::vector<bool>& changedSourceRows) const {
  const std::size_t end = down_.first[static_cast<std::size_t>(pixelRow) + 1];
  for (std::size_t tap = down_.first[static_cast<std::size_t>(pixelRow)]; tap < end; ++tap) {
    if (changedSourceRows[static_cast<std::size_t>(down_.taps[tap].source)]) return true;
  }
  return false;
}

bool BlockReducer::reduceChanged(const IndexedImage& image, const std::vector<bool>& changedSourceRows,
                                 BlockPicture& out, std::vector<bool>& redone) const {
  redone.assign(static_cast<std::size_t>(fit_.rows), false);
  bool any = false;
  const PackedPalette palette = packed(image);
  for (int row = 0; row < fit_.rows; ++row) {
    // One changed source row under either half redoes the whole cell row, both halves. Rows passed
    // over keep their old cells, so a source row left unflagged would leave a stale picture.
    if (!showsChange(row * 2, changedSourceRows) && !showsChange(row * 2 + 1, changedSourceRows)) continue;
    reduceRow(image, palette, row, out);
    redone[static_cast<std::size_t>(row)] = true;
    any = true;
  }
  return any;
}

// Target pixels of row `pixelRow` whose source area holds a changed column are averaged again;
// the others keep what they hold, which is the same average. Returns whether one was.
bool BlockReducer::reduceChangedPixels(const IndexedImage& image, const PackedPalette& palette, int pixelRow,
                                       const std::vector<ColumnBand>& changedSourceColumns,
                                       BlockPicture& out) const {
  // An empty band to start with; it stays empty, and the row is left alone, if none of its source
  // rows changed.
  int begin = sourceWidth_;
  int end = 0;
  const std::size_t lastTap = down_.first[static_cast<std::size_t>(pixelRow) + 1];
  for (std::size_t tap = down_.first[static_cast<std::size_t>(pixelRow)]; tap < lastTap; ++tap) {
    const ColumnBand& band = changedSourceColumns[static_cast<std::size_t>(down_.taps[tap].source)];
    if (band.count == 0) continue;
    // The band grows to span all the changes: [10, 12) in one source row and [40, 45) in another
    // give [10, 45). Columns in between are averaged again to the same value.
    begin = std::min(begin, band.first);
    end = std::max(end, band.first + band.count);
  }
  if (begin >= end) return false;
  const int row = pixelRow / 2;
  for (int column = 0; column < fit_.columns; ++column) {
    // Taps lie in rising source order, so the first and last one bound the area of this target
    // column.
    const int firstSource = across_.taps[across_.first[static_cast<std::size_t>(column)]].source;
    const int lastSource = across_.taps[across_.first[static_cast<std::size_t>(column) + 1] - 1].source;
    if (lastSource < begin || firstSource >= end) continue;
    PixelPair& cell = out.cells[static_cast<std::size_t>(row * fit_.columns + column)];
    (pixelRow % 2 == 0 ? cell.upper : cell.lower) = averageAt(image, palette, column, pixelRow);
  }
  return true;
}

bool BlockReducer::reduceChanged(const IndexedImage& image,
                                 const std::vector<ColumnBand>& changedSourceColumns, BlockPicture& out,
                                 std::vector<bool>& redone) const {
  redone.assign(static_cast<std::size_t>(fit_.rows), false);
  bool any = false;
  const PackedPalette palette = packed(image);
  for (int row = 0; row < fit_.rows; ++row) {
    const bool upper = reduceChangedPixels(image, palette, row * 2, changedSourceColumns, out);
    // Called before the results are combined; a short-circuiting test of the two calls would skip
    // the lower half whenever the upper one had changed.
    const bool lower = reduceChangedPixels(image, palette, row * 2 + 1, changedSourceColumns, out);
    if (!upper && !lower) continue;
    redone[static_cast<std::size_t>(row)] = true;
    any = true;
  }
  return any;
}

void BlockReducer::clearChanges(ChangedTargets& changed) const {
  // Rounded up to whole words: 80 target columns take 2. There is one run of words for each source
  // row.
  changed.words = (fit_.pixelWidth() + 63) / 64;
  changed.bits.assign(static_cast<std::size_t>(changed.words) * static_cast<std::size_t>(sourceHeight_), 0);
}

// Sets bits and clears none, so several calls for one row add up. With sameColours just the
// indices are compared, which holds only while both palettes are equal; otherwise a pixel whose
// index stayed but whose colour changed would be missed.
void BlockReducer::markChanges(int y, int first, int end, const std::uint8_t* before,
                               const std::array<Rgb8, 256>& beforeColours, const std::uint8_t* now,
                               const std::array<Rgb8, 256>& nowColours, bool sameColours,
                               ChangedTargets& changed) const {
  std::uint64_t* bits =
      changed.bits.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(changed.words);
  // The target columns whose area holds any of source columns [from, to].
  auto mark = [&](int from, int to) {
    // Target ranges rise with the source column, so going from the first target of `from` to the
    // last of `to` covers those between as well.
    const int last = columnsOfSource_[static_cast<std::size_t>(to)].last;
    for (int column = columnsOfSource_[static_cast<std::size_t>(from)].first; column <= last; ++column)
      bits[column / 64] |= std::uint64_t{1} << (column % 64);
  };
  int x = first;
  if (sameColours) {
    // Eight indices at a time; the first and last byte that differ bound the pixels.
    for (; x + 8 <= end; x += 8) {
      std::uint64_t a = 0;
      std::uint64_t b = 0;
      std::memcpy(&a, before + x, sizeof a);
      std::memcpy(&b, now + x, sizeof b);
      const std::uint64_t differing = a ^ b;
      // Needed for more than speed: the bit counts below are undefined for zero.
      if (differing == 0) continue;
      // The leftmost pixel is the lowest byte, as on a little-endian machine. If bytes 2 and 5
      // differ, the trailing zeros give 2 and the leading zeros 7 - 2 = 5, so x + 2 to x + 5 are
      // marked, equal pixels between them included.
      mark(x + __builtin_ctzll(differing) / 8, x + 7 - __builtin_clzll(differing) / 8);
    }
    for (; x < end; ++x) {
      if (before[x] != now[x]) mark(x, x);
    }
    return;
  }
  for (; x < end; ++x) {
    // Colours are compared, not indices, so two entries of the same colour count as no change.
    if (beforeColours[before[x]] != nowColours[now[x]]) mark(x, x);
  }
}

bool BlockReducer::reduceChanged(const IndexedImage& image, const ChangedTargets& changed, BlockPicture& out,
                                 std::vector<bool>& redone) const {
  redone.assign(static_cast<std::size_t>(fit_.rows), false);
  bool any = false;
  const PackedPalette palette = packed(image);
  // The words must come from clearChanges of a reducer with the same fit, since they set the
  // distance between source rows in the bits.
  const auto words = static_cast<std::size_t>(changed.words);
  std::vector<std::uint64_t> shown(words);
  for (int pixelRow = 0; pixelRow < fit_.pixelHeight(); ++pixelRow) {
    // The target columns of this row whose area changed in any of its source rows.
    std::fill(shown.begin(), shown.end(), 0);
    const std::size_t lastTap = down_.first[static_cast<std::size_t>(pixelRow) + 1];
    for (std::size_t tap = down_.first[static_cast<std::size_t>(pixelRow)]; tap < lastTap; ++tap) {
      const std::uint64_t* bits =
          changed.bits.data() + static_cast<std::size_t>(down_.taps[tap].source) * words;
      for (std::size_t word = 0; word < words; ++word)
        shown[word] |= bits[word];
    }
    const int row = pixelRow / 2;
    for (std::size_t word = 0; word < words; ++word) {
      // Clearing the lowest set bit each time visits just the marked columns; bit 3 of word 1 is
      // column 67.
      for (std::uint64_t left = shown[word]; left != 0; left &= left - 1) {
        const int column = static_cast<int>(word * 64) + __builtin_ctzll(left);
        PixelPair& cell = out.cells[static_cast<std::size_t>(row * fit_.columns + column)];
        (pixelRow % 2 == 0 ? cell.upper : cell.lower) = averageAt(image, palette, column, pixelRow);
        redone[static_cast<std::size_t>(row)] = true;
        any = true;
      }
    }
  }
  return any;
}

}  // namespace vexor
