/*
 * Draws the picture through an SDL renderer. Each present hands the screen to the pipeline,
 * uploads the rows that changed to a streaming texture, and then redraws the whole window: black
 * bars, picture, overlay. In the sharp mode the texture first goes through an enlarged render
 * target, and where that cannot be had it is drawn directly. Textures are made on first use and
 * made again when their size, or the overlay's version, no longer matches.
 */
#include "platform/sdl/platformError.hpp"
#include "platform/sdl/presenter.hpp"

namespace vexor {
namespace {

// The texture format the renderer takes first among the 32-bit ones with 8-bit channels, so that an
// upload is a copy.
std::uint32_t textureFormat(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) == 0) {
    for (std::uint32_t i = 0; i < info.num_texture_formats; ++i) {
      const std::uint32_t format = info.texture_formats[i];
      // FourCC formats are ruled out first, because their codes do not hold the layout bits that
      // the next test reads.
      if (SDL_BYTESPERPIXEL(format) == 4 && !SDL_ISPIXELFORMAT_FOURCC(format) &&
          SDL_PIXELLAYOUT(format) == SDL_PACKEDLAYOUT_8888)
        return format;
    }
  }
  // Also reached when the renderer cannot be queried.
  return SDL_PIXELFORMAT_ARGB8888;
}

class RendererPresenter final : public Presenter {
 public:
  RendererPresenter(SDL_Renderer* renderer, ScaleMode mode, std::string description)
      : renderer_(renderer),
        mode_(mode),
        description_(std::move(description)),
        format_(SDL_AllocFormat(textureFormat(renderer))) {
    if (!format_) failWithSdlError("the picture could not be made");
    // The pipeline writes its pixels in the texture's own channel order, so rows can be uploaded
    // without conversion.
    pipeline_.setLayout(pixelLayoutOf(*format_));
  }
  // The textures go before the renderer, since destroying a renderer frees its textures too.
  ~RendererPresenter() override {
    if (overlayTexture_) SDL_DestroyTexture(overlayTexture_);
    if (target_) SDL_DestroyTexture(target_);
    if (texture_) SDL_DestroyTexture(texture_);
    SDL_FreeFormat(format_);
    SDL_DestroyRenderer(renderer_);
  }
  RendererPresenter(const RendererPresenter&) = delete;
  RendererPresenter& operator=(const RendererPresenter&) = delete;

  void present(const Screen& screen, bool repaintAll) override {
    // Taken before the size is looked at, so that the texture is matched to the picture of this
    // screen.
    const PictureChange change = pipeline_.take(screen);
    if (!texture_ || textureWidth_ != pipeline_.width() || textureHeight_ != pipeline_.height())
      makeTexture();
    if (change.any()) {
      // One full-width band: a first row of 40 and a count of 16 upload rows 40 to 55 and leave
      // the rest of the texture alone.
      const SDL_Rect rows{0, change.rows.first, pipeline_.width(), change.rows.count};
      // SDL wants the pitch in bytes, at 4 bytes a pixel.
      if (SDL_UpdateTexture(texture_, &rows, pipeline_.row(change.rows.first), pipeline_.width() * 4) != 0)
        failWithSdlError("the picture could not be updated");
    } else if (!repaintAll) {
      // Nothing is drawn here, not even a new overlay, which is why setOverlay needs a whole
      // repaint to follow it.
      return;
    }
    draw();
  }

  std::string description() const override { return description_; }

