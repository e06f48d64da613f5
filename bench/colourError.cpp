// How close the terminal's 256- and 16-colour cells come to the screen they show, beside what
// chafa makes of the same screens: the CIEDE2000 difference between each cell's shown colours
// and the area-averaged source, both mixed in linear light, as the mean and the 95th percentile
// over every cell of every screen; once for the cell as a whole (what the eye sees from a
// distance) and once for each of its upper and lower half.
//
//   vexor-colour-error fit COLUMNS ROWS              the picture's cells in such a terminal
//   vexor-colour-error screens DIR COUNT            writes DIR/NNN.ppm, the running show's screen
//                                                   once a show second from 10 s on
//   vexor-colour-error ours FORM COLUMNS ROWS DIR COUNT   the program's cells (FORM 256 or 16)
//   vexor-colour-error chafa FORM COLUMNS ROWS DIR COUNT SUFFIX  chafa's cells in DIR/NNN.SUFFIX
//
// COLUMNS x ROWS is the terminal; the cells are the picture's fit in it, which chafa was asked
// for (-s WxH --stretch). The program's cells are those a terminal shows at the moment of each
// screen: the show runs as the terminal takes it, 35 pictures a second from the start (and a
// picture at each screen's moment), each place keeping its cell while that looks nearly as right
// as the best, so the error counts what that keeping costs. Colour numbers 0-15 are read as the terminal
// shows them: for the program the text screen's colours (those of a bulletin-board terminal), for chafa
// xterm's defaults, which are what it chooses from.

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "frame/codePage437.hpp"
#include "picture/picturePipeline.hpp"
#include "picture/screenImage.hpp"
#include "platform/headless/headlessPlatform.hpp"
#include "platform/terminal/blockPicture.hpp"
#include "platform/terminal/cellColours.hpp"
#include "platform/terminal/colourSpace.hpp"
#include "show/program.hpp"

