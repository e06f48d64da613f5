#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include <SDL.h>

#include "frame/screen.hpp"
#include "picture/picturePipeline.hpp"
#include "platform/sdl/overlay.hpp"

namespace vexor {

// Where a 32-bit SDL pixel format with 8-bit channels keeps them, for the picture pipeline.
inline PixelLayout pixelLayoutOf(const SDL_PixelFormat& format) {
  return {format.Rshift, format.Gshift, format.Bshift, format.Amask};
}

// Whether the pipeline can write pixels of this format itself: 32 bits with 8-bit channels.
inline bool takesPipelinePixels(const SDL_PixelFormat& format) {
  return format.BytesPerPixel == 4 && format.Rloss == 0 && format.Gloss == 0 && format.Bloss == 0;
}

// Puts the picture into the window, one way or another.
class Presenter {
 public:
  virtual ~Presenter() = default;

  // Shows the screen: only its changed rows, unless `repaintAll` (the window changed size or lost
  // its contents), which redraws the whole window, bars included.
  virtual void present(const Screen& screen, bool repaintAll) = 0;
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
