#include "capture/gifWriter.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

#include "capture/gifColours.hpp"

namespace vexor {
namespace {

// The longest delay one GIF frame can carry, in its 16-bit field, kept to whole frames.
constexpr int maxDelayCentiseconds = 65534;

// Stretches of unchanged pixels in one colour shorter than this, on the base raster, are written in
// their colour rather than transparent: a short one among changed pixels lengthens their runs, a
// long one repeats better as transparency from frame to frame (measured on the show's GIFs).
constexpr std::size_t keptStretchBelow = 24;

// The narrowest start of LZW codes GIF allows.
constexpr int minimumCodeSize = 2;

// The bits of a colour table's index: a table of 2^bits entries.
int bitsFor(int tableSize) {
  int bits = 1;
  while ((1 << bits) < tableSize)
    ++bits;
  return bits;
}

// A 16-bit field, low byte first.
void putWord(std::string& bytes, int value) {
  bytes.push_back(static_cast<char>(value & 0xFF));
  bytes.push_back(static_cast<char>((value >> 8) & 0xFF));
}

// A colour table of `size` entries; the entries past the colours are black.
void putColourTable(std::string& bytes, const std::vector<Rgb8>& colours, int size) {
  for (int i = 0; i < size; ++i) {
    const Rgb8 colour =
        static_cast<std::size_t>(i) < colours.size() ? colours[static_cast<std::size_t>(i)] : Rgb8{};
    bytes.push_back(static_cast<char>(colour.red));
    bytes.push_back(static_cast<char>(colour.green));
    bytes.push_back(static_cast<char>(colour.blue));
  }
}

int powerOfTwoAtLeast(int n) {
  int size = 2;
  while (size < n)
    size *= 2;
  return size;
}

}  // namespace

// A frame written once the next different one shows how long it lasts.
struct GifWriter::Pending {
  int left = 0;
  int top = 0;
  int width = 1;
  int height = 1;
  std::vector<Rgb8> localTable;  // empty for the global table
  int transparent = -1;
  int delay = gifFrameCentiseconds;
  std::string imageData;  // the LZW-compressed indices
};

GifWriter::GifWriter(OutputFile file, const GifPlan& plan)
    : file_(std::move(file)), layout_(plan.layout), globalColours_(plan.globalColours) {
  // The table has room for one index past its colours, so that a frame that draws all of them
  // still has one for its transparent pixels.
  if (!globalColours_.empty())
    globalTableSize_ = powerOfTwoAtLeast(static_cast<int>(globalColours_.size()) + 1);
  for (std::size_t i = 0; i < globalColours_.size(); ++i)
    globalIndexOf_[packedColour(globalColours_[i])] = static_cast<std::uint8_t>(i);
}

GifWriter::~GifWriter() = default;

Result<std::unique_ptr<GifWriter>> GifWriter::open(const std::string& path, const GifPlan& plan) {
  Result<OutputFile> file = OutputFile::create(path);
  if (!file) return file.error();
  std::unique_ptr<GifWriter> writer(new GifWriter(std::move(*file), plan));
  const GifLayout& layout = plan.layout;
  std::string header = "GIF89a";
  putWord(header, layout.width());
  putWord(header, layout.height());
  // The global table's flag, 8 bits of colour resolution, the table's size; background 0, square pixels.
  const int tableBits = writer->globalTableSize_ > 0 ? bitsFor(writer->globalTableSize_) : 0;
  header.push_back(static_cast<char>(tableBits > 0 ? 0x80 | 0x70 | (tableBits - 1) : 0x70));
  header.append(2, '\0');
  if (tableBits > 0) putColourTable(header, writer->globalColours_, writer->globalTableSize_);
  // The application extension that makes the animation loop forever.
  header += "\x21\xFF\x0BNETSCAPE2.0\x03\x01";
  header.append(3, '\0');
  VEXOR_TRY(writer->file_.write(header));
  return writer;
}

Status GifWriter::addFrame(const IndexedImage& image) {
  drawOnBase(image);
  // From now on the GIF shows this frame.
  change_ = picture_.take(std::move(base_));
  const std::optional<Change> change = findChange();
  return change ? writeChange(*change) : holdFrame();
}

Status GifWriter::writeChange(const Change& change) {
  VEXOR_TRY(writePending());
  auto frame = std::make_unique<Pending>();
  const FrameColours colours = chooseColours(change);
  placeFrame(change, *frame);
  frame->localTable = colours.localTable;
  frame->transparent = colours.transparent;
  // Both ways of writing the unchanged pixels are compressed; the shorter is kept.
  encodeFrame(change, colours, UnchangedPixels::keptInRunsOfOneColour, frame->imageData);
  if (colours.transparent >= 0) {
    encodeFrame(change, colours, UnchangedPixels::transparent, otherImageData_);
    if (otherImageData_.size() < frame->imageData.size()) std::swap(frame->imageData, otherImageData_);
    otherImageData_.clear();
  }
  pending_ = std::move(frame);
  return {};
}

// The picture on the base raster, doubled or halved as the base needs, in the recorder's stretch
// mode.
void GifWriter::drawOnBase(const IndexedImage& image) {
  const int baseWidth = layout_.baseWidth;
  const int baseHeight = layout_.baseHeight;
  if (!toBase_ || toBaseFrom_.width != image.width || toBaseFrom_.height != image.height) {
    toBase_.emplace(ScaleMode::stretch, image.width, image.height, baseWidth, baseHeight);
    toBaseFrom_ = {0, 0, image.width, image.height};
  }
  base_.width = baseWidth;
  base_.height = baseHeight;
  base_.pixels.resize(static_cast<std::size_t>(baseWidth) * static_cast<std::size_t>(baseHeight));
  toBase_->scale(image.pixels.data(), image.width, base_.pixels.data(), baseWidth);
  base_.palette = image.palette;
  base_.paletteSize = image.paletteSize;
}

// Whether a base pixel shows another colour than the GIF showed there before this frame, in a
// row that the picture says changed.
bool GifWriter::changedAt(int x, int y) const {
  return change_.whole || picture_.row(y)[x] != picture_.previousRow(y)[x];
}

// The rectangle of pixels whose colour changed, by colour rather than by index, since a palette
// change recolours pixels whose index stays the same; only the rows the picture says changed are
// looked at.
std::optional<GifWriter::Change> GifWriter::findChange() const {
  const int width = layout_.baseWidth;
  Change change{width, layout_.baseHeight, -1, -1};
  for (int y = change_.rows.first; y < change_.rows.first + change_.rows.count; ++y) {
    if (!picture_.rowChanged(y)) continue;
    int first = -1;
    int last = -1;
    for (int x = 0; x < width; ++x) {
      if (!changedAt(x, y)) continue;
      if (first < 0) first = x;
      last = x;
    }
    if (first < 0) continue;
    change.left = std::min(change.left, first);
    change.right = std::max(change.right, last);
    change.top = std::min(change.top, y);
    change.bottom = y;
  }
  if (change.right < 0) return std::nullopt;
  return change;
}

Status GifWriter::holdFrame() {
  if (pending_ && pending_->delay + gifFrameCentiseconds <= maxDelayCentiseconds) {
    pending_->delay += gifFrameCentiseconds;
    return {};
  }
  // A screen that stays longer than one frame's 16-bit delay can hold goes on in an empty frame:
  // one transparent pixel.
  VEXOR_TRY(writePending());
  pending_ = std::make_unique<Pending>();
  const std::uint8_t transparent = 0;
  if (globalTableSize_ == 0) pending_->localTable.assign(2, Rgb8{});
  pending_->transparent = transparent;
  encoder_.encode(&transparent, 1, minimumCodeSize, pending_->imageData);
  return {};
}

// The table a frame's changed pixels are written with: the global one when it holds all their
// colours, else a local one of just those colours. Unchanged pixels inside the rectangle take the
// table's transparent index.
GifWriter::FrameColours GifWriter::chooseColours(const Change& change) {
  std::array<bool, 256> drawn{};
  const bool anyUnchanged = takeRectangle(change, drawn);
  if (globalTableSize_ > 0 && inGlobalTable(drawn)) return globalTableColours(drawn, anyUnchanged);
  return localTableColours(drawn, anyUnchanged);
}

// Copies the changed rectangle into rectangle_, marking the pixels the GIF already shows in their
// colour, and notes in `drawn` the indices of the others. Returns whether any pixel is unchanged.
bool GifWriter::takeRectangle(const Change& change, std::array<bool, 256>& drawn) {
  bool anyUnchanged = false;
  const auto width = static_cast<std::size_t>(change.right - change.left + 1);
  rectangle_.resize(width * static_cast<std::size_t>(change.bottom - change.top + 1));
  std::uint16_t* out = rectangle_.data();
  const std::vector<std::uint8_t>& base = picture_.image().pixels;
  for (int y = change.top; y <= change.bottom; ++y) {
    const std::size_t rowStart = static_cast<std::size_t>(y) * static_cast<std::size_t>(layout_.baseWidth);
    const std::size_t first = rowStart + static_cast<std::size_t>(change.left);
    // A row that the picture says is unchanged is unchanged whole.
    if (!picture_.rowChanged(y)) {
      for (std::size_t x = 0; x < width; ++x)
        out[x] = static_cast<std::uint16_t>(unchangedPixel | base[first + x]);
      out += width;
      anyUnchanged = true;
      continue;
    }
    for (int x = change.left; x <= change.right; ++x) {
      const std::uint8_t index = base[rowStart + static_cast<std::size_t>(x)];
      if (changedAt(x, y)) {
        drawn[index] = true;
        *out++ = index;
      } else {
        anyUnchanged = true;
        *out++ = static_cast<std::uint16_t>(unchangedPixel | index);
      }
    }
  }
  return anyUnchanged;
}

// The global table's indices. The transparent index is the lowest that no changed pixel uses, so
// that it seldom widens the frame's codes.
GifWriter::FrameColours GifWriter::globalTableColours(const std::array<bool, 256>& drawn,
                                                      bool anyUnchanged) const {
  FrameColours colours;
  colours.tableIndex = globalLookup_;
  if (anyUnchanged) {
    std::array<bool, 256> used{};
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      if (drawn[i]) used[static_cast<std::size_t>(colours.tableIndex[i])] = true;
    }
    colours.transparent = static_cast<int>(std::find(used.begin(), used.end(), false) - used.begin());
  }
  colours.highestDrawn = highestDrawn(drawn, colours);
  return colours;
}

