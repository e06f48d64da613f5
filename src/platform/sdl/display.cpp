#include "platform/sdl/display.hpp"

#include <optional>
#include <string>

#include "picture/letterbox.hpp"
#include "picture/screenImage.hpp"
#include "platform/sdl/platformError.hpp"

namespace vexor {
namespace {

[[noreturn]] void failWith(const std::string& what) {
  throw PlatformError(what + " (" + SDL_GetError() + ")");
}

// The renderer SDL chose, and for an OpenGL one the GL implementation's own name for itself, as
// "opengl (llvmpipe ...)"; the renderer's context is the current one right after it is made.
std::string rendererDescription(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0) return "unknown";
  std::string description = info.name;
  if (description.rfind("opengl", 0) == 0) {
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int glRenderer = 0x1F01;
    if (auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"))) {
      if (const unsigned char* name = getString(glRenderer))
        description += std::string(" (") + reinterpret_cast<const char*>(name) + ")";
    }
  }
  return description;
}

// Whether the renderer is OpenGL done on the CPU (Mesa's llvmpipe, softpipe or swrast, as on a
// machine without a GPU or a virtual X screen).
bool isSoftwareGl(const std::string& description) {
  for (const char* name : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
    if (description.find(name) != std::string::npos) return true;
  return false;
}

// The accelerated renderer, unless it is a GL that draws on the CPU: that one costs several times
// what SDL's own software renderer does for this picture (it shades every window pixel of the
// scaled texture, on a thread per core) and takes some 90 MiB more memory, so then SDL's software
// renderer draws into the window's shared-memory image instead. A renderer asked for by name
// (SDL_RENDER_DRIVER) is kept as it is.
SDL_Renderer* createRenderer(SDL_Window* window) {
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  if (!renderer || SDL_GetHint(SDL_HINT_RENDER_DRIVER) || !isSoftwareGl(rendererDescription(renderer)))
    return renderer;
  SDL_DestroyRenderer(renderer);
  // Without this SDL would put the software renderer's picture on the screen through a GL texture
  // again.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  return renderer ? renderer : SDL_CreateRenderer(window, -1, 0);
}

}  // namespace

Display::Display() {
  // The window stays hidden until its renderer exists: making the renderer may replace the
  // window with one that suits it, and the desktop should only ever see the one that stays.
  window_ = SDL_CreateWindow("vexor-advert", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowWidth,
                             windowHeight,
                             SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
  if (!window_) failWith("the window could not be opened");
  renderer_ = createRenderer(window_);
  if (!renderer_) {
    SDL_DestroyWindow(window_);
    failWith("the window could not be drawn in");
  }
  timings_.rendererChosen(rendererDescription(renderer_));
  SDL_ShowWindow(window_);
  SDL_ShowCursor(SDL_DISABLE);
}

Display::~Display() {
  if (texture_) SDL_DestroyTexture(texture_);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
}

void Display::show(const Screen& screen) {
  bool uploaded = false;
  const bool drawn = [&] {
    const WindowTimings::Span span(timings_.presentNanoseconds);
    if (presented_.differs(screen)) {
      upload(screen);
      presented_.remember(screen);
      drawNeeded_ = true;
      uploaded = true;
    }
    if (!drawNeeded_) return false;
    draw();
    return true;
  }();
  timings_.refreshed(screen, uploaded, drawn);
}

void Display::upload(const Screen& screen) {
  std::optional<WindowTimings::Span> conversion(std::in_place, timings_.conversionNanoseconds);
  const IndexedImage image = screenImage(screen);
  conversion.reset();
  if (!texture_ || image.width != textureWidth_ || image.height != textureHeight_) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 image.width, image.height);
    if (!texture_) failWith("the picture could not be made");
    textureWidth_ = image.width;
    textureHeight_ = image.height;
  }
  void* pixels = nullptr;
  int pitchBytes = 0;
  if (SDL_LockTexture(texture_, nullptr, &pixels, &pitchBytes) != 0)
    failWith("the picture could not be updated");
  {
    const WindowTimings::Span span(timings_.conversionNanoseconds);
    drawArgb(image, static_cast<std::uint32_t*>(pixels),
             pitchBytes / static_cast<int>(sizeof(std::uint32_t)));
  }
  SDL_UnlockTexture(texture_);
}

void Display::draw() {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const PictureRect rect = letterbox(width, height);
  const SDL_Rect target{rect.x, rect.y, rect.width, rect.height};
  if (texture_) SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  SDL_RenderPresent(renderer_);
  drawNeeded_ = false;
}

void Display::toggleFullScreen() {
  fullScreen_ = !fullScreen_;
  if (fullScreen_) {
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_ShowCursor(SDL_DISABLE);
  } else {
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowSize(window_, windowWidth, windowHeight);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    SDL_ShowCursor(SDL_ENABLE);
  }
  drawNeeded_ = true;
}

}  // namespace vexor
