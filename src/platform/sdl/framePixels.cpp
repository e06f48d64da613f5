/*
 * Turns the screen's palette indices into pixels of the given SDL format, one row at a time, and
 * compares each row with the copy kept from the call before. The result is one band of rows
 * covering every change, so the caller need not send the rest.
 */
#include <cstring>

#include "picture/screenImage.hpp"
#include "platform/sdl/presenter.hpp"

namespace vexor {

RowBand FramePixels::update(const Screen& screen, const SDL_PixelFormat& format) {
  const IndexedImage image = screenImage(screen);
  std::uint32_t colours[256];
  for (std::size_t i = 0; i < 256; ++i) {
    const Rgb8& colour = image.palette[i];
    colours[i] = SDL_MapRGBA(&format, colour.red, colour.green, colour.blue, 0xFF);
  }
  // A new pixel format counts as a new size, because stored pixels of another format cannot be
  // compared.
  const bool resized = image.width != width_ || image.height != height_ || format.format != format_;
  if (resized) {
    width_ = image.width;
    height_ = image.height;
    format_ = format.format;
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
    line_.resize(static_cast<std::size_t>(width_));
  }
  // Here -1 means no changed row yet. Changes in rows 3 and 7 alone give {3, 5}.
  int first = resized ? 0 : -1;
  int last = resized ? height_ - 1 : -1;
  const std::uint8_t* source = image.pixels.data();
  const std::size_t rowBytes = line_.size() * sizeof(std::uint32_t);
  for (int y = 0; y < height_; ++y) {
    for (std::uint32_t& pixel : line_)
      pixel = colours[*source++];
    std::uint32_t* stored = pixels_.data() + static_cast<std::ptrdiff_t>(y) * width_;
    if (!resized && std::memcmp(stored, line_.data(), rowBytes) == 0) continue;
    std::memcpy(stored, line_.data(), rowBytes);
    if (first < 0) first = y;
    last = y;
  }
  if (first < 0) return {0, 0};
  return {first, last - first + 1};
}

}  // namespace vexor
