// The terminal tests' eyes: reads what tmux shows in a pane (capture-pane -e, the cells with
// their colours) and compares it with the show run headless and reduced to cells the same way.
// The show's moving parts (the ball, the ticker, the logo, the ramps) are wherever the wall clock
// has them, so the checks are on what holds still: the playfield's interior colour across the
// middle, and every cell outside the playfield that keeps its colour over a spread of moments.
//
// PANE is a capture of a pane of COLUMNS x ROWS cells.
//
//   vexor_terminal_probe check PANE FORM COLUMNS ROWS  the pane shows the running show in FORM
//                                                      (truecolor, 256 or 16), and nothing else
//   vexor_terminal_probe picture PANE COLUMNS ROWS OUT.ppm  the pane as a picture, 2 pixels a cell
//   vexor_terminal_probe red PANE COLUMNS ROWS         the middle is one pure red (the fade)
//   vexor_terminal_probe listing                       the listing Esc leaves, as plain text
//   vexor_terminal_probe display PICTURE.ppm           ansilove's picture of the --ans file of
//                                                      that listing shows its cells: 8 x 16
//                                                      pixels each, in their colours
//   vexor_terminal_probe movie FILE COLUMNS ROWS       the --ans-movie file of that listing: a
//                                                      stream a terminal of that size takes,
//                                                      pictures of the show, then the listing
//   vexor_terminal_probe ticker PLAIN COLUMNS ROWS     the pane's ticker row (PLAIN a capture
//                                                      without colours) is text of the ticker's
//                                                      messages, in their order
//   vexor_terminal_probe shot SHOT.ppm X Y W H         that area of a screenshot (a terminal's
//                                                      window) shows the show's sixel pictures

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "frame/codePage437.hpp"
#include "frame/font.hpp"
#include "messages/messageTable.hpp"
#include "messages/messageTicker.hpp"
#include "picture/screenImage.hpp"
#include "picture/textListing.hpp"
#include "platform/headless/headlessPlatform.hpp"
#include "platform/terminal/blockPicture.hpp"
#include "platform/terminal/cellColours.hpp"
#include "platform/terminal/terminalForm.hpp"
#include "platform/terminal/tickerText.hpp"
#include "show/program.hpp"
#include "terminal/paneCells.hpp"

