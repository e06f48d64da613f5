#include <iostream>

#include "files/pngFile.hpp"
#include "frame/font.hpp"

// Writes the whole font as a picture: 16 x 16 glyphs, code 0x00 at the top left, each glyph
// magnified and set apart by a grid line, so that it can be looked at as a table of code page 437.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: vexor-fontsheet FILE.png\n";
    return 2;
  }
  constexpr int zoom = 3;
  constexpr int cell = 8 * zoom + 1;
  vexor::IndexedImage sheet;
  sheet.width = sheet.height = 16 * cell + 1;
  sheet.pixels.assign(static_cast<std::size_t>(sheet.width * sheet.height), 2);
  sheet.paletteSize = 3;
  sheet.palette[0] = {0, 0, 0};
  sheet.palette[1] = {255, 255, 255};
  sheet.palette[2] = {90, 40, 40};
  for (int code = 0; code < 256; ++code) {
    const int left = (code % 16) * cell + 1;
    const int top = (code / 16) * cell + 1;
    for (int y = 0; y < 8 * zoom; ++y) {
      for (int x = 0; x < 8 * zoom; ++x) {
        const bool lit =
            vexor::glyphPixelLit(vexor::font8x8[static_cast<std::size_t>(code)], x / zoom, y / zoom);
        sheet.pixels[static_cast<std::size_t>((top + y) * sheet.width + left + x)] = lit ? 1 : 0;
      }
    }
  }
  if (const vexor::Status written = vexor::writePng(argv[1], sheet); !written.ok()) {
    std::cerr << "vexor-fontsheet: " << written.error().message << '\n';
    return 1;
  }
  return 0;
}
