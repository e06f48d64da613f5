#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "picture/picturePipeline.hpp"

namespace vexor {

// Where the sixel picture sits: its top-left cell (from 0), its size in pixels, and the cell size
// it was laid out for (0 when the terminal did not tell it).
struct SixelLayout {
  int column = 0;
  int row = 0;
  int width = 0;
  int height = 0;
  int cellWidth = 0;
  int cellHeight = 0;
  friend bool operator==(const SixelLayout&, const SixelLayout&) = default;
};

// The largest sixel picture a terminal shows, in pixels: what it answers to XTSMGRAPHICS, or
// xterm's default where it does not answer (a larger picture would show black holes there).
struct GraphicsSize {
  int width = 1000;
  int height = 1000;
};

// Lays a picture of this size out on a terminal of `columns` x `rows` cells. Without a cell size
// the screen keeps its own pixels (the 640-column text screen doubled down to keep its shape), at
// the top left; with one it is scaled to the largest 4:3 picture that leaves the last row free
// (a sixel picture that reached it would scroll the screen) and fits the terminal's largest
// graphics, centred.
SixelLayout layOutSixel(int sourceWidth, int sourceHeight, int columns, int rows, int cellWidth,
                        int cellHeight, GraphicsSize largest = {});

// Writes the picture as sixel images through libsixel, with the palette of the moment. With a
// known cell size only the rectangles of cells that changed are sent, each its own image placed
// at its cell; without one, the whole picture whenever something in it changed.
class SixelWriter {
 public:
  // Why sixel images cannot be written here (libsixel, loaded at the first call, is missing), or
  // nothing when they can.
  static std::optional<std::string> unavailable();

  SixelWriter();
  ~SixelWriter();
  SixelWriter(const SixelWriter&) = delete;
  SixelWriter& operator=(const SixelWriter&) = delete;

  // Starts over on a terminal of this size in cells, with cells of this size in pixels (0 when
  // unknown) and this largest picture: appends the clearing of the screen; the next update sends
  // the whole picture.
  void restart(int columns, int rows, int cellWidth, int cellHeight, GraphicsSize largest, std::string& out);
  // Appends what makes the terminal show the pipeline's picture, which made this change.
  void update(const PicturePipeline& picture, const PictureChange& change, std::string& out);

  const SixelLayout& layout() const { return layout_; }

 private:
  void layOut(const IndexedImage& image);
  std::vector<std::uint8_t> changedCells(const PicturePipeline& picture) const;
  void appendTiles(const IndexedImage& image, const std::vector<std::uint8_t>& cells, std::string& out);
  void appendImage(const IndexedImage& image, int left, int top, int width, int height, std::string& out);

  int columns_ = 0;
  int rows_ = 0;
  int cellWidth_ = 0;
  int cellHeight_ = 0;
  GraphicsSize largest_;
  SixelLayout layout_;
  std::optional<Scaler> scaler_;  // which source pixel each pixel of the layout shows
  int cellColumns_ = 0;           // the cells the picture covers
  int cellRows_ = 0;
  // The size of the picture the terminal shows, and whether it shows one.
  int shownWidth_ = 0;
  int shownHeight_ = 0;
  bool shownKnown_ = false;
  std::vector<std::uint8_t> band_;
};

}  // namespace vexor
