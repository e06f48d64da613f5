/*
 * Keeps the show's software screen, its clock and its Esc trap, and checks the arguments of the
 * calls that draw, print, grab blocks, sound tones or set colours. Drawing changes only the screen
 * model and stamps the rows it touched; the platform sees the picture when the clock reaches a
 * refresh, where waiting events are also taken in. Time moves in show ticks, and two marks, a tick
 * and a step count, say when a refresh or the observer is due. A call that breaks its rules throws
 * RuntimeError, while the end of a run travels as ProgramEnd, so many calls here can leave by
 * exception.
 */
#include "frame/screenServices.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "frame/drawing.hpp"
#include "frame/font.hpp"
#include "frame/programEnd.hpp"
#include "frame/runtimeError.hpp"

namespace vexor {
namespace {

// These sizes must stay within Screen's pixel array of 640 x 200 bytes, since the drawing code
// checks against the current width and height and not against the array itself.
constexpr int graphicsWidth = 320;
constexpr int highResolutionWidth = 640;
constexpr int screenHeight = 200;

// Copies the rows of a block between the screen and a buffer. Most of the show's rows are short
// (15 to 23 bytes) and copied by the thousand each second: they go in 8- or 16-byte pieces, the
// last one overlapping the one before, since a general copy's start-up costs more than such a
// copy itself; the way is chosen once per block, not per row. Long rows (the logo's 138 bytes,
// the ticker's 300) are where the general copy's wide moves pay.
template <std::size_t piece>
void copyRowsInPieces(std::uint8_t* out, std::ptrdiff_t outStride, const std::uint8_t* in,
                      std::ptrdiff_t inStride, std::size_t bytes, int rows) {
  // Needs bytes >= piece, or the closing copy would start before the row, and source and target
  // that do not overlap, since memcpy does the work.
  for (int row = 0; row < rows; ++row, out += outStride, in += inStride) {
    // The strict comparison leaves the end of the row to the closing copy. With 8-byte pieces a
    // 15-byte row copies bytes 0-7 here and 7-14 below; a row of exactly one piece skips this
    // loop.
    for (std::size_t at = 0; at + piece < bytes; at += piece)
      std::memcpy(out + at, in + at, piece);
    std::memcpy(out + bytes - piece, in + bytes - piece, piece);
  }
}

// The strides are the distances between row starts, so a tightly packed buffer and the wider
// screen can stand on either side.
void copyRows(std::uint8_t* out, std::ptrdiff_t outStride, const std::uint8_t* in, std::ptrdiff_t inStride,
              std::size_t bytes, int rows) {
  if (bytes >= 64) {
    for (int row = 0; row < rows; ++row, out += outStride, in += inStride)
      std::memcpy(out, in, bytes);
  } else if (bytes >= 16) {
    copyRowsInPieces<16>(out, outStride, in, inStride, bytes, rows);
  } else if (bytes >= 8) {
    copyRowsInPieces<8>(out, outStride, in, inStride, bytes, rows);
  } else {
    // Under 8 bytes even the smaller piece would reach outside the row, so these go byte by byte.
    for (int row = 0; row < rows; ++row, out += outStride, in += inStride) {
      for (std::size_t at = 0; at < bytes; ++at)
        out[at] = in[at];
    }
  }
}

[[noreturn]] void fail(const char* service, const std::string& what) {
  throw RuntimeError(std::string(service) + ": " + what);
}

// std::to_string writes six decimals, which are trimmed for the messages: 2.500000 becomes 2.5.
// The trim stops at the decimal point, so 100.000000 becomes 100 and keeps its own zeros.
std::string numberText(double value) {
  std::string text = std::to_string(value);
  text.erase(text.find_last_not_of('0') + 1);
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

// An integer argument that must lie within [low, high].
// The message for an integer argument outside its range; kept out of line, since every
// coordinate of every call passes through integerIn and none of the show's goes wrong.
[[noreturn, gnu::cold, gnu::noinline]] void failOutside(Number value, int low, int high, const char* service,
                                                        const char* what) {
  fail(service, std::string(what) + " " + numberText(value) + " is outside " + std::to_string(low) + "-" +
                    std::to_string(high));
}

// Rounds first and tests afterwards, so a fraction counts as the integer it rounds to. The test is
// made on 64 bits, before the narrowing to int, so that a huge value is refused instead of
// wrapping into the range.
inline int integerIn(Number value, int low, int high, const char* service, const char* what) {
  const std::int64_t rounded = roundToInteger(value);
  if (rounded < low || rounded > high) failOutside(value, low, high, service, what);
  return static_cast<int>(rounded);
}

}  // namespace

// Platform and observer are abstract and used through references, so both must outlive this
// object. The time of day is asked for once; later times come from adding show time to it.
ScreenServices::ScreenServices(Platform& platform, RunObserver& observer,
                               std::vector<std::string> messageTable)
    : platform_(platform),
      observer_(observer),
      messages_(std::move(messageTable)),
      timeOfDayAtStart_(platform.timeOfDayAtStart()) {
  // The program starts on the 80-column text screen it was launched from.
  screen_.palette = defaultPalette();
  // The marks must be set before the first step, or a wake the observer wants right at the start
  // would not be planned for.
  wake_ = observer_.nextWake();
  planAttention();
}

// The clock, the refresh and the trap.

void ScreenServices::attend() {
  // The refresh goes first, so an observer woken at the same moment sees a screen that has already
  // been presented.
  if (ticks_ >= nextRefreshTicks_) present();
  // Asked again on each visit, because the observer may have changed its wish. One that leaves its
  // wake at a moment already passed is called again at the next visit.
  wake_ = observer_.nextWake();
  if (stepCount_ >= wake_.step || ticks_ >= wake_.ticks) report(Mark::wake);
  planAttention();
}

void ScreenServices::present() {
  // Rounds the clock down to a whole refresh. If a refresh took 10 ticks and the clock stood at
  // 37, this would present at 30 and plan the next for 40; refreshes jumped over on the way are
  // not presented one by one.
  const ShowTicks refresh = ticks_ / showTicksPerRefresh * showTicksPerRefresh;
  platform_.waitUntil(refresh);
  platform_.present(screen_, refresh);
  nextRefreshTicks_ = refresh + showTicksPerRefresh;
  // Events come back through keyPressed and requestEnd, which only note them. The end is thrown
  // after the pump has returned, so no exception passes through the platform's event code.
  platform_.pumpEvents(*this);
  if (endRequest_) throw ProgramEnd{*endRequest_};
}

// May throw ProgramEnd, since the observer can ask for the end from within observe. A new wake is
// fetched afterwards, because the one just served is used up.
void ScreenServices::report(Mark mark) {
  const Moment moment{mark, scene_, stepCount_, pass_, ticks_};
  observer_.observe(moment, screen_, *this);
  wake_ = observer_.nextWake();
  if (endRequest_) throw ProgramEnd{*endRequest_};
  planAttention();
}

// Must run after each change to nextRefreshTicks_ or wake_, or a moment would be missed or come
// late. A default Wake holds the largest values, which leaves the refresh as the next thing due.
// The wake's pass is not included: beginPass tests it directly.
void ScreenServices::planAttention() {
  attentionTicks_ = std::min(nextRefreshTicks_, wake_.ticks);
  attentionStep_ = wake_.step;
}

// The clock never runs backwards: a time already past leaves it where it is, though attend still
// runs. A jump forward can end the run, because attend may throw ProgramEnd.
void ScreenServices::moveClockTo(ShowTicks ticks) {
  ticks_ = std::max(ticks_, ticks);
  attend();
}

// Returns only if no handler is set or no press is waiting; otherwise it leaves by an exception.
void ScreenServices::fireTrap() {
  // A press recorded before the handler is named waits for it.
  if (!trapHandler_ || !trap_.take()) return;
  trapHandler_();
  // The handler ends the program itself; should it ever return, the show ends all the same.
  endProgram();
}

void ScreenServices::markScene(Scene scene) {
  // Set before the report so that the observer's Moment names the scene about to start. Scene
  // starts are reported whatever the wake says.
  scene_ = scene;
  report(Mark::sceneStart);
}

void ScreenServices::beginPass() {
  ++pass_;
  // Most passes have nothing the observer asked for; they go by without a call.
  if (pass_ >= wake_.pass) report(Mark::passStart);
}

bool ScreenServices::keyPressed(const KeyPress& key) {
  return trap_.press(key);
}

// Stores the status and returns, to be acted on at the next check in present or report. A second
// request before then replaces the first one's status.
void ScreenServices::requestEnd(int status) {
  endRequest_ = status;
}

// Screen and text.

void ScreenServices::setScreenMode(Number mode) {
  const std::int64_t number = roundToInteger(mode);
  // Read before the switch, so that text mode entered from mode 13 has 40 columns and from mode 2
  // has 80.
  const int previousColumns = screen_.columns;
  switch (number) {
    case 13:
      screen_.mode = ScreenMode::graphics;
      screen_.width = graphicsWidth;
      screen_.height = screenHeight;
      screen_.columns = 40;
      // Only mode 13 restores the default palette; modes 2 and 0 keep the colours that were set.
      screen_.palette = defaultPalette();
      screen_.textForeground = 15;
      break;
    case 2:
      screen_.mode = ScreenMode::highResolution;
      screen_.width = highResolutionWidth;
      screen_.height = screenHeight;
      screen_.columns = 80;
      screen_.textForeground = 1;
      break;
    case 0:
      // The text screen keeps the width of the mode it is entered from.
      screen_.mode = ScreenMode::text;
      // With no width or height, onScreen is false for every point while text mode is on.
      screen_.width = 0;
      screen_.height = 0;
      screen_.columns = previousColumns;
      screen_.textForeground = 7;
      break;
    default:
      // Throws before anything has changed, so a bad mode number leaves the screen as it was.
      fail("setScreenMode", "mode " + numberText(mode) + " is not 13, 2 or 0");
  }
  screen_.textBackground = 0;
  screen_.pixels.fill(0);
  // The whole array was cleared, not just the part in use, so all 200 rows get a new stamp.
  screen_.stampRows(0, Screen::maxHeight - 1);
  screen_.cells.fill(TextCell{});
  screen_.cursorRow = 1;
  screen_.cursorColumn = 1;
}

void ScreenServices::setTextColour(Number foreground) {
  const int highest = screen_.isGraphics() ? 255 : 31;
  screen_.textForeground = integerIn(foreground, 0, highest, "setTextColour", "foreground");
}

void ScreenServices::setTextColour(Number foreground, Number background) {
  // Refused here, so in mode 13 the background stays at the 0 that setScreenMode stored.
  if (screen_.mode == ScreenMode::graphics) fail("setTextColour", "mode 13 takes no background colour");
  setTextColour(foreground);
  const int highest = screen_.isGraphics() ? 255 : 15;
  screen_.textBackground = integerIn(background, 0, highest, "setTextColour", "background");
}

void ScreenServices::locateCursor(Number row, Number column) {
  // Both values are checked before either is stored, so a bad column does not leave the cursor
  // half moved.
  const int newRow = integerIn(row, 1, Screen::rows, "locateCursor", "row");
  const int newColumn = integerIn(column, 1, screen_.columns, "locateCursor", "column");
  screen_.cursorRow = newRow;
  screen_.cursorColumn = newColumn;
}

void ScreenServices::printText(std::string_view text, LineEnd lineEnd) {
  // The cast keeps codes from 128 up positive where char is signed; they index the font and would
  // otherwise point before its start.
  for (const char character : text)
    printCharacter(static_cast<std::uint8_t>(character));
  // A text that fills its row has already wrapped. In mode 13, 40 characters from column 1 with a
  // line end leave the cursor two rows down, with an empty row between, unless the bottom of the
  // screen stops it.
  if (lineEnd == LineEnd::yes) newLine();
}

void ScreenServices::printCharacter(std::uint8_t character) {
  if (screen_.isGraphics()) {
    // The glyph replaces its whole cell: lit pixels in the text colour, the rest in the background.
    const Glyph& glyph = font8x8[character];
    // The cursor counts from 1 and pixels from 0: row 3, column 5 starts at x = 32, y = 16.
    const int left = (screen_.cursorColumn - 1) * Screen::cellSize;
    const int top = (screen_.cursorRow - 1) * Screen::cellSize;
    const auto foreground = static_cast<std::uint8_t>(screen_.textForeground);
    const auto background = static_cast<std::uint8_t>(screen_.textBackground);
    screen_.stampRows(top, top + Screen::cellSize - 1);
    for (int y = 0; y < Screen::cellSize; ++y) {
      for (int x = 0; x < Screen::cellSize; ++x) {
        screen_.pixel(left + x, top + y) = glyphPixelLit(glyph, x, y) ? foreground : background;
      }
    }
  } else {
    screen_.cell(screen_.cursorRow, screen_.cursorColumn) = {
        character, static_cast<std::uint8_t>(screen_.textForeground),
        static_cast<std::uint8_t>(screen_.textBackground)};
  }
  // Wraps as soon as the last column is filled, not at the next character, so a character in the
  // bottom right cell scrolls the screen at once.
  if (++screen_.cursorColumn > screen_.columns) newLine();
}

void ScreenServices::newLine() {
  screen_.cursorColumn = 1;
  if (screen_.cursorRow < Screen::rows) {
    ++screen_.cursorRow;
    return;
  }
  // Below the last row the screen scrolls up by one text row.
  if (screen_.isGraphics()) {
    // In mode 13 one text row is 320 x 8 = 2560 pixels of 64000. The copy runs towards lower
    // addresses, which std::copy allows for overlapping ranges, and the cursor stays on the last
    // row.
    const auto rowBytes = static_cast<std::ptrdiff_t>(screen_.width) * Screen::cellSize;
    const auto total = static_cast<std::ptrdiff_t>(screen_.width) * screen_.height;
    auto first = screen_.pixels.begin();
    std::copy(first + rowBytes, first + total, first);
    std::fill(first + total - rowBytes, first + total, std::uint8_t{0});
    screen_.stampRows(0, screen_.height - 1);
  } else {
    const auto rowCells = static_cast<std::ptrdiff_t>(screen_.columns);
    const auto total = rowCells * Screen::rows;
    auto first = screen_.cells.begin();
    std::copy(first + rowCells, first + total, first);
    std::fill(first + total - rowCells, first + total, TextCell{});
  }
}

// Clears to colour 0 or default cells and sends the cursor home; the mode, the palette and the
// text colours stay.
void ScreenServices::clearScreen() {
  if (screen_.isGraphics()) {
    std::fill_n(screen_.pixels.begin(), screen_.width * screen_.height, std::uint8_t{0});
    screen_.stampRows(0, screen_.height - 1);
  } else {
    screen_.cells.fill(TextCell{});
  }
  screen_.cursorRow = 1;
  screen_.cursorColumn = 1;
}

// Drawing.

void ScreenServices::requireGraphics(const char* service) const {
  if (!screen_.isGraphics()) fail(service, "needs a graphics mode");
}

std::uint8_t ScreenServices::colourArgument(Number colour, const char* service) const {
  return static_cast<std::uint8_t>(integerIn(colour, 0, 255, service, "colour"));
}

// Points off the screen are allowed here, so shapes may reach over its edge. The 16-bit range also
// keeps sums and differences of two coordinates well within an int.
int ScreenServices::coordinate(Number value, const char* service) const {
  return integerIn(value, -32768, 32767, service, "coordinate");
}

void ScreenServices::drawLine(Number x1, Number y1, Number x2, Number y2, Number colour) {
  requireGraphics("drawLine");
  const int top = coordinate(y1, "drawLine");
  const int bottom = coordinate(y2, "drawLine");
  drawing::line(screen_, coordinate(x1, "drawLine"), top, coordinate(x2, "drawLine"), bottom,
                colourArgument(colour, "drawLine"));
  // The ends may come in either order and lie off the screen; stampRows drops the rows outside. A
  // stamp on an unchanged row merely costs a comparison, but a changed row without one could be
  // passed over by an output.
  screen_.stampRows(std::min(top, bottom), std::max(top, bottom));
}

void ScreenServices::drawBox(Number x1, Number y1, Number x2, Number y2, Number colour) {
  requireGraphics("drawBox");
  const int top = coordinate(y1, "drawBox");
  const int bottom = coordinate(y2, "drawBox");
  drawing::box(screen_, coordinate(x1, "drawBox"), top, coordinate(x2, "drawBox"), bottom,
               colourArgument(colour, "drawBox"));
  screen_.stampRows(std::min(top, bottom), std::max(top, bottom));
}

void ScreenServices::fillBox(Number x1, Number y1, Number x2, Number y2, Number colour) {
  requireGraphics("fillBox");
  const int top = coordinate(y1, "fillBox");
  const int bottom = coordinate(y2, "fillBox");
  drawing::filledBox(screen_, coordinate(x1, "fillBox"), top, coordinate(x2, "fillBox"), bottom,
                     colourArgument(colour, "fillBox"));
  screen_.stampRows(std::min(top, bottom), std::max(top, bottom));
}

void ScreenServices::plotPoint(Number x, Number y, Number colour) {
  requireGraphics("plotPoint");
  const int px = coordinate(x, "plotPoint");
  const int py = coordinate(y, "plotPoint");
  const std::uint8_t attribute = colourArgument(colour, "plotPoint");
  // A point off the screen is ignored, but only after its colour has been checked, so a bad colour
  // fails wherever the point lies.
  if (!screen_.onScreen(px, py)) return;
  screen_.pixel(px, py) = attribute;
  screen_.stampRows(py, py);
}

Number ScreenServices::readPoint(Number x, Number y) const {
  requireGraphics("readPoint");
  const int px = coordinate(x, "readPoint");
  const int py = coordinate(y, "readPoint");
  // -1 cannot be mistaken for a pixel, whose value is 0-255.
  return screen_.onScreen(px, py) ? screen_.pixel(px, py) : Number{-1};
}

void ScreenServices::drawCircle(Number x, Number y, Number radius, Number colour) {
  requireGraphics("drawCircle");
  const int r = coordinate(radius, "drawCircle");
  if (r < 0) fail("drawCircle", "radius " + numberText(radius) + " is negative");
  const int centre = coordinate(y, "drawCircle");
  drawing::circle(screen_, coordinate(x, "drawCircle"), centre, r, colourArgument(colour, "drawCircle"));
  // The circle is squeezed down, never stretched: it stays within its radius of the centre.
  screen_.stampRows(std::int64_t{centre} - r, std::int64_t{centre} + r);
}

void ScreenServices::floodFill(Number x, Number y, Number fill, Number border) {
  requireGraphics("floodFill");
  drawing::floodFill(screen_, coordinate(x, "floodFill"), coordinate(y, "floodFill"),
                     colourArgument(fill, "floodFill"), colourArgument(border, "floodFill"));
  // How far the fill spreads is not known here, so every row counts as drawn on.
  screen_.stampRows(0, screen_.height - 1);
}

ScreenServices::Rectangle ScreenServices::grabRectangle(Number x1, Number y1, Number x2, Number y2,
                                                        const BlockBuffer& buffer,
                                                        const char* service) const {
  const int ax = coordinate(x1, service);
  const int ay = coordinate(y1, service);
  const int bx = coordinate(x2, service);
  const int by = coordinate(y2, service);
  // The corners may be given in any order. Once sorted, testing the top left and bottom right ones
  // is enough to know that the whole rectangle is on the screen.
  const int left = std::min(ax, bx);
  const int top = std::min(ay, by);
  const int right = std::max(ax, bx);
  const int bottom = std::max(ay, by);
  if (!screen_.onScreen(left, top) || !screen_.onScreen(right, bottom)) {
    fail(service, "the rectangle (" + std::to_string(left) + ", " + std::to_string(top) + ")-(" +
                      std::to_string(right) + ", " + std::to_string(bottom) + ") is not on the screen");
  }
  // Both corners belong to the block: (10, 5)-(25, 20) is 16 x 16, which needs 256 bytes besides
  // the header.
  const int width = right - left + 1;
  const int height = bottom - top + 1;
  const std::size_t needed = BlockBuffer::headerBytes + static_cast<std::size_t>(width) * height;
  if (needed > buffer.capacityBytes()) {
    fail(service, "the block needs " + std::to_string(needed) + " bytes, the buffer holds " +
                      std::to_string(buffer.capacityBytes()));
  }
  return {left, top, width, height};
}

void ScreenServices::requireBlockOnScreen(int left, int top, int width, int height,
                                          const char* service) const {
  // Tested first, because the far corner of an empty block lies one before its start and could
  // pass the test below.
  if (width <= 0 || height <= 0) fail(service, "the buffer holds no block");
  // The far corner is the last pixel, hence the - 1: in mode 13 a block 15 wide fits at x = 305,
  // where it ends at 319, but not at 306.
  if (!screen_.onScreen(left, top) || !screen_.onScreen(left + width - 1, top + height - 1)) {
    fail(service, "a block of " + std::to_string(width) + " x " + std::to_string(height) + " at (" +
                      std::to_string(left) + ", " + std::to_string(top) + ") is not on the screen");
  }
}

void ScreenServices::grabBlock(Number x1, Number y1, Number x2, Number y2, BlockBuffer& buffer) {
  requireGraphics("grabBlock");
  const Rectangle block = grabRectangle(x1, y1, x2, y2, buffer, "grabBlock");
  // The size goes into the header and the rows follow without gaps, which is the layout putBlock
  // reads back.
  buffer.writeHeader(block.width, block.height);
  unsigned char* out = buffer.bytes() + BlockBuffer::headerBytes;
  copyRows(out, block.width, &screen_.pixel(block.left, block.top), screen_.width,
           static_cast<std::size_t>(block.width), block.height);
}

void ScreenServices::putBlock(Number x, Number y, const BlockBuffer& buffer, Number combineMode) {
  requireGraphics("putBlock");
  const int left = coordinate(x, "putBlock");
  const int top = coordinate(y, "putBlock");
  const int mode = integerIn(combineMode, 0, 4, "putBlock", "combine mode");
  const int width = buffer.width();
  const int height = buffer.height();
  requireBlockOnScreen(left, top, width, height, "putBlock");
  const unsigned char* in = buffer.bytes() + BlockBuffer::headerBytes;
  std::uint8_t* out = &screen_.pixel(left, top);
  const auto rowBytes = static_cast<std::size_t>(width);
  // Every check is done by now, so a refused call has neither drawn nor stamped anything.
  screen_.stampRows(top, top + height - 1);
  // The plain copy is the only mode the show uses, and the hottest drawing of the main loop.
  if (mode == 3) {
    copyRows(out, screen_.width, in, width, rowBytes, height);
    return;
  }
  for (int row = 0; row < height; ++row, in += width, out += screen_.width) {
    for (int i = 0; i < width; ++i) {
      // Mode 3 has returned and integerIn admits only 0-4, so the default case is mode 4, the
      // exclusive or; putting the same block twice that way restores what was there.
      switch (mode) {
        case 0:
          out[i] |= in[i];
          break;
        case 1:
          out[i] &= in[i];
          break;
        case 2:
          // The inversion is done on an int and the cast keeps its low 8 bits: 5 becomes 250.
          out[i] = static_cast<std::uint8_t>(~in[i]);
          break;
        default:
          out[i] ^= in[i];
          break;
      }
    }
  }
}

void ScreenServices::moveBlock(Number x1, Number y1, Number x2, Number y2, Number x, Number y,
                               const BlockBuffer& room) {
  requireGraphics("moveBlock");
  // The room is only measured and nothing is written to it: a move fails for the same lack of
  // space as a grab into that buffer would.
  const Rectangle block = grabRectangle(x1, y1, x2, y2, room, "moveBlock");
  const int left = coordinate(x, "moveBlock");
  const int top = coordinate(y, "moveBlock");
  requireBlockOnScreen(left, top, block.width, block.height, "moveBlock");
  // A grab and a put read every source row before writing any: rows that overlap must be moved
  // in the order that reads each before it is overwritten.
  const auto rowBytes = static_cast<std::size_t>(block.width);
  const std::uint8_t* in = &screen_.pixel(block.left, block.top);
  std::uint8_t* out = &screen_.pixel(left, top);
  screen_.stampRows(top, top + block.height - 1);
  // Moving 10 rows from y = 50 to y = 52 writes row 0 onto source row 2, so a move down starts at
  // the bottom. A move up or sideways starts at the top, and memmove handles overlap within a row.
  if (top <= block.top) {
    for (int row = 0; row < block.height; ++row)
      std::memmove(out + row * screen_.width, in + row * screen_.width, rowBytes);
  } else {
    for (int row = block.height - 1; row >= 0; --row)
      std::memmove(out + row * screen_.width, in + row * screen_.width, rowBytes);
  }
}

void ScreenServices::setPalette(Number attribute, Number value) {
  const int entry = integerIn(attribute, 0, 255, "setPalette", "attribute");
  const std::int64_t packed = roundToInteger(value);
  // -1 leaves the entry's colour alone, yet the call still waits for the next refresh.
  if (packed != -1) {
    // Red is in the lowest byte, then green, then blue: 330303 is 63 + 10 * 256 + 5 * 65536, so
    // red 63, green 10, blue 5.
    const auto red = packed & 0xFF;
    const auto green = (packed >> 8) & 0xFF;
    const auto blue = (packed >> 16) & 0xFF;
    // The limits on the whole number are needed as well, because the masks drop higher bits and
    // 16777216 would pass as black.
    if (packed < 0 || packed > 0xFFFFFF || red > 63 || green > 63 || blue > 63) {
      fail("setPalette", "value " + numberText(value) + " has a component outside 0-63");
    }
    screen_.palette[static_cast<std::size_t>(entry)] = {
        static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green), static_cast<std::uint8_t>(blue)};
  }
  // Every palette state is shown for at least one refresh.
  moveClockTo(nextRefreshTicks_);
}

// Sound, time, random numbers and messages.

void ScreenServices::playTone(Number frequencyHz, Number durationTicks) {
  // Written as a negated range so that a NaN, which fails every comparison, is refused too.
  if (!(frequencyHz >= 37 && frequencyHz <= 32767)) {
    fail("playTone", "frequency " + numberText(frequencyHz) + " is outside 37-32767 Hz");
  }
  if (!(durationTicks >= 0 && durationTicks <= 65535)) {
    fail("playTone", "duration " + numberText(durationTicks) + " is outside 0-65535 ticks");
  }
  // At most two tones may be pending; a third holds the show until the first has ended. Refreshes
  // and the observer are served during that wait, so it can also end the run.
  while (tones_.pendingAt(ticks_) >= 2)
    moveClockTo(tones_.firstEnd());
  Tone tone;
  tone.frequencyHz = frequencyHz;
  tone.durationTicks = durationTicks;
  tone.step = stepCount_;
  tone.pass = pass_;
  platform_.queueTone(tones_.queue(tone, ticks_));
}

// Follows the show clock, not the wall clock, and wraps at midnight: a start at 86399.5 plus one
// second gives 8640050 hundredths, which leaves 50, so 0.5.
Number ScreenServices::readTimer() const {
  constexpr double hundredthsPerDay = 8640000;
  const double seconds = timeOfDayAtStart_ + showSeconds(ticks_);
  const double hundredths = std::fmod(std::floor(seconds * 100), hundredthsPerDay);
  return static_cast<Number>(hundredths / 100);
}

// The low 8 bits of the old state survive, so the same seed repeats a sequence only if those bits
// are also the same.
void ScreenServices::seedRandom(double seed) {
  random_.seed(seed);
}

// A 24-bit state divided by 2 to the 24th is exact even in a 32-bit float, so the conversion
// cannot round a number up to 1.
Number ScreenServices::nextRandom() {
  return static_cast<Number>(random_.next());
}

std::string_view ScreenServices::nextMessageLine() {
  return messages_.next();
}

void ScreenServices::rewindMessages() {
  messages_.rewind();
}

// Does not return. It reports status 0 and a finished run, whereas an end asked for through
// requestEnd carries its own status and counts as requested.
void ScreenServices::endProgram() {
  throw ProgramEnd{0, RunEnd::finished};
}

// The Esc trap.

void ScreenServices::defineTrapKey(Number flags, Number code) {
  const int stateFlags = integerIn(flags, 0, 255, "defineTrapKey", "shift-state flags");
  const int scan = integerIn(code, 1, 127, "defineTrapKey", "scan code");
  trap_.define(static_cast<std::uint8_t>(stateFlags), scan);
}

void ScreenServices::enableTrap() {
  trap_.enable();
}

// The handler is kept and called later from fireTrap, so whatever it refers to must live that
// long. An empty one makes presses wait again.
void ScreenServices::setTrapHandler(std::function<void()> handler) {
  trapHandler_ = std::move(handler);
}

}  // namespace vexor