namespace vexor {
namespace {

// The largest difference of a colour component that still counts as the same colour: tmux keeps
// the colours exactly, so this only allows for the rounding of an average.
constexpr int tolerance = 6;

bool near(Rgb8 a, Rgb8 b) {
  return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
         std::abs(a.blue - b.blue) <= tolerance;
}

std::string text(Rgb8 colour) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
  return buffer;
}

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The show headless, from a time of day, up to a main-loop pass: its screen there.
Screen screenAt(double timeOfDay, std::uint64_t pass) {
  HeadlessPlatform platform(timeOfDay);
  Screen screen;
  platform.at(When::atPass(pass), [&screen](const Moment&, const Screen& now, EventSink& sink) {
    screen = now;
    sink.requestEnd(0);
  });
  Program program(platform, platform);
  program.run();
  return screen;
}

// The pane's pixels as the form's colours: the reference reduced as the program reduces it.
struct PixelGrid {
  int columns = 0;
  int rows = 0;  // pixel rows, two a cell
  std::vector<Rgb8> pixels;
  Rgb8 at(int x, int y) const { return pixels[static_cast<std::size_t>(y * columns + x)]; }
};

PixelGrid reducedShow(const Screen& screen, const CellFit& fit, CellColours form) {
  const IndexedImage image = screenImage(screen);
  const BlockReducer reducer(image.width, image.height, fit);
  BlockPicture blocks;
  reducer.reduce(image, blocks);
  CellPainter painter(form, fit.columns * fit.rows);
  std::vector<TerminalCell> cells;
  for (const PixelPair& pair : blocks.cells)
    cells.push_back(painter.cell(pair));
  if (tickerNeedsText(image.width, image.height, fit))
    TickerText(fit, form).apply(image, reducer, painter, blocks, cells);
  PixelGrid grid{fit.columns, fit.rows * 2, {}};
  grid.pixels.resize(static_cast<std::size_t>(grid.columns * grid.rows));
  for (int row = 0; row < fit.rows; ++row) {
    for (int column = 0; column < fit.columns; ++column) {
      const TerminalCell& cell = cells[static_cast<std::size_t>(row * fit.columns + column)];
      const PaneCell shown = paneCellOf(cell, form);
      grid.pixels[static_cast<std::size_t>(row * 2 * grid.columns + column)] = shown.upper;
      grid.pixels[static_cast<std::size_t>((row * 2 + 1) * grid.columns + column)] = shown.lower;
    }
  }
  return grid;
}

PixelGrid paneGrid(const PaneCells& pane, const CellFit& fit) {
  PixelGrid grid{fit.columns, fit.rows * 2, {}};
  grid.pixels.resize(static_cast<std::size_t>(grid.columns * grid.rows));
  for (int row = 0; row < fit.rows; ++row) {
    for (int column = 0; column < fit.columns; ++column) {
      const PaneCell& cell = pane.at(fit.column + column, fit.row + row);
      grid.pixels[static_cast<std::size_t>(row * 2 * grid.columns + column)] = cell.upper;
      grid.pixels[static_cast<std::size_t>((row * 2 + 1) * grid.columns + column)] = cell.lower;
    }
  }
  return grid;
}

// The commonest colour in a rectangle of pixels.
Rgb8 commonest(const PixelGrid& grid, int x0, int y0, int x1, int y1) {
  std::map<std::uint32_t, int> counts;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const Rgb8 c = grid.at(x, y);
      ++counts[static_cast<std::uint32_t>(c.red << 16 | c.green << 8 | c.blue)];
    }
  }
  const auto best = std::max_element(counts.begin(), counts.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
  return {static_cast<std::uint8_t>(best->first >> 16), static_cast<std::uint8_t>(best->first >> 8),
          static_cast<std::uint8_t>(best->first)};
}

int check(const std::string& panePath, const std::string& formName, int columns, int rows) {
  const std::optional<TerminalForm> form = terminalFormNamed(formName);
  if (!form || *form == TerminalForm::sixel) {
    std::cout << "unknown cell form " << formName << "\n";
    return 2;
  }
  const CellColours colours = *form == TerminalForm::truecolor  ? CellColours::truecolor
                              : *form == TerminalForm::xterm256 ? CellColours::xterm256
                                                                : CellColours::ansi16;
  const PaneCells pane = parsePane(readAll(panePath), columns, rows);
  const CellFit fit = fitCells(pane.columns, pane.rows);
  if (fit.columns < 16) {
    std::cout << "the pane holds " << pane.columns << " x " << pane.rows << " cells, too few for the show\n";
    return 1;
  }
  const PixelGrid seen = paneGrid(pane, fit);
  // Moments spread over the animation, from different times of day, so that the ball, the
  // ticker, the logo and the ramps are somewhere else in each.
  std::vector<PixelGrid> references;
  for (int moment = 0; moment < 16; ++moment) {
    const double timeOfDay = 30000.0 + moment * 3001.0;
    const auto pass = 300 + static_cast<std::uint64_t>(moment) * 211;
    references.push_back(reducedShow(screenAt(timeOfDay, pass), fit, colours));
  }
  std::ostringstream failures;
  // The playfield: its interior colour fills the middle, whatever the ball covers of it.
  const int x0 = seen.columns * 3 / 8, x1 = seen.columns * 5 / 8, y0 = seen.rows * 3 / 8,
            y1 = seen.rows * 5 / 8;
  const Rgb8 interior = commonest(references.front(), x0, y0, x1, y1);
  const Rgb8 middle = commonest(seen, x0, y0, x1, y1);
  if (!near(middle, interior))
    failures << "the middle shows " << text(middle) << " instead of the playfield's " << text(interior)
             << "\n";
  // Outside the playfield (the side bands, the bars, the frame's outside) every pixel that holds
  // still in the show must be there in its colour.
  const int bandWidth = seen.columns * 24 / 320;
  int compared = 0;
  for (int y = 0; y < seen.rows; ++y) {
    for (int x = 0; x < seen.columns; ++x) {
      const bool outside = x < bandWidth || x >= seen.columns - bandWidth;
      if (!outside) continue;
      const Rgb8 expected = references.front().at(x, y);
      const bool still = std::all_of(references.begin(), references.end(),
                                     [&](const PixelGrid& r) { return r.at(x, y) == expected; });
      if (!still) continue;
      ++compared;
      if (!near(seen.at(x, y), expected)) {
        failures << "pixel (" << x << ", " << y << ") of the side bands shows " << text(seen.at(x, y))
                 << " instead of " << text(expected) << "\n";
      }
    }
  }
  // Around the picture the screen is clear: nothing of an earlier fit is left.
  for (int row = 0; row < pane.rows; ++row) {
    for (int column = 0; column < pane.columns; ++column) {
      const bool inside = column >= fit.column && column < fit.column + fit.columns && row >= fit.row &&
                          row < fit.row + fit.rows;
      const PaneCell& cell = pane.at(column, row);
      if (!inside && !(cell.upper == Rgb8{} && cell.lower == Rgb8{}))
        failures << "cell (" << column << ", " << row << ") outside the picture is not clear\n";
    }
  }
  if (compared < seen.rows) failures << "too little of the side bands holds still to compare\n";
  const std::string report = failures.str();
  if (report.empty()) {
    std::cout << "the middle shows " << text(middle) << "; " << compared
              << " still pixels of the side bands match\n";
    return 0;
  }
  std::cout << report.substr(0, 2000);
  return 1;
}

