#include "capture/yuvRows.hpp"

#include <algorithm>
#include <cstring>

namespace vexor {
namespace {

// BT.709 at the limited range every player expects: Y from 16 to 235, Cb and Cr from 16 to 240,
// in 16-bit fixed point.
constexpr int fixedOne = 1 << 16;
constexpr int fixed(double value) {
  return static_cast<int>(value * fixedOne + (value < 0 ? -0.5 : 0.5));
}
constexpr double kRed = 0.2126;
constexpr double kBlue = 0.0722;
constexpr double kGreen = 1 - kRed - kBlue;
constexpr double lumaScale = 219.0 / 255;
constexpr double blueScale = 224.0 / 255 / (2 * (1 - kBlue));
constexpr double redScale = 224.0 / 255 / (2 * (1 - kRed));
constexpr int yRed = fixed(kRed * lumaScale), yGreen = fixed(kGreen * lumaScale),
              yBlue = fixed(kBlue * lumaScale);
constexpr int cbRed = fixed(-kRed * blueScale), cbGreen = fixed(-kGreen * blueScale),
              cbBlue = fixed((1 - kBlue) * blueScale);
constexpr int crRed = fixed((1 - kRed) * redScale), crGreen = fixed(-kGreen * redScale),
              crBlue = fixed(-kBlue * redScale);

int redOf(std::uint32_t pixel) {
  return static_cast<int>(pixel >> 16 & 0xFF);
}
int greenOf(std::uint32_t pixel) {
  return static_cast<int>(pixel >> 8 & 0xFF);
}
int blueOf(std::uint32_t pixel) {
  return static_cast<int>(pixel & 0xFF);
}

std::uint8_t lumaOf(std::uint32_t pixel) {
  const int sum = yRed * redOf(pixel) + yGreen * greenOf(pixel) + yBlue * blueOf(pixel);
  return static_cast<std::uint8_t>((sum + 16 * fixedOne + fixedOne / 2) >> 16);
}

// One chroma sample from the sums of a 2 x 2 block's red, green and blue.
std::uint8_t chromaOf(int red, int green, int blue, int kR, int kG, int kB) {
  constexpr int shift = 16 + 2;  // the fixed point and the block's four pixels
  const int sum = kR * red + kG * green + kB * blue;
  return static_cast<std::uint8_t>((sum + (128 << shift) + (1 << (shift - 1))) >> shift);
}

// Pixel art comes in runs of one colour, so each row converts a colour once per run.
void lumaRow(const std::uint32_t* row, int width, std::uint8_t* luma) {
  std::uint32_t last = row[0];
  std::uint8_t lastLuma = lumaOf(last);
  auto lumaAt = [&](std::uint32_t pixel) {
    if (pixel != last) {
      last = pixel;
      lastLuma = lumaOf(pixel);
    }
    return lastLuma;
  };
  // Two pixels at a time: a pair in the colour of the run so far takes one test.
  int x = 0;
  for (; x + 1 < width; x += 2) {
    std::uint64_t pair = 0;
    std::memcpy(&pair, row + x, sizeof pair);
    if (pair == (static_cast<std::uint64_t>(last) << 32 | last)) {
      luma[x] = luma[x + 1] = lastLuma;
      continue;
    }
    luma[x] = lumaAt(row[x]);
    luma[x + 1] = lumaAt(row[x + 1]);
  }
  if (x < width) luma[x] = lumaAt(row[x]);
}

void chromaRow(const std::uint32_t* top, const std::uint32_t* bottom, int width, std::uint8_t* cb,
               std::uint8_t* cr) {
  std::uint64_t lastTop = 0;
  std::uint64_t lastBottom = 0;
  // Kept here rather than read back from the row just written, which would wait on the store.
  std::uint8_t lastCb = 0;
  std::uint8_t lastCr = 0;
  for (int x = 0; x < width / 2; ++x) {
    // A block of the same four pixels as the block before, as most are, has its chroma.
    std::uint64_t topPair = 0;
    std::uint64_t bottomPair = 0;
    std::memcpy(&topPair, top + 2 * x, sizeof topPair);
    std::memcpy(&bottomPair, bottom + 2 * x, sizeof bottomPair);
    if (x > 0 && topPair == lastTop && bottomPair == lastBottom) {
      cb[x] = lastCb;
      cr[x] = lastCr;
      continue;
    }
    const std::uint32_t block[4] = {top[2 * x], top[2 * x + 1], bottom[2 * x], bottom[2 * x + 1]};
    int red = 0, green = 0, blue = 0;
    for (const std::uint32_t pixel : block) {
      red += redOf(pixel);
      green += greenOf(pixel);
      blue += blueOf(pixel);
    }
    lastCb = cb[x] = chromaOf(red, green, blue, cbRed, cbGreen, cbBlue);
    lastCr = cr[x] = chromaOf(red, green, blue, crRed, crGreen, crBlue);
    lastTop = topPair;
    lastBottom = bottomPair;
  }
}

}  // namespace

void YuvConverter::convert(const std::uint32_t* frame, int width, int height, const RowBand& changed,
                           YuvRows& out) {
  out.width = width;
  out.first = std::clamp(changed.first, 0, height) / 2 * 2;
  const int end = std::min(height, (changed.first + changed.count + 1) / 2 * 2);
  out.count = changed.count > 0 ? std::max(0, end - out.first) : 0;
  const auto rowPixels = static_cast<std::size_t>(width);
  const auto chromaPixels = rowPixels / 2;
  out.luma.resize(rowPixels * static_cast<std::size_t>(out.count));
  out.cb.resize(chromaPixels * static_cast<std::size_t>(out.count / 2));
  out.cr.resize(out.cb.size());
  const std::size_t rowBytes = rowPixels * sizeof(std::uint32_t);
  // The scaler repeats most rows of the screen several times down: a row like the one above has
  // its luma, and a pair of rows inside a run of like rows has the chroma of the pair above.
  sameAsAbove_.assign(static_cast<std::size_t>(out.count), false);
  for (int y = 0; y < out.count; ++y) {
    const int row = out.first + y;
    const std::uint32_t* pixels = frame + static_cast<std::ptrdiff_t>(row) * width;
    std::uint8_t* luma = out.luma.data() + static_cast<std::size_t>(y) * rowPixels;
    if (y > 0 && std::memcmp(pixels, pixels - width, rowBytes) == 0) {
      sameAsAbove_[static_cast<std::size_t>(y)] = true;
      std::memcpy(luma, luma - rowPixels, rowPixels);
    } else {
      lumaRow(pixels, width, luma);
    }
  }
  for (int y = 0; y < out.count; y += 2) {
    const auto at = static_cast<std::size_t>(y);
    std::uint8_t* cb = out.cb.data() + at / 2 * chromaPixels;
    std::uint8_t* cr = out.cr.data() + at / 2 * chromaPixels;
    if (y > 0 && sameAsAbove_[at - 1] && sameAsAbove_[at] && sameAsAbove_[at + 1]) {
      std::memcpy(cb, cb - chromaPixels, chromaPixels);
      std::memcpy(cr, cr - chromaPixels, chromaPixels);
      continue;
    }
    const std::uint32_t* top = frame + static_cast<std::ptrdiff_t>(out.first + y) * width;
    chromaRow(top, top + width, width, cb, cr);
  }
}

}  // namespace vexor
