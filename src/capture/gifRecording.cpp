#include "capture/gifRecording.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include <gif_lib.h>

#include "picture/screenImage.hpp"

namespace vexor {
namespace {

// The longest delay one GIF frame can carry, in its 16-bit field, kept to whole frames.
constexpr int maxDelayCentiseconds = 65534;

Rgb8 colourOf(const IndexedImage& image, std::uint8_t index) {
  return index < image.paletteSize ? image.palette[index] : Rgb8{};
}

std::string gifError(int code) {
  const char* text = GifErrorString(code);
  return text ? text : "giflib error " + std::to_string(code);
}

// giflib's output function: the bytes go to the output file, and a failure is kept for the
// message, since giflib can only say that a write failed.
int writeGifBytes(GifFileType* gif, const GifByteType* data, int length) {
  auto& output = *static_cast<GifOutput*>(gif->UserData);
  output.written = output.file.write({reinterpret_cast<const char*>(data), static_cast<std::size_t>(length)});
  return output.written.ok() ? length : 0;
}

int powerOfTwoAtLeast(int n) {
  int size = 2;
  while (size < n)
    size *= 2;
  return size;
}

}  // namespace

bool needsFullColumns(const IndexedImage& image) {
  if (image.width <= 320) return false;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x + 1 < image.width; x += 2) {
      if (colourOf(image, image.at(x, y)) != colourOf(image, image.at(x + 1, y))) return true;
    }
  }
  return false;
}

// FrameSampler

void FrameSampler::presented(const Screen& screen, ShowTicks at) {
  if (nextFrameBefore(at)) {
    if (!latest_) latest_ = std::make_shared<const IndexedImage>(screenImage(screen));
    while (nextFrameBefore(at)) {
      frameDue();
      ++nextFrame_;
    }
  }
  latest_ = std::make_shared<const IndexedImage>(screenImage(screen));
}

void FrameSampler::finish(const Screen& finalScreen, ShowTicks endTicks) {
  auto leftScreen = std::make_shared<const IndexedImage>(screenImage(finalScreen));
  if (!latest_) latest_ = leftScreen;
  // Every frame up to and including the one in which the run ends.
  while (nextFrame_ * showTicksPerSecond <= endTicks * static_cast<std::uint64_t>(framesPerSecond_)) {
    frameDue();
    ++nextFrame_;
  }
  sink_(*leftScreen);
  held_.reset();
}

void FrameSampler::frameDue() {
  if (held_) sink_(*held_);
  held_ = latest_;
}

// GifWriter

// A frame written once the next different one shows how long it lasts.
struct GifWriter::Pending {
  int left = 0;
  int top = 0;
  int width = 1;
  int height = 1;
  std::vector<std::uint8_t> indices = {0};
  std::vector<Rgb8> colours = std::vector<Rgb8>(2);
  int transparent = 0;
  int delay = gifFrameCentiseconds;
};

GifWriter::GifWriter(std::string path, OutputFile file, GifLayout layout)
    : path_(std::move(path)),
      output_(std::make_unique<GifOutput>(GifOutput{std::move(file), {}})),
      layout_(layout) {}

GifWriter::~GifWriter() {
  if (gif_) EGifCloseFile(gif_, nullptr);
}

Result<std::unique_ptr<GifWriter>> GifWriter::open(const std::string& path, GifLayout layout) {
  Result<OutputFile> file = OutputFile::create(path);
  if (!file) return file.error();
  std::unique_ptr<GifWriter> writer(new GifWriter(path, std::move(*file), layout));
  int code = 0;
  GifFileType* gif = EGifOpen(writer->output_.get(), writeGifBytes, &code);
  if (!gif) return Error{"cannot write " + path + ": " + gifError(code)};
  writer->gif_ = gif;
  EGifSetGifVersion(gif, true);
  // No global colour table: every frame brings its own.
  if (EGifPutScreenDesc(gif, layout.width(), layout.height(), 8, 0, nullptr) == GIF_ERROR) {
    return writer->failure("the logical screen", gif->Error);
  }
  // The application extension that makes the animation loop forever.
  static const char netscape[] = "NETSCAPE2.0";
  const GifByteType loopForever[3] = {1, 0, 0};
  if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
      EGifPutExtensionBlock(gif, 11, netscape) == GIF_ERROR ||
      EGifPutExtensionBlock(gif, 3, loopForever) == GIF_ERROR || EGifPutExtensionTrailer(gif) == GIF_ERROR) {
    return writer->failure("the loop", gif->Error);
  }
  writer->shown_.resize(static_cast<std::size_t>(layout.baseWidth * layout.baseHeight));
  return writer;
}

Error GifWriter::failure(const std::string& what, int code) const {
  if (!output_->written.ok()) return output_->written.error();
  return Error{"cannot write " + path_ + " (" + what + "): " + gifError(code)};
}