void writePpm(const std::string& path, int width, int height, const std::vector<Rgb8>& pixels, int scale) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << width * scale << " " << height * scale << "\n255\n";
  for (int y = 0; y < height * scale; ++y) {
    for (int x = 0; x < width * scale; ++x) {
      const Rgb8& c = pixels[static_cast<std::size_t>(y / scale * width + x / scale)];
      out.put(static_cast<char>(c.red)).put(static_cast<char>(c.green)).put(static_cast<char>(c.blue));
    }
  }
}

int picture(const std::string& panePath, int columns, int rows, const std::string& out) {
  const PaneCells pane = parsePane(readAll(panePath), columns, rows);
  std::vector<Rgb8> pixels(static_cast<std::size_t>(pane.columns * pane.rows * 2));
  for (int row = 0; row < pane.rows; ++row) {
    for (int column = 0; column < pane.columns; ++column) {
      pixels[static_cast<std::size_t>(row * 2 * pane.columns + column)] = pane.at(column, row).upper;
      pixels[static_cast<std::size_t>((row * 2 + 1) * pane.columns + column)] = pane.at(column, row).lower;
    }
  }
  writePpm(out, pane.columns, pane.rows * 2, pixels, 4);
  return 0;
}

// Whether the middle of the picture is one pure red, as the fade leaves it.
int red(const std::string& panePath, int columns, int rows) {
  const PaneCells pane = parsePane(readAll(panePath), columns, rows);
  const CellFit fit = fitCells(pane.columns, pane.rows);
  if (fit.columns < 16) return 1;
  const PixelGrid seen = paneGrid(pane, fit);
  const Rgb8 first = seen.at(seen.columns / 2, seen.rows / 2);
  if (first.red == 0 || first.green != 0 || first.blue != 0) return 1;
  for (int y = seen.rows / 4; y < seen.rows * 3 / 4; ++y) {
    for (int x = seen.columns / 4; x < seen.columns * 3 / 4; ++x) {
      if (!(seen.at(x, y) == first)) return 1;
    }
  }
  std::cout << text(first) << "\n";
  return 0;
}