namespace vexor {
namespace {

std::string frameName(const std::string& dir, int frame, const std::string& suffix) {
  char name[32];
  std::snprintf(name, sizeof name, "/%03d.", frame);
  return dir + name + suffix;
}

int writeScreens(const std::string& dir, int count) {
  HeadlessPlatform platform(36000);
  int written = 0;
  platform.onPresent([&](const Screen& screen, ShowTicks at) {
    if (written >= count || at < showTicksPerSecond * (10 + written)) return;
    const IndexedImage image = screenImage(screen);
    std::ofstream out(frameName(dir, written, "ppm"), std::ios::binary);
    out << "P6\n" << image.width << " " << image.height << "\n255\n";
    for (const std::uint8_t index : image.pixels) {
      const Rgb8& c = image.palette[index];
      out.put(static_cast<char>(c.red)).put(static_cast<char>(c.green)).put(static_cast<char>(c.blue));
    }
    ++written;
  });
  platform.endRunAt(When::atTicks(showTicksPerSecond * (11 + count)));
  Program program(platform, platform);
  program.run();
  return written == count ? 0 : 1;
}

// A PPM screen as an indexed image, its colours numbered as they come.
std::optional<IndexedImage> readScreen(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  IndexedImage image;
  in >> magic >> image.width >> image.height >> maxValue;
  in.get();
  if (!in || magic != "P6" || maxValue != 255) return std::nullopt;
  std::vector<Rgb8> colours;
  for (int i = 0; i < image.width * image.height; ++i) {
    char rgb[3];
    in.read(rgb, 3);
    const Rgb8 c{static_cast<std::uint8_t>(rgb[0]), static_cast<std::uint8_t>(rgb[1]),
                 static_cast<std::uint8_t>(rgb[2])};
    auto found = std::find(colours.begin(), colours.end(), c);
    if (found == colours.end()) {
      if (colours.size() == 256) return std::nullopt;
      colours.push_back(c);
      found = colours.end() - 1;
    }
    image.pixels.push_back(static_cast<std::uint8_t>(found - colours.begin()));
  }
  std::copy(colours.begin(), colours.end(), image.palette.begin());
  return in ? std::optional<IndexedImage>(image) : std::nullopt;
}

// The source averaged in linear light over the area of each half-cell pixel of the fit.
std::vector<LinearRgb> sourceHalves(const IndexedImage& image, const CellFit& fit) {
  const int width = fit.pixelWidth();
  const int height = fit.pixelHeight();
  std::vector<LinearRgb> out(static_cast<std::size_t>(width * height));
  for (int y = 0; y < height; ++y) {
    const double y0 = static_cast<double>(y) * image.height / height;
    const double y1 = static_cast<double>(y + 1) * image.height / height;
    for (int x = 0; x < width; ++x) {
      const double x0 = static_cast<double>(x) * image.width / width;
      const double x1 = static_cast<double>(x + 1) * image.width / width;
      double r = 0, g = 0, b = 0, total = 0;
      for (int sy = static_cast<int>(y0); sy < y1 && sy < image.height; ++sy) {
        const double wy = std::min<double>(sy + 1, y1) - std::max<double>(sy, y0);
        for (int sx = static_cast<int>(x0); sx < x1 && sx < image.width; ++sx) {
          const double w = wy * (std::min<double>(sx + 1, x1) - std::max<double>(sx, x0));
          const LinearRgb c = linearOf(image.palette[image.at(sx, sy)]);
          r += w * c.red;
          g += w * c.green;
          b += w * c.blue;
          total += w;
        }
      }
      out[static_cast<std::size_t>(y * width + x)] = {
          static_cast<float>(r / total), static_cast<float>(g / total), static_cast<float>(b / total)};
    }
  }
  return out;
}

// What a cell shows: its upper and lower half in linear light.
struct ShownCell {
  LinearRgb upper;
  LinearRgb lower;
};

LinearRgb blend(LinearRgb front, LinearRgb back, double cover) {
  const auto mix = [cover](float f, float b) { return static_cast<float>(f * cover + b * (1 - cover)); };
  return {mix(front.red, back.red), mix(front.green, back.green), mix(front.blue, back.blue)};
}

// How much of the upper and of the lower half of a cell a glyph covers: the block elements
// exactly, a space nothing; any other character is taken for a space.
std::pair<double, double> coverOf(char32_t c) {
  if (c < 0x2580 || c > 0x259F) return {0, 0};
  const int i = static_cast<int>(c - 0x2580);
  if (i == 0) return {1, 0};                                                      // upper half
  if (i >= 1 && i <= 8) return {std::max(0, i - 4) / 4.0, std::min(i, 4) / 4.0};  // lower eighths
  if (i >= 9 && i <= 15) return {(16 - i) / 8.0, (16 - i) / 8.0};                 // left eighths
  constexpr std::array<std::pair<double, double>, 16> rest = {{
      {0.5, 0.5},      // right half
      {0.25, 0.25},    // light shade
      {0.5, 0.5},      // medium shade
      {0.75, 0.75},    // dark shade
      {0.25, 0},       // upper one eighth
      {0.125, 0.125},  // right one eighth
      {0, 0.5},        // quadrant lower left
      {0, 0.5},        // quadrant lower right
      {0.5, 0},        // quadrant upper left
      {0.5, 1},        // upper left and lower left and lower right
      {0.5, 0.5},      // upper left and lower right
      {1, 0.5},        // upper left, upper right, lower left
      {1, 0.5},        // upper left, upper right, lower right
      {0.5, 0},        // quadrant upper right
      {0.5, 0.5},      // upper right and lower left
      {0.5, 1},        // upper right, lower left, lower right
  }};
  return rest[static_cast<std::size_t>(i - 16)];
}

Rgb8 xtermDefault(int index) {
  constexpr std::array<Rgb8, 16> colours = {{{0, 0, 0},
                                             {205, 0, 0},
                                             {0, 205, 0},
                                             {205, 205, 0},
                                             {0, 0, 238},
                                             {205, 0, 205},
                                             {0, 205, 205},
                                             {229, 229, 229},
                                             {127, 127, 127},
                                             {255, 0, 0},
                                             {0, 255, 0},
                                             {255, 255, 0},
                                             {92, 92, 255},
                                             {255, 0, 255},
                                             {0, 255, 255},
                                             {255, 255, 255}}};
  return index < 16 ? colours[static_cast<std::size_t>(index)] : xterm256Colour(index);
}

char32_t nextCharacter(const std::string& text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at++]);
  int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  char32_t c = more == 3 ? lead & 0x07 : more == 2 ? lead & 0x0F : more == 1 ? lead & 0x1F : lead;
  for (; more > 0 && at < text.size(); --more)
    c = c << 6 | (static_cast<unsigned char>(text[at++]) & 0x3F);
  return c;
}

