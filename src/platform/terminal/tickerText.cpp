#include "platform/terminal/tickerText.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "frame/font.hpp"
#include "messages/messageTicker.hpp"

namespace vexor {
namespace {

// A letter drawn in blocks needs at least this many block pixels each way to be read.
constexpr int leastLegiblePixels = 5;
// The slots that may fail to read on a screen that still shows the ticker.
constexpr int unreadSlotsAllowed = 1;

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

// The pixels of the letters' rows: whole runs of eight from the first scrolled column to the band's
// right end.
constexpr int bandPixelsPerRow = tickerBand::rightX + 1 - tickerBand::firstScrollColumn;
static_assert(tickerBand::firstScrollColumn % 8 == 0 && bandPixelsPerRow % 8 == 0);
constexpr int bandPixels = tickerBand::glyphSize * bandPixelsPerRow;

// Eight pixels from `pixels` on as one number, the leftmost in the lowest byte.
std::uint64_t eightPixels(const std::uint8_t* pixels) {
  std::uint64_t bytes = 0;
  std::memcpy(&bytes, pixels, sizeof bytes);
  if constexpr (std::endian::native == std::endian::big) bytes = __builtin_bswap64(bytes);
  return bytes;
}

// Each byte's top bit set where the byte is not 0, every other bit clear.
std::uint64_t nonzeroBytes(std::uint64_t bytes) {
  constexpr std::uint64_t low = 0x7F7F7F7F7F7F7F7Fu;
  return (((bytes & low) + low) | bytes) & ~low;
}

// Stores eight bytes from `bytes` on, the lowest byte first.
void storeEight(std::uint8_t* bytes, std::uint64_t value) {
  if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap64(value);
  std::memcpy(bytes, &value, sizeof value);
}

// Whether each pixel of the 8 x 8 from `pixels` on (in rows `width` apart) is one of two colours.
bool twoColoured(const std::uint8_t* pixels, std::size_t width, std::uint8_t first, std::uint8_t second) {
  const std::uint64_t firsts = std::uint64_t{first} * 0x0101010101010101u;
  const std::uint64_t seconds = std::uint64_t{second} * 0x0101010101010101u;
  std::uint64_t others = 0;
  for (int y = 0; y < tickerBand::glyphSize; ++y) {
    const std::uint64_t row = eightPixels(pixels + static_cast<std::size_t>(y) * width);
    others |= nonzeroBytes(row ^ firsts) & nonzeroBytes(row ^ seconds);
  }
  return others == 0;
}

// The first pixel of the 8 x 8 from `pixels` on (in rows `width` apart), row by row, that is not
// `colour`; `colour` where there is none.
std::uint8_t firstOtherThan(const std::uint8_t* pixels, std::size_t width, std::uint8_t colour) {
  for (std::size_t y = 0; y < tickerBand::glyphSize; ++y) {
    for (std::size_t x = 0; x < tickerBand::glyphSize; ++x) {
      if (pixels[y * width + x] != colour) return pixels[y * width + x];
    }
  }
  return colour;
}

// The slots at one phase: one a letter from the band's first scrolled column to the entry.
int slotsAt(int phase) {
  return (tickerBand::entryX - phase - tickerBand::firstScrollColumn) / tickerBand::glyphSize + 1;
}

}  // namespace

bool tickerNeedsText(int sourceWidth, int sourceHeight, const CellFit& fit) {
  if (sourceWidth != tickerBand::screenWidth || sourceHeight != tickerBand::screenHeight || fit.columns == 0)
    return false;
  return fit.pixelWidth() * tickerBand::glyphSize < leastLegiblePixels * sourceWidth ||
         fit.pixelHeight() * tickerBand::glyphSize < leastLegiblePixels * sourceHeight;
}

TickerText::TickerText(const CellFit& fit, CellColours form)
    : fit_(fit), form_(form), codeOfGlyph_(font8x8, codesByPreference()) {
  const int pixelRows = fit.pixelHeight();
  const auto [firstPixelRow, lastPixelRow] =
      targetsMeeting(tickerBand::letterTop, tickerBand::letterTop + tickerBand::glyphSize,
                     tickerBand::screenHeight, pixelRows);
  firstRow_ = firstPixelRow / 2;
  lastRow_ = lastPixelRow / 2;
  textRow_ = (tickerBand::letterTop + tickerBand::glyphSize / 2) * pixelRows / tickerBand::screenHeight / 2;
  const int columns = fit.pixelWidth();
  firstColumn_ = (tickerBand::leftX * columns + tickerBand::screenWidth - 1) / tickerBand::screenWidth;
  lastColumn_ = (tickerBand::rightX + 1) * columns / tickerBand::screenWidth - 1;
}

bool TickerText::mayRead(const BandColumns& columns, int phase) const {
  int unread = 0;
  for (int left = tickerBand::entryX - phase; left >= tickerBand::firstScrollColumn;
       left -= tickerBand::glyphSize) {
    const std::uint64_t key = eightPixels(columns.data() + left);
    if (key != 0 && !codeOfGlyph_.mayHold(key) && ++unread > unreadSlotsAllowed) return false;
  }
  return true;
}

int TickerText::readAt(const IndexedImage& image, const BandColumns& columns, int phase,
                       std::uint8_t background, Slots& letters, int& glyphs) const {
  glyphs = 0;
  int unread = 0;
  const int count = slotsAt(phase);
  // The table's parts for all the slots asked for together, not one after another.
  for (int left = tickerBand::entryX - phase; left >= tickerBand::firstScrollColumn;
       left -= tickerBand::glyphSize) {
    if (const std::uint64_t key = eightPixels(columns.data() + left); key != 0) codeOfGlyph_.prefetch(key);
  }
  const auto width = static_cast<std::size_t>(image.width);
  const std::uint8_t* top = image.pixels.data() + static_cast<std::size_t>(tickerBand::letterTop) * width;
  // From the entry leftwards, where a wrong phase soon meets a slot that is no letter.
  for (int slot = count - 1; slot >= 0; --slot) {
    const int left = tickerBand::entryX - phase - (count - 1 - slot) * tickerBand::glyphSize;
    Letter& letter = letters[static_cast<std::size_t>(slot)];
    letter = {' ', background, true};
    const std::uint64_t key = eightPixels(columns.data() + left);
    if (key == 0) {
      // The slot at the entry may be waiting for its letter: a blank there says nothing yet.
      if (slot == count - 1) letter.known = false;
      continue;
    }
    const std::uint8_t* pixels = top + left;
    // A glyph of the font in one colour is read; any of its lit pixels has the colour (here the
    // lowest of the leftmost column with one).
    const int found = codeOfGlyph_.find(key);
    const int lowest = std::countr_zero(key);
    const std::uint8_t colour =
        pixels[static_cast<std::size_t>(7 - lowest % 8) * width + static_cast<std::size_t>(lowest / 8)];
    if (found >= 0 && twoColoured(pixels, width, background, colour)) {
      letter.code = static_cast<std::uint8_t>(found);
      letter.colour = colour;
      ++glyphs;
      continue;
    }
    // Anything else is unread, in the colour of its first pixel that is not the band's.
    letter.known = false;
    letter.colour = firstOtherThan(pixels, width, background);
    if (++unread > unreadSlotsAllowed) return -1;
  }
  return count;
}

std::uint8_t TickerText::commonestColour(const IndexedImage& image) {
  std::array<int, 256> counts{};
  for (int y = tickerBand::letterTop; y < tickerBand::letterTop + tickerBand::glyphSize; ++y) {
    for (int x = tickerBand::firstScrollColumn; x < (tickerBand::rightX + 1); ++x)
      ++counts[image.at(x, y)];
  }
  return static_cast<std::uint8_t>(std::max_element(counts.begin(), counts.end()) - counts.begin());
}

int TickerText::litAgainst(const IndexedImage& image, std::uint8_t colour, BandColumns& columns) {
  const std::uint64_t band = std::uint64_t{colour} * 0x0101010101010101u;
  const auto width = static_cast<std::size_t>(image.width);
  const std::uint8_t* top = image.pixels.data() + static_cast<std::size_t>(tickerBand::letterTop) * width;
  // The lit pixels counted in four lanes of 16 bits.
  std::uint64_t counts = 0;
  for (int x = tickerBand::firstScrollColumn; x < (tickerBand::rightX + 1); x += 8) {
    // Eight columns at once, a byte each, row y's pixels landing in bit 7 - y of every byte.
    std::uint64_t eightColumns = 0;
    std::uint64_t lit = 0;
    for (int y = 0; y < tickerBand::glyphSize; ++y) {
      const std::uint64_t ones =
          nonzeroBytes(eightPixels(top + static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)) ^
                       band) >>
          7;
      lit += ones;
      eightColumns |= ones << (7 - y);
    }
    counts += (lit & 0x00FF00FF00FF00FFu) + (lit >> 8 & 0x00FF00FF00FF00FFu);
    storeEight(columns.data() + x, eightColumns);
  }
  return static_cast<int>((counts * 0x0001000100010001u) >> 48);
}