// A screenshot as ImageMagick writes it for a .ppm name: binary P6, 8 bits per component.
std::optional<PixelGrid> readShot(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  PixelGrid shot;
  in >> magic >> shot.columns >> shot.rows >> maxValue;
  if (!in || magic != "P6" || maxValue != 255 || shot.columns <= 0 || shot.rows <= 0) return std::nullopt;
  in.get();
  std::vector<char> bytes(static_cast<std::size_t>(shot.columns * shot.rows * 3));
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!in) return std::nullopt;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    shot.pixels.push_back({static_cast<std::uint8_t>(bytes[i]), static_cast<std::uint8_t>(bytes[i + 1]),
                           static_cast<std::uint8_t>(bytes[i + 2])});
  }
  return shot;
}

// The screenshot's area X Y W H (a terminal window) shows the running show as sixel pictures:
// the playfield's interior colour across the middle (as exactly as the sixel format's whole
// percent carry it) and red side bands at both edges.
int shot(const std::string& path, int x, int y, int width, int height) {
  const std::optional<PixelGrid> read = readShot(path);
  // An area narrower than the border it skips (a window not at its size yet) is no area.
  if (!read || x < 0 || y < 0 || width < 8 || height < 8 || x + width > read->columns ||
      y + height > read->rows) {
    std::cout << "no screenshot with that area in " << path << "\n";
    return 2;
  }
  const PixelGrid& grid = *read;
  // The picture is what is not black along the middle row, inside the window's border.
  const int row = y + height / 2;
  const auto lit = [&](int column) { return !(grid.at(column, row) == Rgb8{}); };
  int left = x + 3;
  while (left < x + width - 3 && !lit(left))
    ++left;
  int right = x + width - 4;
  while (right > left && !lit(right))
    --right;
  const int pictureWidth = right - left + 1;
  // And its height along the middle column: a picture larger than the terminal shows is cut, and
  // what is cut stays black, so the whole one keeps the screen's 4:3.
  const int middleColumn = (left + right) / 2;
  const auto litAt = [&](int pixelRow) { return !(grid.at(middleColumn, pixelRow) == Rgb8{}); };
  int top = y + 3;
  while (top < y + height - 3 && !litAt(top))
    ++top;
  int bottom = y + height - 4;
  while (bottom > top && !litAt(bottom))
    --bottom;
  const int pictureHeight = bottom - top + 1;
  const Rgb8 interior =
      commonest(reducedShow(screenAt(36000, 400), fitCells(160, 60), CellColours::truecolor), 70, 50, 90, 70);
  const Rgb8 middle = commonest(grid, left + pictureWidth * 2 / 5, y + height * 2 / 5,
                                left + pictureWidth * 3 / 5, y + height * 3 / 5);
  std::ostringstream failures;
  if (pictureWidth < width / 2) failures << "the picture is only " << pictureWidth << " pixels wide\n";
  if (std::abs(pictureHeight * 4 - pictureWidth * 3) > pictureWidth / 10)
    failures << "the picture shows " << pictureWidth << " x " << pictureHeight
             << " pixels, not 4:3: a part is cut\n";
  if (!near(middle, interior))
    failures << "the middle shows " << text(middle) << " instead of the playfield's " << text(interior)
             << "\n";
  // The side bands lie in the outermost 5 % of the screen's width.
  for (const int bandX : {left + pictureWidth * 3 / 100, right - pictureWidth * 3 / 100}) {
    const Rgb8 band = grid.at(bandX, row);
    if (band.red < 100 || band.green > 40 || band.blue > 40)
      failures << "the side band at x " << bandX << " shows " << text(band) << ", not red\n";
  }
  if (!failures.str().empty()) {
    std::cout << failures.str();
    return 1;
  }
  std::cout << "the picture shows " << pictureWidth << " x " << pictureHeight << " pixels, the middle "
            << text(middle) << ", the side bands red\n";
  return 0;
}

// The text screen Esc leaves: the show from 12:00, Esc at pass 100.
Screen listingScreen() {
  HeadlessPlatform platform(43200);
  platform.pressKey(When::atPass(100), {scanCode::escape, 0});
  platform.endRunAt(When::atTicks(showTicksPerSecond * 120));
  Program program(platform, platform);
  program.run();
  return platform.finalScreen();
}

int listing() {
  std::cout << textListing(listingScreen(), ListingColours::none);
  return 0;
}

