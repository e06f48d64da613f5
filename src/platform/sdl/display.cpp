#include "platform/sdl/display.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <unistd.h>

#include "picture/icon.hpp"
#include "picture/picturePipeline.hpp"
#include "picture/screenImage.hpp"
#include "platform/sdl/platformError.hpp"
#include "platform/sdl/windowFit.hpp"
#include "platform/sdl/windowSystem.hpp"

namespace vexor {

void failWithSdlError(const std::string& what) {
  throw PlatformError(what + " (" + SDL_GetError() + ")");
}

namespace {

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

// Whether this machine shows a GPU that this user may draw with: a DRM device node, or the
// proprietary driver's own. Without one, GL can only draw on the CPU, which is known without
// loading GL (some 70 MiB and a thread per core, kept for the whole run once loaded).
bool gpuVisible() {
  if (access("/dev/nvidia0", R_OK | W_OK) == 0) return true;
  DIR* devices = opendir("/dev/dri");
  if (!devices) return false;
  bool found = false;
  while (const dirent* entry = readdir(devices)) {
    const std::string name = entry->d_name;
    if ((name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) &&
        access(("/dev/dri/" + name).c_str(), R_OK | W_OK) == 0) {
      found = true;
      break;
    }
  }
  closedir(devices);
  return found;
}

// A GPU renderer when there is a GPU to draw with, else the window's own image drawn by our
// scaler. GL that draws on the CPU costs several times what our scaler does for this picture (it
// shades every window pixel, on a thread per core), so it is dropped when that is what the GPU
// renderer turns out to be. A renderer asked for by name (SDL_RENDER_DRIVER) is kept as it is;
// "software" means the window's image.
std::unique_ptr<Presenter> makePresenter(SDL_Window* window, ScaleMode mode) {
  const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const bool askedSoftware = asked && SDL_strcasecmp(asked, "software") == 0;
  const bool named = asked && *asked;
  if ((named && !askedSoftware) || (!named && gpuVisible())) {
    if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0)) {
      std::string description = rendererDescription(renderer);
      if (named || !isSoftwareGl(description))
        return rendererPresenter(renderer, mode, std::move(description));
      SDL_DestroyRenderer(renderer);
    }
  }
  // Without this SDL would put the window's image on the screen through a GL texture (and load GL
  // to find out whether it should).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return surfacePresenter(window, mode);
}

// The show's logo as the window's icon, for the desktop's task bar and window list.
void setIcon(SDL_Window* window) {
  constexpr int iconSize = 64;
  RgbaPicture icon = drawIcon(iconSize);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.rgba.data(), icon.width, icon.height, 32,
                                                            icon.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

}  // namespace

Display::Display(const DesktopSettings& settings)
    : settings_(settings), fullScreen_(settings.start == WindowStart::fullScreen) {
  const int displays = SDL_GetNumVideoDisplays();
  if (settings.display >= displays) {
    throw PlatformError(
        "--display " + std::to_string(settings.display) + ": the desktop has " +
            (displays == 1 ? std::string("one monitor, 0")
                           : std::to_string(displays) + " monitors, 0 to " + std::to_string(displays - 1)),
        2);
  }
  if (settings.windowId != 0) {
    drawIntoForeignWindow();
    return;
  }
  // The window stays hidden until what draws in it exists: a GPU renderer may replace the window
  // with one that suits it, and the desktop should only ever see the one that stays. It starts at
  // the size that fits without a frame; the frame is known once the window is up.
  const WindowPlace first = fitWindow(settings.windowWidth, settings.windowHeight, usableArea(), {});
  const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN;
  window_ = SDL_CreateWindow("vexor-advert", first.contents.x, first.contents.y, first.contents.width,
                             first.contents.height, flags);
  if (!window_) failWithSdlError("the window could not be opened");
  try {
    presenter_ = makePresenter(window_, settings.scale);
  } catch (...) {
    SDL_DestroyWindow(window_);
    throw;
  }
  managed_ = windowManaged(window_);
  setIcon(window_);
  if (fullScreen_) enterFullScreen();
  SDL_ShowWindow(window_);
  if (!fullScreen_) placeWindow();
  SDL_ShowCursor(fullScreen_ ? SDL_DISABLE : SDL_ENABLE);
}

// A window that the desktop made and hands over, as XScreenSaver does: the show draws into it at
// whatever size it has, and leaves its place, its size, its title and its cursor to its owner.
// Our own scaler draws (a GPU renderer could replace the window, which is not ours to replace).
void Display::drawIntoForeignWindow() {
  foreign_ = true;
  fullScreen_ = false;
  char id[32];
  std::snprintf(id, sizeof id, "0x%lx", settings_.windowId);
  if (!windowExists(settings_.windowId))
    throw PlatformError(std::string("there is no window ") + id + " on this display to draw into");
  window_ =
      SDL_CreateWindowFrom(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(settings_.windowId)));
  if (!window_) failWithSdlError(std::string("window ") + id + " could not be drawn into");
  try {
    presenter_ = surfacePresenter(window_, settings_.scale);
  } catch (...) {
    SDL_DestroyWindow(window_);
    throw;
  }
  hearKeys(window_);
  watch_.emplace();
}

bool Display::windowLost() const {
  return watch_ && watch_->lost();
}

Display::~Display() {
  presenter_.reset();
  SDL_DestroyWindow(window_);
  watch_.reset();
}