// A local table: the transparent index first if it is needed and there is room, then each drawn
// colour once, in the order of the indices. With all 256 colours drawn no index is left for
// transparency, but then every unchanged pixel's colour is among them.
GifWriter::FrameColours GifWriter::localTableColours(const std::array<bool, 256>& drawn,
                                                     bool anyUnchanged) const {
  FrameColours colours;
  std::vector<std::uint32_t> seen;
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    if (drawn[i]) seen.push_back(picture_.colours()[i]);
  }
  std::sort(seen.begin(), seen.end());
  const auto drawnColours = std::unique(seen.begin(), seen.end()) - seen.begin();
  if (anyUnchanged && drawnColours < 256) {
    colours.transparent = 0;
    colours.localTable.push_back(Rgb8{});
  }
  std::unordered_map<std::uint32_t, int> localIndexOf;
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    if (!drawn[i]) continue;
    const auto [at, added] =
        localIndexOf.emplace(picture_.colours()[i], static_cast<int>(colours.localTable.size()));
    if (added) colours.localTable.push_back(unpackedColour(picture_.colours()[i]));
  }
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    const auto found = localIndexOf.find(picture_.colours()[i]);
    colours.tableIndex[i] = found == localIndexOf.end() ? -1 : found->second;
  }
  colours.localTable.resize(
      static_cast<std::size_t>(powerOfTwoAtLeast(static_cast<int>(colours.localTable.size()))));
  colours.highestDrawn = highestDrawn(drawn, colours);
  return colours;
}