// A renderer's picture of the display file (cells of 8 x 16 pixels) against the listing's text
// screen, cell by cell: a cell whose character shows nothing is all its background; any other
// holds its foreground and nothing but it and its background. The picture ends with the last
// line that shows something; the screen's rows after it are blank.
int display(const std::string& path) {
  const std::optional<PixelGrid> read = readShot(path);
  if (!read) {
    std::cout << "no picture in " << path << "\n";
    return 2;
  }
  const PixelGrid& picture = *read;
  const Screen screen = listingScreen();
  const int lines = picture.rows / 16;
  std::ostringstream failures;
  if (picture.columns != screen.columns * 8 || picture.rows % 16 != 0 || lines < 1 || lines > Screen::rows)
    failures << "the picture is " << picture.columns << " x " << picture.rows << ", not " << screen.columns
             << " columns of 8 x 16 cells\n";
  int compared = 0;
  for (int row = 1; row <= Screen::rows && failures.str().empty(); ++row) {
    for (int column = 1; column <= screen.columns; ++column) {
      const TextCell& cell = screen.cell(row, column);
      const bool blank = font8x8[cell.character] == Glyph{};
      if (row > lines) {
        if (!blank || cell.background != 0) failures << "row " << row << " is left out\n";
        continue;
      }
      const Rgb8 front = to8Bit(textColour(cell.foreground));
      const Rgb8 back = to8Bit(textColour(cell.background & 7));
      bool frontSeen = false;
      bool strange = false;
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) {
          const Rgb8 seen = picture.at((column - 1) * 8 + x, (row - 1) * 16 + y);
          if (!blank && near(seen, front)) {
            frontSeen = true;
          } else if (!near(seen, back)) {
            strange = true;
          }
        }
      }
      ++compared;
      if (strange || (!blank && !frontSeen && !(front == back)))
        failures << "cell " << column << ", " << row << " (" << int{cell.character} << ") does not show "
                 << (blank ? "only " + text(back) : text(front) + " on " + text(back)) << "\n";
    }
  }
  if (!failures.str().empty()) {
    std::cout << failures.str().substr(0, 2000);
    return 1;
  }
  std::cout << compared << " cells in " << lines << " lines match the listing\n";
  return 0;
}

// The display-file movie: up to its last clearing, a stream of cells that a 16-colour terminal
// of the size takes (cursor moves, colours, code page 437) and that leaves a picture on it; after
// it, the listing's lines in order, each ended by CR LF.
int movie(const std::string& path, int columns, int rows) {
  const std::string file = readAll(path);
  const std::size_t sauce = file.rfind('\x1a');
  const std::string clearing = "\x1b[0m\x1b[2J\x1b[H";
  const std::size_t listingAt = file.rfind(clearing);
  if (sauce == std::string::npos || listingAt == std::string::npos ||
      file.substr(sauce + 1, 7) != "SAUCE00") {
    std::cout << "no listing after the pictures, or no SAUCE record\n";
    return 1;
  }
  // Fed a control sequence at a time, the terminal must show the playfield's middle at some point.
  ScreenModel model(columns, rows);
  const CellFit fit = fitCells(columns, rows);
  bool pictureSeen = false;
  for (std::size_t at = 0; at < listingAt;) {
    const std::size_t next = std::min(listingAt, file.find("\x1b[", at + 1));
    std::string error;
    if (!model.feed(file.substr(at, next - at), true, error)) {
      std::cout << "the pictures are no stream for a terminal of " << columns << " x " << rows << ": "
                << error << "\n";
      return 1;
    }
    const PaneCell& middle = model.cells().at(fit.column + fit.columns / 2, fit.row + fit.rows / 2);
    pictureSeen = pictureSeen || !(middle.upper == Rgb8{} && middle.lower == Rgb8{});
    at = next;
  }
  if (!pictureSeen) {
    std::cout << "no picture of the show on the terminal before the listing\n";
    return 1;
  }
  // The listing: its colour codes left out, its lines in Unicode.
  std::string text;
  const std::string listingBytes =
      file.substr(listingAt + clearing.size(), sauce - listingAt - clearing.size());
  for (std::size_t at = 0; at < listingBytes.size(); ++at) {
    if (listingBytes[at] == '\x1b') {
      at = listingBytes.find('m', at);
      continue;
    }
    if (listingBytes[at] == '\r') continue;
    if (listingBytes[at] == '\n') {
      text += '\n';
      continue;
    }
    appendUtf8(text, codePage437[static_cast<std::uint8_t>(listingBytes[at])]);
  }
  std::string expected = textListing(listingScreen(), ListingColours::none);
  while (expected.size() >= 2 && expected.compare(expected.size() - 2, 2, "\n\n") == 0)
    expected.pop_back();
  if (text != expected) {
    std::cout << "the movie ends on\n"
              << text.substr(0, 400) << "\ninstead of the listing\n"
              << expected.substr(0, 400);
    return 1;
  }
  std::cout << listingAt << " bytes of pictures, then the listing\n";
  return 0;
}