void Display::show(const Screen& screen) {
  if (repaintAll_) {
    followRealSize();
    layOutOverlay(screen);
  }
  presenter_->present(screen, repaintAll_);
  repaintAll_ = false;
}

void Display::toggleFullScreen() {
  if (foreign_) return;
  if (!fullScreen_) SDL_GetWindowSize(window_, &lastWindowWidth_, &lastWindowHeight_);
  fullScreen_ = !fullScreen_;
  if (fullScreen_) {
    enterFullScreen();
    SDL_ShowCursor(SDL_DISABLE);
  } else {
    if (managed_) {
      SDL_SetWindowFullscreen(window_, 0);
    } else {
      SDL_SetWindowBordered(window_, SDL_TRUE);
    }
    placeWindow();
    SDL_ShowCursor(SDL_ENABLE);
  }
  repaintAll_ = true;
}

DesktopState Display::state() const {
  DesktopState state{fullScreen_ ? WindowStart::fullScreen : WindowStart::window, lastWindowWidth_,
                     lastWindowHeight_, false};
  if (!fullScreen_) SDL_GetWindowSize(window_, &state.windowWidth, &state.windowHeight);
  return state;
}

// Under a window manager, SDL's full screen, which the manager grants. Without one nobody would
// grant it and the window would keep its size, so full screen is then a window without a frame
// over the whole monitor, which X gives as asked.
void Display::enterFullScreen() {
  if (managed_) {
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  SDL_Rect bounds{};
  if (SDL_GetDisplayBounds(settings_.display, &bounds) != 0) return;
  SDL_SetWindowBordered(window_, SDL_FALSE);
  SDL_SetWindowPosition(window_, bounds.x, bounds.y);
  SDL_SetWindowSize(window_, bounds.w, bounds.h);
  SDL_RaiseWindow(window_);
}

// The window at the asked size, or as large as its frame lets it be on the monitor's usable
// area, centred there. A size the user asked for that does not fit is said once.
void Display::placeWindow() {
  const FrameBorders borders = managed_ ? frameBorders(window_) : FrameBorders{};
  const DesktopArea usable = usableArea();
  const WindowPlace place = fitWindow(settings_.windowWidth, settings_.windowHeight, usable, borders);
  if (place.shrunk && settings_.windowSizeAsked && !shrinkSaid_) {
    std::cerr << "vexor-advert: --window=" << settings_.windowWidth << 'x' << settings_.windowHeight
              << " does not fit on the screen (" << usable.width << " x " << usable.height
              << " with the window's frame); the window is " << place.contents.width << " x "
              << place.contents.height << "\n";
    shrinkSaid_ = true;
  }
  SDL_SetWindowSize(window_, place.contents.width, place.contents.height);
  SDL_SetWindowPosition(window_, place.contents.x, place.contents.y);
}

// The part of the monitor that windows may take (without panels and docks), never more than the
// monitor itself.
DesktopArea Display::usableArea() const {
  SDL_Rect bounds{0, 0, settings_.windowWidth, settings_.windowHeight};
  SDL_GetDisplayBounds(settings_.display, &bounds);
  SDL_Rect usable = bounds;
  SDL_Rect area{};
  if (SDL_GetDisplayUsableBounds(settings_.display, &area) == 0 &&
      SDL_IntersectRect(&bounds, &area, &usable) == SDL_FALSE)
    usable = bounds;
  return {usable.x, usable.y, usable.w, usable.h};
}

void Display::followRealSize() {
  if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) return;
  const std::optional<std::pair<int, int>> real = realWindowSize(window_);
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  // Asking for the size the window already has changes nothing on the screen; SDL learns it.
  if (real && (real->first != width || real->second != height))
    SDL_SetWindowSize(window_, real->first, real->second);
}

void Display::setOverlay(OverlayKind kind, std::vector<std::string> lines) {
  if (kind == overlayKind_ && lines == overlayLines_) return;
  overlayKind_ = kind;
  overlayLines_ = std::move(lines);
  repaintAll_ = true;
}

// The overlay is laid out afresh whenever the window is drawn whole: its text, the window's size
// or the picture's place in it may have changed.
void Display::layOutOverlay(const Screen& screen) {
  if (overlayLines_.empty()) {
    presenter_->setOverlay({});
    return;
  }
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  const IndexedImage image = screenImage(screen);
  const PictureRect picture = scaledRect(settings_.scale, image.width, image.height, width, height);
  presenter_->setOverlay(vexor::layOutOverlay(overlayKind_, overlayLines_, width, height, picture));
}

RgbaPicture Display::shownPicture(const Screen& screen) const {
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  width = std::max(width, 0);
  height = std::max(height, 0);
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  RgbaPicture shown{width, height, std::vector<std::uint8_t>(pixels * 4, 0)};
  if (pixels == 0) return shown;
  // A pipeline of its own, in a picture file's byte order, scaled as the window scales it, on the
  // window's opaque black.
  PicturePipeline pipeline(PixelLayout::rgbaBytes());
  pipeline.take(screen);
  pipeline.useScaler(settings_.scale, width, height);
  std::vector<std::uint32_t> output(pixels, pipeline.layout().opaque);
  pipeline.scaleRows(output.data(), width, pipeline.allRows());
  std::memcpy(shown.rgba.data(), output.data(), shown.rgba.size());
  return shown;
}

void Display::setTitleNote(const std::string& note) {
  if (foreign_) return;
  SDL_SetWindowTitle(window_, note.empty() ? "vexor-advert" : ("vexor-advert: " + note).c_str());
}

}  // namespace vexor