// The highest output index of a changed pixel, or the transparent one if that is higher.
int GifWriter::highestDrawn(const std::array<bool, 256>& drawn, const FrameColours& colours) {
  int highest = colours.transparent;
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    if (drawn[i]) highest = std::max(highest, colours.tableIndex[i]);
  }
  return highest;
}

// Whether every drawn index's colour is in the global table. The look-up of each index's global
// index is made again only when the palette changed.
bool GifWriter::inGlobalTable(const std::array<bool, 256>& drawn) {
  const ColourTable& colours = picture_.colours();
  if (!globalLookupMade_ || globalLookupColours_ != colours) {
    for (std::size_t i = 0; i < colours.size(); ++i) {
      const auto found = globalIndexOf_.find(colours[i]);
      globalLookup_[i] = found == globalIndexOf_.end() ? -1 : found->second;
    }
    globalLookupColours_ = colours;
    globalLookupMade_ = true;
  }
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    if (drawn[i] && globalLookup_[i] < 0) return false;
  }
  return true;
}

// The output index of every pixel of the changed rectangle. A changed pixel is written in its
// colour. A stretch of unchanged pixels in one colour is written in that colour too, since it then
// makes one run with the pixels of that colour around it (as long as it would be as a transparent
// run); a stretch of several colours becomes one transparent run, shorter to compress than the
// runs of its colours.
void GifWriter::encodeFrame(const Change& change, const FrameColours& colours, UnchangedPixels unchanged,
                            std::string& imageData) {
  const int highest = pickIndices(change, colours, unchanged);
  const std::size_t above = drawRaster(change);
  // The LZW codes start as wide as the indices the frame uses need, which the most drawn colours'
  // small indices often keep below the table's width. Decoders take the width from the image data.
  encoder_.encode(raster_.data() + above, raster_.size() - above,
                  std::max(minimumCodeSize, bitsFor(highest + 1)), imageData);
}