// The ticker's messages in order without their colour codes, twice over so that a stretch across
// the end of the last line is found too.
std::string tickerStream() {
  std::string stream;
  const std::vector<std::string> lines = messageTable();
  for (std::size_t line = 0; line < static_cast<std::size_t>(MessageTicker::tickerLines); ++line) {
    for (const char c : lines[line]) {
      if (colourCodes.find(c) == std::string_view::npos)
        appendUtf8(stream, codePage437[static_cast<std::uint8_t>(c)]);
    }
  }
  return stream + stream;
}

// The characters of a line of UTF-8 text, one string each.
std::vector<std::string> characters(const std::string& line) {
  std::vector<std::string> out;
  for (std::size_t at = 0; at < line.size();) {
    std::size_t length = 1;
    while (at + length < line.size() && (static_cast<std::uint8_t>(line[at + length]) & 0xC0) == 0x80)
      ++length;
    out.push_back(line.substr(at, length));
    at += length;
  }
  return out;
}

// The pane's ticker row holds at least 20 characters of the ticker's messages in their order.
int ticker(const std::string& plainPath, int columns, int rows) {
  const CellFit fit = fitCells(columns, rows);
  if (!tickerNeedsText(320, 200, fit)) {
    std::cout << columns << " x " << rows << " draws the ticker in blocks\n";
    return 2;
  }
  const TickerText layout(fit, CellColours::truecolor);
  std::istringstream capture(readAll(plainPath));
  std::string line;
  for (int row = 0; row <= fit.row + layout.textRow() && std::getline(capture, line); ++row) {
  }
  const std::vector<std::string> cells = characters(line);
  std::string text;
  for (int column = fit.column + layout.firstColumn();
       column <= fit.column + layout.lastColumn() && column < static_cast<int>(cells.size()); ++column)
    text += cells[static_cast<std::size_t>(column)];
  const std::size_t begin = text.find_first_not_of(' ');
  text = begin == std::string::npos ? "" : text.substr(begin, text.find_last_not_of(' ') - begin + 1);
  std::cout << "\"" << text << "\"\n";
  if (characters(text).size() < 20) return 1;
  return tickerStream().find(text) != std::string::npos ? 0 : 1;
}

}  // namespace
}  // namespace vexor

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "check" && argc == 6)
    return vexor::check(argv[2], argv[3], std::atoi(argv[4]), std::atoi(argv[5]));
  if (command == "picture" && argc == 6)
    return vexor::picture(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), argv[5]);
  if (command == "red" && argc == 5) return vexor::red(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
  if (command == "listing" && argc == 2) return vexor::listing();
  if (command == "display" && argc == 3) return vexor::display(argv[2]);
  if (command == "movie" && argc == 5) return vexor::movie(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
  if (command == "ticker" && argc == 5) return vexor::ticker(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
  if (command == "shot" && argc == 7)
    return vexor::shot(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                       std::atoi(argv[6]));
  std::cerr
      << "usage: vexor_terminal_probe check PANE FORM COLUMNS ROWS | picture PANE COLUMNS ROWS OUT.ppm |\n"
         "       red PANE COLUMNS ROWS | listing | ticker PLAIN COLUMNS ROWS\n";
  return 2;
}
