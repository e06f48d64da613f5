#include "platform/terminal/sixelWriter.hpp"

#include <algorithm>
#include <stdexcept>

#include <dlfcn.h>
#include <sixel.h>

#include "platform/terminal/cellColours.hpp"

namespace vexor {
namespace {

// Sixel images are drawn six pixel rows at a time.
constexpr int sixelRows = 6;

std::string positionOf(int row, int column) {
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

int appendToString(char* data, int size, void* text) {
  static_cast<std::string*>(text)->append(data, static_cast<std::size_t>(size));
  return 0;
}

// libsixel, loaded only by a program that draws sixel images: its relocated tables cost each
// process some 90 KiB, which a hundred callers in cells would pay for nothing.
struct SixelLibrary {
  decltype(&sixel_dither_new) ditherNew = nullptr;
  decltype(&sixel_dither_set_palette) ditherSetPalette = nullptr;
  decltype(&sixel_dither_set_pixelformat) ditherSetPixelformat = nullptr;
  decltype(&sixel_dither_unref) ditherUnref = nullptr;
  decltype(&sixel_output_new) outputNew = nullptr;
  decltype(&sixel_output_unref) outputUnref = nullptr;
  decltype(&sixel_encode) encode = nullptr;
  std::string error;
};

template <typename Function>
bool find(void* handle, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  return function != nullptr;
}

SixelLibrary loadSixel() {
  SixelLibrary library;
  void* handle = dlopen("libsixel.so.1", RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    library.error = why ? why : "libsixel.so.1 could not be loaded";
    return library;
  }
  if (!find(handle, "sixel_dither_new", library.ditherNew) ||
      !find(handle, "sixel_dither_set_palette", library.ditherSetPalette) ||
      !find(handle, "sixel_dither_set_pixelformat", library.ditherSetPixelformat) ||
      !find(handle, "sixel_dither_unref", library.ditherUnref) ||
      !find(handle, "sixel_output_new", library.outputNew) ||
      !find(handle, "sixel_output_unref", library.outputUnref) ||
      !find(handle, "sixel_encode", library.encode))
    library.error = "libsixel.so.1 lacks a function the program calls";
  return library;
}

// Loaded once, at the first use; kept for the rest of the run.
const SixelLibrary& sixel() {
  static const SixelLibrary library = loadSixel();
  return library;
}

// libsixel's objects, released however the encoding ends.
struct SixelHandles {
  sixel_dither_t* dither = nullptr;
  sixel_output_t* output = nullptr;
  ~SixelHandles() {
    if (output) sixel().outputUnref(output);
    if (dither) sixel().ditherUnref(dither);
  }
};

void check(SIXELSTATUS status, const char* what) {
  if (SIXEL_FAILED(status)) throw std::runtime_error(std::string("libsixel could not ") + what);
}

}  // namespace

SixelLayout layOutSixel(int sourceWidth, int sourceHeight, int columns, int rows, int cellWidth,
                        int cellHeight, GraphicsSize largest) {
  SixelLayout layout;
  if (cellWidth <= 0 || cellHeight <= 0) {
    layout.width = sourceWidth;
    layout.height = sourceHeight * std::max(1, sourceWidth / 320);
    return layout;
  }
  layout.cellWidth = cellWidth;
  layout.cellHeight = cellHeight;
  const int availableWidth = columns * cellWidth;
  const int availableHeight = std::max(0, rows - 1) * cellHeight;
  // The picture's height goes out in whole sixel rows, which must fit too.
  const int largestHeight = std::max(0, largest.height) / sixelRows * sixelRows;
  layout.width =
      std::min({availableWidth, availableHeight * 4 / 3, std::max(0, largest.width), largestHeight * 4 / 3});
  layout.height = layout.width * 3 / 4;
  layout.column = (availableWidth - layout.width) / 2 / cellWidth;
  layout.row = (availableHeight - layout.height) / 2 / cellHeight;
  return layout;
}

SixelWriter::SixelWriter() = default;
SixelWriter::~SixelWriter() = default;

void SixelWriter::restart(int columns, int rows, int cellWidth, int cellHeight, GraphicsSize largest,
                          std::string& out) {
  largest_ = largest;
  columns_ = columns;
  rows_ = rows;
  cellWidth_ = cellWidth;
  cellHeight_ = cellHeight;
  layout_ = {};
  shownKnown_ = false;
  out += clearToBlack;
}

void SixelWriter::layOut(const IndexedImage& image) {
  const SixelLayout layout =
      layOutSixel(image.width, image.height, columns_, rows_, cellWidth_, cellHeight_, largest_);
  if (layout == layout_ && shownKnown_ && image.width == shownWidth_ && image.height == shownHeight_) return;
  layout_ = layout;
  // Each pixel of the layout shows the source pixel nearest its centre.
  scaler_.emplace(ScaleMode::nearest, image.width, image.height,
                  PictureRect{0, 0, layout.width, layout.height});
  cellColumns_ = layout.cellWidth > 0 ? (layout.width + layout.cellWidth - 1) / layout.cellWidth : 1;
  cellRows_ = layout.cellHeight > 0 ? (layout.height + layout.cellHeight - 1) / layout.cellHeight : 1;
  shownKnown_ = false;
}

// Which cells of the picture show a source pixel whose colour changed in the pipeline's last take.
std::vector<std::uint8_t> SixelWriter::changedCells(const PicturePipeline& picture) const {
  std::vector<std::uint8_t> cells(static_cast<std::size_t>(cellColumns_ * cellRows_), 0);
  for (int cy = 0; cy < cellRows_; ++cy) {
    const int y0 = scaler_->sourceRow(cy * layout_.cellHeight);
    const int y1 = scaler_->sourceRow(std::min(layout_.height, (cy + 1) * layout_.cellHeight) - 1);
    for (int cx = 0; cx < cellColumns_; ++cx) {
      const int x0 = scaler_->sourceColumn(cx * layout_.cellWidth);
      const int x1 = scaler_->sourceColumn(std::min(layout_.width, (cx + 1) * layout_.cellWidth) - 1);
      bool changed = false;
      for (int y = y0; y <= y1 && !changed; ++y) {
        if (!picture.rowChanged(y)) continue;
        changed = !std::equal(picture.row(y) + x0, picture.row(y) + x1 + 1, picture.previousRow(y) + x0);
      }
      cells[static_cast<std::size_t>(cy * cellColumns_ + cx)] = changed;
    }
  }
  return cells;
}

void SixelWriter::update(const PicturePipeline& picture, const PictureChange& change, std::string& out) {
  const IndexedImage& image = picture.image();
  layOut(image);
  if (layout_.width <= 0 || layout_.height <= 0) return;
  if (!shownKnown_ || change.whole) {
    appendImage(image, 0, 0, layout_.width, layout_.height, out);
  } else if (layout_.cellHeight == 0) {
    // Without the cells' size a part of the picture cannot be placed: the whole of it, if anything changed.
    if (change.any()) appendImage(image, 0, 0, layout_.width, layout_.height, out);
  } else {
    appendTiles(image, changedCells(picture), out);
  }
  shownWidth_ = image.width;
  shownHeight_ = image.height;
  shownKnown_ = true;
}

// The changed cells as rectangles: the runs of changed cells along each cell row (short gaps
// bridged, as an image costs more to start than a few cells), and a run that has the same span as
// the one above it joined to it.
void SixelWriter::appendTiles(const IndexedImage& image, const std::vector<std::uint8_t>& cells,
                              std::string& out) {
  constexpr int bridgedGap = 2;
  struct Tile {
    int x0, x1, y0, y1;  // cells, ends exclusive
  };
  std::vector<Tile> open;
  std::vector<Tile> done;
  for (int cy = 0; cy < cellRows_; ++cy) {
    std::vector<Tile> runs;
    for (int cx = 0; cx < cellColumns_; ++cx) {
      if (!cells[static_cast<std::size_t>(cy * cellColumns_ + cx)]) continue;
      if (!runs.empty() && cx - runs.back().x1 <= bridgedGap) {
        runs.back().x1 = cx + 1;
      } else {
        runs.push_back({cx, cx + 1, cy, cy + 1});
      }
    }
    std::vector<Tile> stillOpen;
    for (Tile& run : runs) {
      const auto above = std::find_if(open.begin(), open.end(),
                                      [&](const Tile& t) { return t.x0 == run.x0 && t.x1 == run.x1; });
      if (above != open.end()) {
        run.y0 = above->y0;
        open.erase(above);
      }
      stillOpen.push_back(run);
    }
    done.insert(done.end(), open.begin(), open.end());
    open = stillOpen;
  }
  done.insert(done.end(), open.begin(), open.end());
  for (const Tile& tile : done) {
    const int left = tile.x0 * layout_.cellWidth;
    const int top = tile.y0 * layout_.cellHeight;
    appendImage(image, left, top, std::min(layout_.width, tile.x1 * layout_.cellWidth) - left,
                std::min(layout_.height, tile.y1 * layout_.cellHeight) - top, out);
  }
}

// One rectangle of the picture as an image of its own, placed at its cell. It grows down to whole
// sixel rows where the picture goes on, so that the terminal is never left to fill a part-row; its
// palette holds only the colours it uses.
void SixelWriter::appendImage(const IndexedImage& image, int left, int top, int width, int fullHeight,
                              std::string& out) {
  const int height =
      std::min(layout_.height, top + (fullHeight + sixelRows - 1) / sixelRows * sixelRows) - top;
  const auto columns = static_cast<std::size_t>(width);
  band_.resize(columns * static_cast<std::size_t>(height));
  std::array<int, 256> compact;
  compact.fill(-1);
  std::vector<unsigned char> palette;
  int colours = 0;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* source =
        image.pixels.data() + static_cast<std::size_t>(scaler_->sourceRow(top + y)) * image.width;
    std::uint8_t* target = band_.data() + static_cast<std::size_t>(y) * columns;
    for (std::size_t x = 0; x < columns; ++x) {
      const std::uint8_t index = source[scaler_->sourceColumn(left + static_cast<int>(x))];
      if (compact[index] < 0) {
        compact[index] = colours++;
        const Rgb8& colour = image.palette[index];
        palette.insert(palette.end(), {colour.red, colour.green, colour.blue});
      }
      target[x] = static_cast<std::uint8_t>(compact[index]);
    }
  }
  const SixelLibrary& library = sixel();
  SixelHandles handles;
  check(library.ditherNew(&handles.dither, colours, nullptr), "set up a palette");
  library.ditherSetPalette(handles.dither, palette.data());
  library.ditherSetPixelformat(handles.dither, SIXEL_PIXELFORMAT_PAL8);
  check(library.outputNew(&handles.output, appendToString, &out, nullptr), "set up its output");
  const int cellWidth = std::max(1, layout_.cellWidth);
  const int cellHeight = std::max(1, layout_.cellHeight);
  out += positionOf(layout_.row + top / cellHeight, layout_.column + left / cellWidth);
  check(library.encode(band_.data(), width, height, 8, handles.dither, handles.output), "encode a picture");
}

std::optional<std::string> SixelWriter::unavailable() {
  if (sixel().error.empty()) return std::nullopt;
  return sixel().error;
}

}  // namespace vexor