int GifWriter::pickIndices(const Change& change, const FrameColours& colours, UnchangedPixels unchanged) {
  const std::size_t count = rectangle_.size();
  const std::size_t above =
      static_cast<std::size_t>(change.top) * static_cast<std::size_t>(change.right - change.left + 1);
  picked_.resize(above + count);
  std::uint8_t* picked = picked_.data() + above;
  // Unchanged pixels are kept in their colour only where that takes no wider codes than the
  // changed pixels need.
  const int highestKept = (1 << std::max(minimumCodeSize, bitsFor(colours.highestDrawn + 1))) - 1;
  std::size_t i = 0;
  while (i < count) {
    if (rectangle_[i] < unchangedPixel) {
      picked[i] = static_cast<std::uint8_t>(colours.tableIndex[rectangle_[i]]);
      ++i;
      continue;
    }
    std::size_t end = i;
    bool oneColour = true;
    const int first = colours.tableIndex[rectangle_[i] & 0xFF];
    while (end < count && rectangle_[end] >= unchangedPixel) {
      oneColour = oneColour && colours.tableIndex[rectangle_[end] & 0xFF] == first;
      ++end;
    }
    const bool keep = (unchanged == UnchangedPixels::keptInRunsOfOneColour && oneColour && first >= 0 &&
                       end - i < keptStretchBelow && first <= highestKept && first != colours.transparent) ||
                      colours.transparent < 0;
    for (; i < end; ++i)
      picked[i] =
          static_cast<std::uint8_t>(keep ? colours.tableIndex[rectangle_[i] & 0xFF] : colours.transparent);
  }
  return *std::max_element(picked, picked + count);
}

// The changed rectangle's indices at the GIF's scale: each base pixel repeated n times across,
// and each row that the scale repeats copied whole.
void GifWriter::placeFrame(const Change& change, Pending& frame) const {
  const int n = layout_.scale;
  const int baseHeight = layout_.baseHeight;
  const int height = layout_.height();
  frame.left = change.left * n;
  frame.width = (change.right + 1) * n - frame.left;
  frame.top = (change.top * height + baseHeight - 1) / baseHeight;
  frame.height = ((change.bottom + 1) * height + baseHeight - 1) / baseHeight - frame.top;
}

// Draws the rectangle's picked indices at the GIF's scale into raster_, at their rows of the whole
// GIF, through the recorder's stretch mode over the rectangle's columns and all the base's rows,
// so that every row lands where the whole picture would put it. Returns where the frame's first
// row starts in raster_.
std::size_t GifWriter::drawRaster(const Change& change) {
  const int columns = change.right - change.left + 1;
  const int width = columns * layout_.scale;
  if (!toRaster_ || rasterColumns_ != columns) {
    toRaster_.emplace(ScaleMode::stretch, columns, layout_.baseHeight,
                      PictureRect{0, 0, width, layout_.height()});
    rasterColumns_ = columns;
  }
  const RowBand rows = toRaster_->outputRows(change.top, change.bottom - change.top + 1);
  const auto rowPixels = static_cast<std::size_t>(width);
  raster_.resize(rowPixels * static_cast<std::size_t>(rows.first + rows.count));
  toRaster_->scale(picked_.data(), columns, raster_.data(), width, change.top,
                   change.bottom - change.top + 1);
  return rowPixels * static_cast<std::size_t>(rows.first);
}

// The frame's graphic control extension (its delay, no disposal, its transparent index), its
// image descriptor, its local table if it has one and its image data.
Status GifWriter::writePending() {
  if (!pending_) return {};
  const std::unique_ptr<Pending> frame = std::move(pending_);
  std::string bytes = "\x21\xF9\x04";
  const bool transparent = frame->transparent >= 0;
  bytes.push_back(static_cast<char>(1 << 2 | (transparent ? 1 : 0)));
  putWord(bytes, frame->delay);
  bytes.push_back(static_cast<char>(transparent ? frame->transparent : 0));
  bytes.push_back('\0');
  bytes.push_back('\x2C');
  putWord(bytes, frame->left);
  putWord(bytes, frame->top);
  putWord(bytes, frame->width);
  putWord(bytes, frame->height);
  const int localSize = static_cast<int>(frame->localTable.size());
  bytes.push_back(static_cast<char>(localSize > 0 ? 0x80 | (bitsFor(localSize) - 1) : 0));
  if (localSize > 0) putColourTable(bytes, frame->localTable, localSize);
  VEXOR_TRY(file_.write(bytes));
  VEXOR_TRY(file_.write(frame->imageData));
  ++framesWritten_;
  return {};
}

Status GifWriter::close(int extraCentiseconds) {
  if (pending_) pending_->delay = std::min(pending_->delay + extraCentiseconds, maxDelayCentiseconds + 1);
  VEXOR_TRY(writePending());
  // The trailer.
  VEXOR_TRY(file_.write("\x3B"));
  return file_.commit();
}

}  // namespace vexor
