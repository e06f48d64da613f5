#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <SDL.h>

#include "frame/screen.hpp"
#include "picture/scaler.hpp"
#include "platform/sdl/overlay.hpp"

namespace vexor {

// The screen's picture as 32-bit pixels in the output's own format, kept from one refresh to the
// next so that the rows a refresh changed can be found and only those passed on.
class FramePixels {
 public:
  // Converts the screen into `format` (a 32-bit SDL pixel format); returns the rows that differ
  // from the last conversion, all of them after a change of size or format.
  RowBand update(const Screen& screen, const SDL_PixelFormat& format);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::uint32_t* pixels() const { return pixels_.data(); }
  const std::uint32_t* row(int y) const { return pixels_.data() + static_cast<std::ptrdiff_t>(y) * width_; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::uint32_t format_ = SDL_PIXELFORMAT_UNKNOWN;
  std::vector<std::uint32_t> pixels_;
  std::vector<std::uint32_t> line_;
};

// What one present did, for the benchmark probe.
struct Presented {
  bool uploaded = false;  // pixels of the picture were passed on
  bool drawn = false;     // the window was drawn
};

// Puts the picture into the window, one way or another.
class Presenter {
 public:
  virtual ~Presenter() = default;

  // Shows the screen: only its changed rows, unless `repaintAll` (the window changed size or lost
  // its contents), which redraws the whole window, bars included.
  virtual Presented present(const Screen& screen, bool repaintAll) = 0;
  // What draws, as a benchmark reports it ("software", "opengl (...)").
  virtual std::string description() const = 0;
  // Text to draw over the window at every present from the next one on (an empty picture for
  // none); the caller asks for a whole repaint with the next present.
  void setOverlay(OverlayPicture overlay) {
    overlay_ = std::move(overlay);
    ++overlayVersion_;
  }

 protected:
  OverlayPicture overlay_;
  int overlayVersion_ = 0;
};

// The window's own shared-memory image, drawn by our scaler: only the rows that changed are scaled
// and handed to the window system, and the bars are cleared only when the window changes. Takes
// no GPU and loads no GL.
std::unique_ptr<Presenter> surfacePresenter(SDL_Window* window, ScaleMode mode);

// An SDL renderer (a GPU): the picture uploaded to a texture, changed rows only; in the sharp mode
// drawn whole-number times bigger into a render target that is then copied with a linear filter.
// `renderer` is taken over; `description` names it.
std::unique_ptr<Presenter> rendererPresenter(SDL_Renderer* renderer, ScaleMode mode, std::string description);

}  // namespace vexor
