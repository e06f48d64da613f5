#include "platform/sdl/display.hpp"

#include <optional>
#include <string>
#include <utility>

#include <SDL_syswm.h>
#include <dirent.h>
#include <unistd.h>

#include "picture/icon.hpp"
#include "platform/sdl/platformError.hpp"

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

// The size the window system really gave the window. SDL takes a size it asked for as granted when
// the window manager keeps the window as it was (as those do that keep every window at the size
// of the screen), and would then draw a smaller picture into a corner of the bigger window.
std::optional<std::pair<int, int>> realSize(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes))
      return std::pair{attributes.width, attributes.height};
  }
#endif
  (void)window;
  return std::nullopt;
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
  // The window stays hidden until what draws in it exists: a GPU renderer may replace the window
  // with one that suits it, and the desktop should only ever see the one that stays.
  const int position = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(settings.display));
  const Uint32 flags =
      SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN | (fullScreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  window_ = SDL_CreateWindow("vexor-advert", position, position, settings.windowWidth, settings.windowHeight,
                             flags);
  if (!window_) failWithSdlError("the window could not be opened");
  try {
    presenter_ = makePresenter(window_, settings.scale);
  } catch (...) {
    SDL_DestroyWindow(window_);
    throw;
  }
  setIcon(window_);
  SDL_ShowWindow(window_);
  SDL_ShowCursor(fullScreen_ ? SDL_DISABLE : SDL_ENABLE);
}

Display::~Display() {
  presenter_.reset();
  SDL_DestroyWindow(window_);
}

Presented Display::show(const Screen& screen) {
  if (repaintAll_) followRealSize();
  const Presented presented = presenter_->present(screen, repaintAll_);
  repaintAll_ = false;
  return presented;
}

void Display::toggleFullScreen() {
  fullScreen_ = !fullScreen_;
  if (fullScreen_) {
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_ShowCursor(SDL_DISABLE);
  } else {
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowSize(window_, settings_.windowWidth, settings_.windowHeight);
    const int position = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(settings_.display));
    SDL_SetWindowPosition(window_, position, position);
    SDL_ShowCursor(SDL_ENABLE);
  }
  repaintAll_ = true;
}

void Display::followRealSize() {
  if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) return;
  const std::optional<std::pair<int, int>> real = realSize(window_);
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  // Asking for the size the window already has changes nothing on the screen; SDL learns it.
  if (real && (real->first != width || real->second != height))
    SDL_SetWindowSize(window_, real->first, real->second);
}

void Display::setTitleNote(const std::string& note) {
  SDL_SetWindowTitle(window_, note.empty() ? "vexor-advert" : ("vexor-advert: " + note).c_str());
}

}  // namespace vexor
