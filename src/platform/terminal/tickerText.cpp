#include "platform/terminal/tickerText.hpp"

#include <algorithm>
#include <array>

#include "frame/font.hpp"

namespace vexor {
namespace {

// The ticker on the 320 x 200 screen: its letters cover pixel rows 184-191; each enters with its
// left edge at x 304 and moves left a pixel a step; left of x 16 the band is not moved every step,
// so slots there are not read; the band's black runs from x 8 to 311.
constexpr int tickerScreenWidth = 320;
constexpr int tickerScreenHeight = 200;
constexpr int letterTop = 184;
constexpr int letterSize = 8;
constexpr int entryX = 304;
constexpr int firstReadX = 16;
constexpr int bandLeftX = 8;
constexpr int bandEndX = 312;
// A letter drawn in blocks needs at least this many block pixels each way to be read.
constexpr int leastLegiblePixels = 5;
// The slots that may fail to read on a screen that still shows the ticker.
constexpr int unreadSlotsAllowed = 1;

std::uint64_t glyphKey(const Glyph& glyph) {
  std::uint64_t key = 0;
  for (const std::uint8_t row : glyph)
    key = key << 8 | row;
  return key;
}

// The codes in the order a reader expects them when two glyphs look alike: printable ASCII, the
// rest of the upper half, then the control codes' pictures.
std::array<std::uint8_t, 256> codesByPreference() {
  std::array<std::uint8_t, 256> codes{};
  std::size_t next = 0;
  for (int code = 0x20; code < 0x7F; ++code)
    codes[next++] = static_cast<std::uint8_t>(code);
  for (int code = 0x80; code < 0x100; ++code)
    codes[next++] = static_cast<std::uint8_t>(code);
  for (int code = 0x01; code < 0x20; ++code)
    codes[next++] = static_cast<std::uint8_t>(code);
  codes[next++] = 0x7F;
  codes[next++] = 0x00;
  return codes;
}

// The first and last target pixel (inclusive) whose source span meets [begin, end) of `source`.
std::pair<int, int> targetsMeeting(int begin, int end, int source, int target) {
  return {begin * target / source, (end * target - 1) / source};
}

}  // namespace

bool tickerNeedsText(int sourceWidth, int sourceHeight, const CellFit& fit) {
  if (sourceWidth != tickerScreenWidth || sourceHeight != tickerScreenHeight || fit.columns == 0)
    return false;
  return fit.pixelWidth() * letterSize < leastLegiblePixels * sourceWidth ||
         fit.pixelHeight() * letterSize < leastLegiblePixels * sourceHeight;
}

TickerText::TickerText(const CellFit& fit, CellColours form) : fit_(fit), form_(form) {
  for (const std::uint8_t code : codesByPreference())
    codeOfGlyph_.emplace(glyphKey(font8x8[code]), code);
  const int pixelRows = fit.pixelHeight();
  const auto [firstPixelRow, lastPixelRow] =
      targetsMeeting(letterTop, letterTop + letterSize, tickerScreenHeight, pixelRows);
  firstRow_ = firstPixelRow / 2;
  lastRow_ = lastPixelRow / 2;
  textRow_ = (letterTop + letterSize / 2) * pixelRows / tickerScreenHeight / 2;
  const int columns = fit.pixelWidth();
  firstColumn_ = (bandLeftX * columns + tickerScreenWidth - 1) / tickerScreenWidth;
  lastColumn_ = bandEndX * columns / tickerScreenWidth - 1;
}

bool TickerText::readAt(const IndexedImage& image, int phase, std::uint8_t background,
                        std::vector<Letter>& letters, int& glyphs) const {
  letters.clear();
  glyphs = 0;
  int unread = 0;
  for (int left = entryX - phase; left >= firstReadX; left -= letterSize) {
    Letter letter{' ', background, true};
    std::uint64_t key = 0;
    bool plain = true;
    for (int y = letterTop; y < letterTop + letterSize; ++y) {
      const std::uint8_t* row = image.pixels.data() + static_cast<std::size_t>(y) * image.width + left;
      for (int x = 0; x < letterSize; ++x) {
        const bool lit = row[x] != background;
        key = key << 1 | static_cast<std::uint64_t>(lit);
        if (!lit) continue;
        if (letter.code == ' ') {
          letter.code = 0;
          letter.colour = row[x];
        } else if (row[x] != letter.colour) {
          plain = false;
        }
      }
    }
    if (key != 0) {
      const auto found = codeOfGlyph_.find(key);
      letter.known = plain && found != codeOfGlyph_.end();
      letter.code = letter.known ? found->second : ' ';
      if (letter.known) {
        ++glyphs;
      } else {
        ++unread;
      }
    }
    // The slot at the entry may be waiting for its letter: a blank there says nothing yet.
    if (left == entryX - phase && key == 0) letter.known = false;
    letters.push_back(letter);
  }
  std::reverse(letters.begin(), letters.end());
  return unread <= unreadSlotsAllowed;
}

bool TickerText::readBand(const IndexedImage& image, std::vector<Letter>& letters,
                          std::uint8_t& background) const {
  if (image.width != tickerScreenWidth || image.height != tickerScreenHeight) return false;
  // The band's own colour is the commonest under the letters.
  std::array<int, 256> counts{};
  for (int y = letterTop; y < letterTop + letterSize; ++y) {
    for (int x = firstReadX; x < bandEndX; ++x)
      ++counts[image.at(x, y)];
  }
  background = static_cast<std::uint8_t>(std::max_element(counts.begin(), counts.end()) - counts.begin());
  // The letters sit in slots a whole letter apart, at the one phase that reads the most of them.
  std::vector<Letter> candidate;
  int bestGlyphs = -1;
  for (int phase = 0; phase < letterSize; ++phase) {
    int glyphs = 0;
    if (readAt(image, phase, background, candidate, glyphs) && glyphs > bestGlyphs) {
      bestGlyphs = glyphs;
      letters.swap(candidate);
    }
  }
  return bestGlyphs >= 0;
}

// The letters on the screen overlap the end of the tape: the fewest new ones that make the rest
// agree with it are the ones that came in since.
void TickerText::takeLetters(const std::vector<Letter>& letters) {
  const std::size_t count = letters.size();
  auto agree = [](const Letter& a, const Letter& b) { return !a.known || !b.known || a == b; };
  std::size_t added = 0;
  for (; added < count; ++added) {
    const std::size_t overlap = std::min(count - added, tape_.size());
    const std::size_t firstSeen = count - added - overlap;
    bool same = true;
    for (std::size_t i = 0; i < overlap && same; ++i)
      same = agree(letters[firstSeen + i], tape_[tape_.size() - overlap + i]);
    if (same) break;
  }
  // The letters seen before are read again (a letter unread then may be read now); a tape no
  // longer than what the screen shows is the screen's letters.
  const std::size_t seenBefore = count - added;
  if (tape_.size() <= seenBefore) {
    tape_.assign(letters.begin(), letters.end());
  } else {
    tape_.resize(tape_.size() - seenBefore);
    tape_.insert(tape_.end(), letters.begin(), letters.end());
  }
  const auto capacity = static_cast<std::size_t>(std::max(0, lastColumn_ - firstColumn_ + 1));
  if (tape_.size() > capacity)
    tape_.erase(tape_.begin(), tape_.end() - static_cast<std::ptrdiff_t>(capacity));
}

void TickerText::writeBlocks(const IndexedImage& image, const BlockReducer& reducer, CellPainter& painter,
                             BlockPicture& blocks, std::vector<TerminalCell>& cells) const {
  std::vector<bool> bandRows(static_cast<std::size_t>(image.height), false);
  std::fill(bandRows.begin() + letterTop, bandRows.begin() + letterTop + letterSize, true);
  std::vector<bool> redone;
  reducer.reduceChanged(image, bandRows, blocks, redone);
  for (int row = firstRow_; row <= lastRow_; ++row) {
    for (int column = 0; column < fit_.columns; ++column) {
      const int i = row * fit_.columns + column;
      cells[static_cast<std::size_t>(i)] = painter.cellAt(i, blocks.cells[static_cast<std::size_t>(i)]);
    }
  }
}

std::uint32_t TickerText::valueOf(Rgb8 colour, TextLayer layer) {
  for (const KnownValue& known : values_) {
    if (known.colour == colour && known.layer == layer) return known.value;
  }
  // The fade changes every colour at each refresh: what went before is let go.
  if (values_.size() >= 64) values_.clear();
  values_.push_back({colour, layer, colourValue(colour, form_, layer)});
  return values_.back().value;
}

void TickerText::writeText(const IndexedImage& image, std::uint8_t background,
                           std::vector<TerminalCell>& cells) {
  const std::uint32_t behind = valueOf(image.palette[background], TextLayer::background);
  for (int column = lastColumn_; column >= firstColumn_; --column) {
    const auto back = static_cast<std::size_t>(lastColumn_ - column);
    const Letter letter = back < tape_.size() ? tape_[tape_.size() - 1 - back] : Letter{};
    const std::uint8_t code = letter.known ? letter.code : ' ';
    cells[static_cast<std::size_t>(textRow_ * fit_.columns + column)] =
        textCell(code, valueOf(image.palette[letter.colour], TextLayer::foreground), behind);
  }
}

bool TickerText::apply(const IndexedImage& image, const BlockReducer& reducer, CellPainter& painter,
                       BlockPicture& blocks, std::vector<TerminalCell>& cells) {
  std::vector<Letter> letters;
  std::uint8_t background = 0;
  if (!readBand(image, letters, background)) {
    tape_.clear();
    writeBlocks(image, reducer, painter, blocks, cells);
    return false;
  }
  takeLetters(letters);
  // The rows around the text show the band without its letters.
  withoutLetters_ = image;
  for (int y = letterTop; y < letterTop + letterSize; ++y) {
    std::fill_n(withoutLetters_.pixels.begin() + y * image.width + bandLeftX, bandEndX - bandLeftX,
                background);
  }
  writeBlocks(withoutLetters_, reducer, painter, blocks, cells);
  writeText(image, background, cells);
  return true;
}

}  // namespace vexor