 private:
  void makeTexture() {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, format_->format, SDL_TEXTUREACCESS_STREAMING, pipeline_.width(),
                                 pipeline_.height());
    if (!texture_) failWithSdlError("the picture could not be made");
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    textureWidth_ = pipeline_.width();
    textureHeight_ = pipeline_.height();
  }

  // The render target at the whole-number pre-scale, drawn from the texture with nearest pixels;
  // its linear copy to the window is what keeps every pixel the same size to within one.
  SDL_Texture* prescaled(const PictureRect& rect) {
    // The factors for width and height are worked out apart and may differ; a factor of 3 makes a
    // 320-pixel width 960.
    const int width = textureWidth_ * sharpPrescale(textureWidth_, rect.width);
    const int height = textureHeight_ * sharpPrescale(textureHeight_, rect.height);
    if (!target_ || targetWidth_ != width || targetHeight_ != height) {
      if (target_) SDL_DestroyTexture(target_);
      target_ = SDL_CreateTexture(renderer_, format_->format, SDL_TEXTUREACCESS_TARGET, width, height);
      // The caller then draws the plain texture, and the next draw tries again because target_ is
      // still null.
      if (!target_) return nullptr;
      SDL_SetTextureScaleMode(target_, SDL_ScaleModeLinear);
      targetWidth_ = width;
      targetHeight_ = height;
    }
    // Drawn again every time: some renderers lose a target's contents with their device.
    SDL_SetRenderTarget(renderer_, target_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    // Back to the window; otherwise the clear and the copy in draw would land in the target.
    SDL_SetRenderTarget(renderer_, nullptr);
    return target_;
  }

  void draw() {
    int width = 0;
    int height = 0;
    // Asked at every draw, so a resized window needs no size passed in.
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    // The GPU filters; the rectangle and the pre-scale are the scaler's.
    const PictureRect rect = scaledRect(mode_, textureWidth_, textureHeight_, width, height);
    SDL_Texture* picture = texture_;
    if (mode_ == ScaleMode::sharp && SDL_RenderTargetSupported(renderer_)) {
      if (SDL_Texture* target = prescaled(rect)) picture = target;
    }
    // A GPU's back buffer holds nothing certain after a present, so the bars are cleared each time.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect area{rect.x, rect.y, rect.width, rect.height};
    SDL_RenderCopy(renderer_, picture, nullptr, &area);
    // After the picture, so that it lies on top, and before the present that shows both.
    drawOverlay();
    SDL_RenderPresent(renderer_);
  }

  void drawOverlay() {
    if (overlay_.empty()) return;
    // The version tells a replaced overlay from the one already uploaded, even when both have the
    // same size.
    if (!overlayTexture_ || drawnOverlayVersion_ != overlayVersion_) {
      if (overlayTexture_) SDL_DestroyTexture(overlayTexture_);
      overlayTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                          overlay_.width, overlay_.height);
      // Without a texture the picture is still shown, only without its overlay, and the next draw
      // tries again.
      if (!overlayTexture_) return;
      SDL_UpdateTexture(overlayTexture_, nullptr, overlay_.argb.data(), overlay_.width * 4);
      drawnOverlayVersion_ = overlayVersion_;
    }
    // The overlay keeps its own position and size in the output and is not scaled with the
    // picture.
    const SDL_Rect area{overlay_.x, overlay_.y, overlay_.width, overlay_.height};
    SDL_RenderCopy(renderer_, overlayTexture_, nullptr, &area);
  }

  SDL_Renderer* renderer_;
  ScaleMode mode_;
  std::string description_;
  SDL_PixelFormat* format_;
  PicturePipeline pipeline_;
  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0;
  int textureHeight_ = 0;
  SDL_Texture* target_ = nullptr;
  int targetWidth_ = 0;
  int targetHeight_ = 0;
  SDL_Texture* overlayTexture_ = nullptr;
  // The versions count up from 0, so -1 matches none of them until an overlay has been uploaded.
  int drawnOverlayVersion_ = -1;
};

}  // namespace

// The returned presenter owns the renderer and destroys it, so the caller must not.
std::unique_ptr<Presenter> rendererPresenter(SDL_Renderer* renderer, ScaleMode mode,
                                             std::string description) {
  return std::make_unique<RendererPresenter>(renderer, mode, std::move(description));
}

}  // namespace vexor
