#include "picture/scaler.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace vexor {
namespace {

// The integer mode keeps the picture's shape within a quarter of the screen's; past that a
// smaller picture of the right shape is better than a big one that is visibly squeezed.
constexpr double shapeTolerance = 1.25;

struct Factors {
  int x = 0;
  int y = 0;
};

// How wide the screen's pixels are for their height when the whole source shows at 4:3.
double pixelShape(int sourceWidth, int sourceHeight) {
  return 4.0 / 3.0 * sourceHeight / sourceWidth;
}

// For each whole vertical factor, from the largest, the horizontal one nearest the pixel shape;
// the first pair within the tolerance wins, or the nearest of all when none is.
Factors integerFactors(int sourceWidth, int sourceHeight, int outputWidth, int outputHeight) {
  const int maxX = outputWidth / sourceWidth;
  const int maxY = outputHeight / sourceHeight;
  if (maxX < 1 || maxY < 1) return {};
  const double shape = pixelShape(sourceWidth, sourceHeight);
  Factors best;
  double bestError = 0;
  for (int y = maxY; y >= 1; --y) {
    const double ideal = y * shape;
    for (int x : {static_cast<int>(std::floor(ideal)), static_cast<int>(std::ceil(ideal))}) {
      x = std::clamp(x, 1, maxX);
      const double error = std::abs(std::log(x / ideal));
      if (best.x == 0 || error < bestError) {
        best = {x, y};
        bestError = error;
      }
    }
    if (bestError <= std::log(shapeTolerance)) return best;
  }
  return best;
}

PictureRect centred(int width, int height, int outputWidth, int outputHeight) {
  return {(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
}

// A channel-wise mix of two pixels, `weight` / 256 of the second: the red and blue lanes and the
// green and alpha lanes are mixed two at a time in one multiply each.
std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
  const std::uint32_t keep = 256 - weight;
  const std::uint32_t low =
      (((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * weight + 0x00800080u) >> 8) & 0x00FF00FFu;
  const std::uint32_t high =
      ((((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * weight + 0x00800080u) >> 8) &
      0x00FF00FFu;
  return low | high << 8;
}

}  // namespace

PictureRect scaledRect(ScaleMode mode, int sourceWidth, int sourceHeight, int outputWidth, int outputHeight) {
  if (sourceWidth <= 0 || sourceHeight <= 0 || outputWidth <= 0 || outputHeight <= 0) return {};
  if (mode == ScaleMode::stretch) return {0, 0, outputWidth, outputHeight};
  if (mode == ScaleMode::integer) {
    const Factors factors = integerFactors(sourceWidth, sourceHeight, outputWidth, outputHeight);
    if (factors.x > 0)
      return centred(sourceWidth * factors.x, sourceHeight * factors.y, outputWidth, outputHeight);
  }
  return letterbox(outputWidth, outputHeight);
}

int sharpPrescale(int sourceLength, int outputLength) {
  return std::max(1, (outputLength + sourceLength - 1) / sourceLength);
}

Scaler::Scaler(ScaleMode mode, int sourceWidth, int sourceHeight, int outputWidth, int outputHeight)
    : Scaler(mode, sourceWidth, sourceHeight,
             scaledRect(mode, sourceWidth, sourceHeight, outputWidth, outputHeight)) {}

Scaler::Scaler(ScaleMode mode, int sourceWidth, int sourceHeight, const PictureRect& rect)
    : sourceWidth_(sourceWidth), sourceHeight_(sourceHeight), rect_(rect) {
  if (sourceWidth <= 0 || sourceHeight <= 0) rect_ = {};
  if (rect_.width <= 0 || rect_.height <= 0) return;
  // An output too small for one whole multiple gets the nearest pixels in the letterbox instead.
  if (mode == ScaleMode::integer && (rect_.width % sourceWidth != 0 || rect_.height % sourceHeight != 0))
    mode = ScaleMode::nearest;
  if (mode == ScaleMode::sharp) {
    prescaleX_ = sharpPrescale(sourceWidth, rect_.width);
    prescaleY_ = sharpPrescale(sourceHeight, rect_.height);
    mixes_ = true;
  }
  columns_ = taps(mode, sourceWidth, rect_.width, prescaleX_);
  rows_ = taps(mode, sourceHeight, rect_.height, prescaleY_);
  for (std::vector<std::uint32_t>& line : lines_)
    line.resize(static_cast<std::size_t>(rect_.width));
}

// Output pixel j's centre lies at source position x = (j + 1/2) * n / L. In the sharp mode the
// source is thought of as pre-scaled p times and read with a linear filter, as a GPU does it: the
// two pixels beside the nearest source edge B mix only within half a pre-scaled pixel of it, the
// second by p * (x - B) + 1/2. Worked in whole numbers of 1/(2L) source pixels.
std::vector<Scaler::Tap> Scaler::taps(ScaleMode mode, int sourceLength, int outputLength, int prescale) {
  std::vector<Tap> taps(static_cast<std::size_t>(outputLength));
  const std::int64_t n = sourceLength;
  const std::int64_t doubleL = 2 * static_cast<std::int64_t>(outputLength);
  for (int j = 0; j < outputLength; ++j) {
    Tap& tap = taps[static_cast<std::size_t>(j)];
    const std::int64_t position = (2 * static_cast<std::int64_t>(j) + 1) * n;
    if (mode == ScaleMode::integer || mode == ScaleMode::stretch) {
      tap.index = static_cast<int>(j * n / outputLength);
    } else if (mode == ScaleMode::nearest) {
      tap.index = static_cast<int>(std::min(position / doubleL, n - 1));
    } else {
      const std::int64_t edge = (position + doubleL / 2) / doubleL;
      const std::int64_t offset = position - edge * doubleL;
      // 128 + 256 p offset / (2L), rounded to the nearest 256th.
      const std::int64_t scaled = 256 * prescale * offset;
      const std::int64_t weight =
          128 + (scaled >= 0 ? (scaled + doubleL / 2) / doubleL : -((-scaled + doubleL / 2) / doubleL));
      if (edge <= 0) {
        tap.index = 0;
      } else if (edge >= n) {
        tap.index = static_cast<int>(n - 1);
      } else if (weight >= 256) {
        tap.index = static_cast<int>(edge);
      } else {
        tap.index = static_cast<int>(edge - 1);
        tap.weight = static_cast<int>(std::max<std::int64_t>(weight, 0));
      }
    }
  }
  return taps;
}

RowBand Scaler::outputRows(int firstRow, int rowCount) const {
  const int lastRow = firstRow + rowCount - 1;
  int first = -1;
  int last = -1;
  for (int j = 0; j < static_cast<int>(rows_.size()); ++j) {
    const Tap& tap = rows_[static_cast<std::size_t>(j)];
    const int reach = tap.index + (tap.weight > 0 ? 1 : 0);
    if (reach < firstRow || tap.index > lastRow) continue;
    if (first < 0) first = j;
    last = j;
  }
  if (first < 0) return {rect_.y, 0};
  return {rect_.y + first, last - first + 1};
}

const std::uint32_t* Scaler::scaledLine(const std::uint32_t* source, int sourcePitch, int row, int slot) {
  std::vector<std::uint32_t>& line = lines_[slot];
  if (lineRows_[slot] == row) return line.data();
  const std::uint32_t* in = source + static_cast<std::ptrdiff_t>(row) * sourcePitch;
  for (std::size_t x = 0; x < columns_.size(); ++x) {
    const Tap& tap = columns_[x];
    const std::uint32_t pixel = in[tap.index];
    line[x] = tap.weight == 0 ? pixel : mix(pixel, in[tap.index + 1], static_cast<std::uint32_t>(tap.weight));
  }
  lineRows_[slot] = row;
  return line.data();
}

void Scaler::scale(const std::uint32_t* source, int sourcePitch, std::uint32_t* output, int outputPitch,
                   int firstRow, int rowCount) {
  // The source may have changed since the last call.
  lineRows_[0] = lineRows_[1] = -1;
  const RowBand band = outputRows(firstRow, rowCount);
  const auto width = static_cast<std::size_t>(rect_.width);
  for (int y = band.first; y < band.first + band.count; ++y) {
    const Tap& tap = rows_[static_cast<std::size_t>(y - rect_.y)];
    std::uint32_t* out = output + static_cast<std::ptrdiff_t>(y) * outputPitch + rect_.x;
    // Neighbouring source rows go to different lines, so a mixed row finds both of its own.
    const std::uint32_t* upper = scaledLine(source, sourcePitch, tap.index, tap.index & 1);
    if (tap.weight == 0) {
      std::memcpy(out, upper, width * sizeof(std::uint32_t));
      continue;
    }
    const std::uint32_t* lower = scaledLine(source, sourcePitch, tap.index + 1, (tap.index + 1) & 1);
    const auto weight = static_cast<std::uint32_t>(tap.weight);
    for (std::size_t x = 0; x < width; ++x)
      out[x] = mix(upper[x], lower[x], weight);
  }
}

void Scaler::scale(const std::uint8_t* source, int sourcePitch, std::uint8_t* output, int outputPitch,
                   int firstRow, int rowCount) const {
  if (mixes_) throw std::logic_error("palette indices cannot be scaled in a mode that mixes pixels");
  const RowBand band = outputRows(firstRow, rowCount);
  const auto width = static_cast<std::size_t>(rect_.width);
  int previousRow = -1;
  for (int y = band.first; y < band.first + band.count; ++y) {
    std::uint8_t* out = output + static_cast<std::ptrdiff_t>(y) * outputPitch + rect_.x;
    const int row = rows_[static_cast<std::size_t>(y - rect_.y)].index;
    // A row that shows the same source row as the one above is a copy of it.
    if (row == previousRow) {
      std::memcpy(out, out - outputPitch, width);
      continue;
    }
    previousRow = row;
    const std::uint8_t* in = source + static_cast<std::ptrdiff_t>(row) * sourcePitch;
    for (std::size_t x = 0; x < width; ++x)
      out[x] = in[columns_[x].index];
  }
}

}  // namespace vexor