// chafa's output: colour codes (30-37, 90-97, 40-47, 100-107, 38;5;N, 48;5;N, 0, 39, 49), other
// control sequences skipped, characters one cell each, line ends starting the next row.
std::vector<ShownCell> chafaCells(const std::string& text, const CellFit& fit) {
  std::vector<ShownCell> cells(static_cast<std::size_t>(fit.columns * fit.rows));
  int row = 0, column = 0;
  Rgb8 front{229, 229, 229}, back{};
  for (std::size_t at = 0; at < text.size();) {
    if (text[at] == '\x1b' && at + 1 < text.size() && text[at + 1] == '[') {
      const std::size_t end = text.find_first_of("@ABCDEFGHJKSTfhlmsu", at + 2);
      if (end == std::string::npos) break;
      if (text[end] == 'm') {
        std::vector<int> codes;
        for (std::size_t p = at + 2; p <= end;) {
          codes.push_back(std::atoi(text.c_str() + p));
          p = text.find_first_of(";m", p) + 1;
        }
        for (std::size_t i = 0; i < codes.size(); ++i) {
          const int code = codes[i];
          if (code == 0) front = {229, 229, 229}, back = {};
          if (code >= 30 && code <= 37) front = xtermDefault(code - 30);
          if (code >= 90 && code <= 97) front = xtermDefault(code - 90 + 8);
          if (code >= 40 && code <= 47) back = xtermDefault(code - 40);
          if (code >= 100 && code <= 107) back = xtermDefault(code - 100 + 8);
          if ((code == 38 || code == 48) && i + 2 < codes.size() && codes[i + 1] == 5) {
            (code == 38 ? front : back) = xtermDefault(codes[i + 2]);
            i += 2;
          }
        }
      }
      at = end + 1;
      continue;
    }
    const char32_t c = nextCharacter(text, at);
    if (c == '\n') {
      ++row;
      column = 0;
      continue;
    }
    if (c < 0x20 || row >= fit.rows || column >= fit.columns) continue;
    const auto [upperCover, lowerCover] = coverOf(c);
    cells[static_cast<std::size_t>(row * fit.columns + column)] = {
        blend(linearOf(front), linearOf(back), upperCover),
        blend(linearOf(front), linearOf(back), lowerCover)};
    ++column;
  }
  return cells;
}

ShownCell shownCell(const TerminalCell& cell, CellColours form) {
  const LinearRgb front = linearOf(shownColour(cell.foreground, form));
  const LinearRgb back = linearOf(shownColour(cell.background, form));
  const auto [upperCover, lowerCover] = coverOf(codePage437[cell.glyph]);
  return {blend(front, back, upperCover), blend(front, back, lowerCover)};
}

// The show from its start as a terminal of COLUMNS x ROWS in `form` takes it, at 35 pictures a
// second, all of it in blocks: the cells shown at each screen's moment (once a show second from
// 10 s, `count` of them).
std::vector<std::vector<TerminalCell>> runAsTerminal(CellColours form, int columns, int rows, int count) {
  const CellFit fit = fitCells(columns, rows);
  PicturePipeline pipeline(PixelLayout::argb(), PictureRows::indicesOnly);
  std::optional<BlockReducer> reducer;
  std::optional<CellPainter> painter;
  BlockPicture blocks;
  std::vector<bool> redone;
  std::vector<TerminalCell> cells;
  std::vector<std::vector<TerminalCell>> atScreen;
  ShowTicks last = 0;
  bool shown = false;
  HeadlessPlatform platform(36000);
  platform.onPresent([&](const Screen& screen, ShowTicks at) {
    const int screens = static_cast<int>(atScreen.size());
    const bool sample = screens < count && at >= showTicksPerSecond * (10 + screens);
    if (!sample && shown && (at - last) * 35 < showTicksPerSecond) return;
    shown = true;
    last = at;
    const PictureChange change = pipeline.take(screen);
    if (change.any()) {
      const IndexedImage& image = pipeline.image();
      if (!reducer || reducer->sourceWidth() != image.width || reducer->sourceHeight() != image.height) {
        reducer.emplace(image.width, image.height, fit);
        painter.emplace(form, fit.columns * fit.rows);
      }
      if (change.whole) {
        reducer->reduce(image, blocks);
        redone.assign(static_cast<std::size_t>(fit.rows), true);
        painter->forgetShown();
      } else {
        reducer->reduceChanged(image, pipeline.changedColumns(), blocks, redone);
      }
      cells.resize(blocks.cells.size());
      for (int row = 0; row < fit.rows; ++row) {
        if (!redone[static_cast<std::size_t>(row)]) continue;
        for (int i = row * fit.columns; i < (row + 1) * fit.columns; ++i)
          cells[static_cast<std::size_t>(i)] = painter->cellAt(i, blocks.cells[static_cast<std::size_t>(i)]);
      }
      painter->settle(cells);
    }
    if (sample) atScreen.push_back(cells);
  });
  platform.endRunAt(When::atTicks(showTicksPerSecond * (11 + count)));
  Program program(platform, platform);
  program.run();
  return atScreen;
}