bool TickerText::readBand(const IndexedImage& image, std::vector<Letter>& letters, std::uint8_t& background,
                          std::uint8_t guess) const {
  static_assert(std::tuple_size_v<BandColumns> == tickerBand::screenWidth);
  static_assert(std::tuple_size_v<Slots> ==
                (tickerBand::entryX - tickerBand::firstScrollColumn) / tickerBand::glyphSize + 1);
  if (image.width != tickerBand::screenWidth || image.height != tickerBand::screenHeight) return false;
  // The band's own colour is the commonest under the letters. It seldom changes: where more than
  // half the pixels show the last picture's, no other colour can be as common.
  BandColumns columns{};
  background = guess;
  if (2 * (bandPixels - litAgainst(image, guess, columns)) <= bandPixels) {
    background = commonestColour(image);
    litAgainst(image, background, columns);
  }
  // The letters sit in slots a whole letter apart, at the one phase that reads the most of them
  // (the first such phase).
  std::array<Slots, 2> reads;
  std::size_t into = 0;
  int bestGlyphs = -1;
  int bestCount = 0;
  for (int phase = 0; phase < tickerBand::glyphSize; ++phase) {
    // Mostly one phase is left to read once the keys of no glyph have ruled out the others.
    if (!mayRead(columns, phase)) continue;
    int glyphs = 0;
    const int count = readAt(image, columns, phase, background, reads[into], glyphs);
    if (count >= 0 && glyphs > bestGlyphs) {
      bestGlyphs = glyphs;
      bestCount = count;
      into ^= 1;
    }
  }
  if (bestGlyphs < 0) return false;
  const Slots& best = reads[into ^ 1];
  letters.assign(best.begin(), best.begin() + bestCount);
  return true;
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
  std::fill(bandRows.begin() + tickerBand::letterTop,
            bandRows.begin() + tickerBand::letterTop + tickerBand::glyphSize, true);
  std::vector<bool> redone;
  reducer.reduceChanged(image, bandRows, blocks, redone);
  for (int row = firstRow_; row <= lastRow_; ++row) {
    for (int column = 0; column < fit_.columns; ++column) {
      const auto i = static_cast<std::size_t>(row * fit_.columns + column);
      cells[i] = painter.cell(blocks.cells[i]);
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

void TickerText::writeText(std::vector<TerminalCell>& cells) {
  if (!showing_) return;
  const std::uint32_t behind = valueOf(palette_[background_], TextLayer::background);
  // The row shows a few colours (the words' and the band's for the spaces between them), over and
  // over: the values of the last eight met are kept at hand, the oldest given up for a new one.
  constexpr std::size_t kept = 8;
  std::array<int, kept> colours{};
  colours.fill(-1);
  std::array<std::uint32_t, kept> values{};
  std::size_t next = 0;
  auto foregroundOf = [&](std::uint8_t colour) {
    for (std::size_t i = 0; i < kept; ++i) {
      if (colours[i] == colour) return values[i];
    }
    colours[next] = colour;
    values[next] = valueOf(palette_[colour], TextLayer::foreground);
    const std::uint32_t value = values[next];
    next = (next + 1) % kept;
    return value;
  };
  for (int column = lastColumn_; column >= firstColumn_; --column) {
    const auto back = static_cast<std::size_t>(lastColumn_ - column);
    const Letter letter = back < tape_.size() ? tape_[tape_.size() - 1 - back] : Letter{};
    const std::uint8_t code = letter.known ? letter.code : ' ';
    cells[static_cast<std::size_t>(textRow_ * fit_.columns + column)] =
        textCell(code, foregroundOf(letter.colour), behind);
  }
}

int TickerText::firstLetterRow() {
  return tickerBand::letterTop;
}

int TickerText::letterRows() {
  return tickerBand::glyphSize;
}

bool TickerText::read(const IndexedImage& image) {
  showing_ = readBand(image, letters_, background_, background_);
  palette_ = image.palette;
  if (showing_) {
    takeLetters(letters_);
  } else {
    tape_.clear();
  }
  return showing_;
}

void TickerText::bandRow(const IndexedImage& image, int y, std::uint8_t* row) const {
  const auto width = static_cast<std::size_t>(image.width);
  std::copy_n(image.pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * width), width,
              row);
  std::fill(row + tickerBand::leftX, row + (tickerBand::rightX + 1), background_);
}

bool TickerText::apply(const IndexedImage& image, const BlockReducer& reducer, CellPainter& painter,
                       BlockPicture& blocks, std::vector<TerminalCell>& cells) {
  if (!read(image)) return false;
  // The rows around the text show the band without its letters.
  IndexedImage withoutLetters = image;
  for (int y = tickerBand::letterTop; y < tickerBand::letterTop + tickerBand::glyphSize; ++y)
    bandRow(image, y, withoutLetters.pixels.data() + static_cast<std::size_t>(y) * image.width);
  writeBlocks(withoutLetters, reducer, painter, blocks, cells);
  writeText(cells);
  return true;
}

}  // namespace vexor