Status GifWriter::addFrame(const IndexedImage& image) {
  const int baseWidth = layout_.baseWidth;
  const int baseHeight = layout_.baseHeight;
  // The picture on the base raster: doubled or halved as the base needs.
  std::vector<int> sourceColumn(static_cast<std::size_t>(baseWidth));
  for (int x = 0; x < baseWidth; ++x)
    sourceColumn[static_cast<std::size_t>(x)] = x * image.width / baseWidth;
  std::array<std::uint32_t, 256> packed{};
  for (std::size_t i = 0; i < packed.size(); ++i) {
    const Rgb8 colour = colourOf(image, static_cast<std::uint8_t>(i));
    packed[i] = static_cast<std::uint32_t>(colour.red << 16 | colour.green << 8 | colour.blue);
  }
  std::vector<std::uint8_t> base(static_cast<std::size_t>(baseWidth * baseHeight));
  // What changed on the screen as shown, by colour rather than by index, since a palette change
  // recolours pixels whose index stays the same.
  std::vector<std::uint8_t> changed(base.size());
  int left = baseWidth, top = baseHeight, right = -1, bottom = -1;
  for (int y = 0; y < baseHeight; ++y) {
    const std::uint8_t* sourceRow =
        image.pixels.data() +
        static_cast<std::size_t>(y * image.height / baseHeight) * static_cast<std::size_t>(image.width);
    for (int x = 0; x < baseWidth; ++x) {
      const auto i = static_cast<std::size_t>(y * baseWidth + x);
      base[i] = sourceRow[sourceColumn[static_cast<std::size_t>(x)]];
      const std::uint32_t colour = packed[base[i]];
      if (started_ && shown_[i] == colour) continue;
      changed[i] = 1;
      shown_[i] = colour;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  started_ = true;
  if (right < 0) {
    if (pending_ && pending_->delay + gifFrameCentiseconds <= maxDelayCentiseconds) {
      pending_->delay += gifFrameCentiseconds;
    } else {
      // A screen that stays longer than one frame's 16-bit delay can hold goes on in an empty frame.
      VEXOR_TRY(writePending());
      pending_ = std::make_unique<Pending>();
    }
    return {};
  }
  VEXOR_TRY(writePending());

  // The changed rectangle of the base in the GIF's pixels.
  const int n = layout_.scale;
  const int height = layout_.height();
  auto next = std::make_unique<Pending>();
  Pending& frame = *next;
  frame.left = left * n;
  frame.width = (right + 1) * n - frame.left;
  frame.top = (top * height + baseHeight - 1) / baseHeight;
  frame.height = ((bottom + 1) * height + baseHeight - 1) / baseHeight - frame.top;

  // Unchanged pixels inside the rectangle become a transparent index that no changed pixel uses.
  std::array<bool, 256> used{};
  bool anyUnchanged = false;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      const auto i = static_cast<std::size_t>(y * baseWidth + x);
      if (changed[i]) {
        used[base[i]] = true;
      } else {
        anyUnchanged = true;
      }
    }
  }
  frame.transparent = -1;
  if (anyUnchanged) {
    const auto unused = std::find(used.begin(), used.end(), false);
    if (unused != used.end()) frame.transparent = static_cast<int>(unused - used.begin());
  }

  frame.indices.resize(static_cast<std::size_t>(frame.width * frame.height));
  int highest = 0;
  for (int y = 0; y < frame.height; ++y) {
    const int baseY = (frame.top + y) * baseHeight / height;
    for (int x = 0; x < frame.width; ++x) {
      const auto i = static_cast<std::size_t>(baseY * baseWidth + (frame.left + x) / n);
      const int index = changed[i] || frame.transparent < 0 ? base[i] : frame.transparent;
      frame.indices[static_cast<std::size_t>(y * frame.width + x)] = static_cast<std::uint8_t>(index);
      highest = std::max(highest, index);
    }
  }
  frame.colours.resize(static_cast<std::size_t>(powerOfTwoAtLeast(highest + 1)));
  for (std::size_t i = 0; i < frame.colours.size(); ++i)
    frame.colours[i] = colourOf(image, static_cast<std::uint8_t>(i));
  frame.delay = gifFrameCentiseconds;
  pending_ = std::move(next);
  return {};
}

Status GifWriter::writePending() {
  if (!pending_) return {};
  const std::unique_ptr<Pending> frame = std::move(pending_);
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = frame->delay;
  control.TransparentColor = frame->transparent < 0 ? NO_TRANSPARENT_COLOR : frame->transparent;
  GifByteType extension[4];
  const size_t length = EGifGCBToExtension(&control, extension);
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) == GIF_ERROR) {
    return failure("a frame's delay", gif_->Error);
  }
  std::vector<GifColorType> colours(frame->colours.size());
  for (std::size_t i = 0; i < colours.size(); ++i)
    colours[i] = {frame->colours[i].red, frame->colours[i].green, frame->colours[i].blue};
  ColorMapObject* map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
  if (!map) return failure("a frame's colours", E_GIF_ERR_NOT_ENOUGH_MEM);
  const int described =
      EGifPutImageDesc(gif_, frame->left, frame->top, frame->width, frame->height, false, map);
  GifFreeMapObject(map);
  if (described == GIF_ERROR) return failure("a frame", gif_->Error);
  for (int y = 0; y < frame->height; ++y) {
    GifPixelType* row = frame->indices.data() + static_cast<std::size_t>(y * frame->width);
    if (EGifPutLine(gif_, row, frame->width) == GIF_ERROR) return failure("a frame's pixels", gif_->Error);
  }
  ++framesWritten_;
  return {};
}

Status GifWriter::close(int extraCentiseconds) {
  if (pending_) pending_->delay = std::min(pending_->delay + extraCentiseconds, maxDelayCentiseconds + 1);
  const Status written = writePending();
  int code = 0;
  const int closed = EGifCloseFile(gif_, &code);
  gif_ = nullptr;
  if (!written.ok()) return written;
  if (closed == GIF_ERROR) return failure("its end", code);
  return output_->file.commit();
}

}  // namespace vexor