void report(std::vector<double> whole, std::vector<double> halves) {
  auto stats = [](std::vector<double>& values) {
    double sum = 0;
    for (const double v : values)
      sum += v;
    std::sort(values.begin(), values.end());
    char text[64];
    std::snprintf(text, sizeof text, "%.2f | %.2f", sum / static_cast<double>(values.size()),
                  values[values.size() * 95 / 100]);
    return std::string(text);
  };
  std::cout << stats(whole) << " | " << stats(halves) << "\n";
}

int measure(const std::string& who, const std::string& formName, int columns, int rows,
            const std::string& dir, int count, const std::string& suffix) {
  const CellColours form = formName == "16" ? CellColours::ansi16 : CellColours::xterm256;
  const CellFit fit = fitCells(columns, rows);
  std::vector<double> whole, halves;
  std::vector<std::vector<TerminalCell>> shown;
  if (who == "ours") shown = runAsTerminal(form, columns, rows, count);
  for (int frame = 0; frame < count; ++frame) {
    const std::optional<IndexedImage> image = readScreen(frameName(dir, frame, "ppm"));
    if (!image) {
      std::cerr << "vexor-colour-error: cannot read " << frameName(dir, frame, "ppm") << "\n";
      return 1;
    }
    std::vector<ShownCell> cells;
    if (who == "ours") {
      if (shown.size() <= static_cast<std::size_t>(frame)) {
        std::cerr << "vexor-colour-error: the run ended before screen " << frame << "\n";
        return 1;
      }
      for (const TerminalCell& cell : shown[static_cast<std::size_t>(frame)])
        cells.push_back(shownCell(cell, form));
    } else {
      std::ifstream in(frameName(dir, frame, suffix), std::ios::binary);
      cells = chafaCells({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}, fit);
    }
    const std::vector<LinearRgb> source = sourceHalves(*image, fit);
    for (int row = 0; row < fit.rows; ++row) {
      for (int column = 0; column < fit.columns; ++column) {
        const ShownCell& cell = cells[static_cast<std::size_t>(row * fit.columns + column)];
        const LinearRgb& upper = source[static_cast<std::size_t>(row * 2 * fit.columns + column)];
        const LinearRgb& lower = source[static_cast<std::size_t>((row * 2 + 1) * fit.columns + column)];
        whole.push_back(deltaE2000(labOf(mixed(cell.upper, cell.lower)), labOf(mixed(upper, lower))));
        halves.push_back(deltaE2000(labOf(cell.upper), labOf(upper)));
        halves.push_back(deltaE2000(labOf(cell.lower), labOf(lower)));
      }
    }
  }
  report(whole, halves);
  return 0;
}

}  // namespace
}  // namespace vexor

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 3 && args[0] == "fit") {
    const vexor::CellFit fit = vexor::fitCells(std::atoi(args[1].c_str()), std::atoi(args[2].c_str()));
    std::cout << fit.columns << "x" << fit.rows << "\n";
    return 0;
  }
  if (args.size() == 3 && args[0] == "screens")
    return vexor::writeScreens(args[1], std::atoi(args[2].c_str()));
  if (args.size() == 6 && args[0] == "ours")
    return vexor::measure("ours", args[1], std::atoi(args[2].c_str()), std::atoi(args[3].c_str()), args[4],
                          std::atoi(args[5].c_str()), "");
  if (args.size() == 7 && args[0] == "chafa")
    return vexor::measure("chafa", args[1], std::atoi(args[2].c_str()), std::atoi(args[3].c_str()), args[4],
                          std::atoi(args[5].c_str()), args[6]);
  std::cerr << "usage: vexor-colour-error screens DIR COUNT | ours FORM COLUMNS ROWS DIR COUNT |\n"
               "       chafa FORM COLUMNS ROWS DIR COUNT SUFFIX\n";
  return 2;
}
