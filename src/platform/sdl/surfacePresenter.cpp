#include "platform/sdl/platformError.hpp"
#include "platform/sdl/presenter.hpp"

namespace vexor {
namespace {

class SurfacePresenter final : public Presenter {
 public:
  SurfacePresenter(SDL_Window* window, ScaleMode mode) : window_(window), mode_(mode) {}
  ~SurfacePresenter() override {
    if (shadow_) SDL_FreeSurface(shadow_);
  }
  SurfacePresenter(const SurfacePresenter&) = delete;
  SurfacePresenter& operator=(const SurfacePresenter&) = delete;

  void present(const Screen& screen, bool repaintAll) override {
    // Valid until the window changes size; SDL makes a new one then.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) failWithSdlError("the window could not be drawn in");
    SDL_Surface* canvas = canvasFor(surface);
    pipeline_.setLayout(pixelLayoutOf(*canvas->format));
    const PictureChange change = pipeline_.take(screen);
    const bool whole = pipeline_.useScaler(mode_, surface->w, surface->h) || repaintAll;
    if (!whole && !change.any()) return;
    const RowBand rows = draw(canvas, whole ? pipeline_.allRows() : change.rows, whole);
    const PictureRect& picture = pipeline_.scaler().rect();
    SDL_Rect area = whole ? SDL_Rect{0, 0, surface->w, surface->h}
                          : SDL_Rect{picture.x, rows.first, picture.width, rows.count};
    if (!overlay_.empty()) {
      // Drawn again each time, over whatever rows of the picture were just drawn under it.
      drawOverlay(canvas);
      const SDL_Rect over{overlay_.x, overlay_.y, overlay_.width, overlay_.height};
      SDL_UnionRect(&area, &over, &area);
    }
    if (canvas != surface) SDL_BlitSurface(canvas, &area, surface, &area);
    if (SDL_UpdateWindowSurfaceRects(window_, &area, 1) != 0)
      failWithSdlError("the window could not be updated");
  }

  std::string description() const override { return "software (window image, our scaler)"; }

 private:
  // The scaler writes 32-bit pixels: straight into the window's image when it has them, else into
  // a 32-bit copy that SDL converts from.
  SDL_Surface* canvasFor(SDL_Surface* surface) {
    if (takesPipelinePixels(*surface->format)) return surface;
    if (!shadow_ || shadow_->w != surface->w || shadow_->h != surface->h) {
      if (shadow_) SDL_FreeSurface(shadow_);
      shadow_ = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_XRGB8888);
      if (!shadow_) failWithSdlError("the picture could not be made");
    }
    return shadow_;
  }

  // Draws these source rows into the canvas, on black first when the whole window is drawn; returns
  // the canvas rows drawn.
  RowBand draw(SDL_Surface* canvas, const RowBand& sourceRows, bool whole) {
    if (whole) SDL_FillRect(canvas, nullptr, SDL_MapRGB(canvas->format, 0, 0, 0));
    if (SDL_MUSTLOCK(canvas)) SDL_LockSurface(canvas);
    const RowBand drawn =
        pipeline_.scaleRows(static_cast<std::uint32_t*>(canvas->pixels), canvas->pitch / 4, sourceRows);
    if (SDL_MUSTLOCK(canvas)) SDL_UnlockSurface(canvas);
    return drawn;
  }

  void drawOverlay(SDL_Surface* canvas) {
    if (overlay_.x + overlay_.width > canvas->w || overlay_.y + overlay_.height > canvas->h) return;
    if (SDL_MUSTLOCK(canvas)) SDL_LockSurface(canvas);
    const int pitch = canvas->pitch / 4;
    for (int y = 0; y < overlay_.height; ++y) {
      auto* row =
          static_cast<std::uint32_t*>(canvas->pixels) + static_cast<std::ptrdiff_t>(overlay_.y + y) * pitch;
      const std::uint32_t* from = overlay_.argb.data() + static_cast<std::ptrdiff_t>(y) * overlay_.width;
      for (int x = 0; x < overlay_.width; ++x) {
        const std::uint32_t argb = from[x];
        row[overlay_.x + x] = SDL_MapRGB(canvas->format, static_cast<Uint8>(argb >> 16),
                                         static_cast<Uint8>(argb >> 8), static_cast<Uint8>(argb));
      }
    }
    if (SDL_MUSTLOCK(canvas)) SDL_UnlockSurface(canvas);
  }

  SDL_Window* window_;
  ScaleMode mode_;
  PicturePipeline pipeline_;
  SDL_Surface* shadow_ = nullptr;
};

}  // namespace

std::unique_ptr<Presenter> surfacePresenter(SDL_Window* window, ScaleMode mode) {
  return std::make_unique<SurfacePresenter>(window, mode);
}

}  // namespace vexor
