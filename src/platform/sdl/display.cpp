#include "platform/sdl/display.hpp"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <utility>

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <dirent.h>
#include <unistd.h>

#include "picture/icon.hpp"
#include "picture/screenImage.hpp"
#include "platform/sdl/platformError.hpp"
#include "platform/sdl/windowFit.hpp"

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

#if defined(SDL_VIDEO_DRIVER_X11)
// The window that the property `atom` of `window` names, if it names one.
std::optional<Window> windowProperty(::Display* display, Window window, Atom atom) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, atom, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                         &data) != Success)
    return std::nullopt;
  std::optional<Window> named;
  if (data && type == XA_WINDOW && format == 32 && count == 1) named = *reinterpret_cast<Window*>(data);
  if (data) XFree(data);
  return named;
}
#endif

// Whether a window manager looks after the window. On X11 a running one says so on the root
// window, in a property naming a window of its own that names itself again (so a manager that
// has ended leaves no false sign); a desktop that is not X11 always has a compositor.
bool managed(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    ::Display* display = info.info.x11.display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const std::optional<Window> manager = windowProperty(display, DefaultRootWindow(display), check);
    return manager && windowProperty(display, *manager, check) == manager;
  }
#endif
  (void)window;
  return true;
}

// The frame the window manager puts around the window, as it says in the window's
// _NET_FRAME_EXTENTS once it has taken the window on. That may come a moment after the window is
// mapped, and a window just out of full screen says "no frame" until the manager has framed it
// again, so an empty frame is waited on for a moment too; a manager that draws no frame may never
// say, and the frame is then taken as none. SDL learns the frame from the same property as it
// reads its events, and places the window's contents by it.
FrameBorders frameBorders(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    ::Display* display = info.info.x11.display;
    const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    constexpr int waitMilliseconds = 500;
    constexpr int pollMilliseconds = 10;
    FrameBorders borders;
    for (int waited = 0; waited <= waitMilliseconds; waited += pollMilliseconds) {
      XSync(display, False);
      Atom type = None;
      int format = 0;
      unsigned long count = 0;
      unsigned long after = 0;
      unsigned char* data = nullptr;
      const bool read = XGetWindowProperty(display, info.info.x11.window, extents, 0, 4, False, XA_CARDINAL,
                                           &type, &format, &count, &after, &data) == Success;
      if (read && data && type == XA_CARDINAL && format == 32 && count == 4) {
        const auto* sides = reinterpret_cast<const long*>(data);
        borders = {static_cast<int>(sides[2]), static_cast<int>(sides[0]), static_cast<int>(sides[3]),
                   static_cast<int>(sides[1])};
      }
      if (data) XFree(data);
      if (borders.top != 0 || borders.left != 0 || borders.bottom != 0 || borders.right != 0) break;
      SDL_Delay(pollMilliseconds);
    }
    SDL_PumpEvents();
    return borders;
  }
#endif
  FrameBorders borders;
  if (SDL_GetWindowBordersSize(window, &borders.top, &borders.left, &borders.bottom, &borders.right) != 0)
    return {};
  return borders;
}

// SDL reads the events of a window handed over that its owner lets it see; the keys are asked
// for too, so that an Esc that reaches the window (where the owner does not take the keyboard for
// itself, as XScreenSaver does) ends the show as in a window of ours.
void hearKeys(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) return;
  XSelectInput(info.info.x11.display, info.info.x11.window,
               attributes.your_event_mask | KeyPressMask | KeyReleaseMask | FocusChangeMask);
  XFlush(info.info.x11.display);
#else
  (void)window;
#endif
}

#if defined(SDL_VIDEO_DRIVER_X11)
// Set when X says that a window handed over is no more (its owner destroyed it, as XScreenSaver
// does when the screen comes back). Xlib's error handler is one for the whole process and takes
// no pointer of ours, so the flag is one too.
std::atomic<bool> foreignWindowLost{false};

// X's errors while drawing into a window handed over: a window that has gone is noted, for the
// platform to end the show; no error ends the program from inside Xlib (its default handler
// calls exit() there, which then waits forever on the display's lock that the drawing holds).
int noteForeignWindowError(::Display*, XErrorEvent* error) {
  if (error->error_code == BadWindow || error->error_code == BadDrawable) foreignWindowLost = true;
  return 0;
}

int ignoreXError(::Display*, XErrorEvent*) {
  return 0;
}
#endif

// Whether the X server has a window of this id: asked on a connection of its own, so that the
// error for a window that is not there goes nowhere instead of ending the program.
bool windowExists(unsigned long id) {
#if defined(SDL_VIDEO_DRIVER_X11)
  ::Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  const auto previous = XSetErrorHandler(ignoreXError);
  XWindowAttributes attributes{};
  const bool exists = XGetWindowAttributes(display, static_cast<Window>(id), &attributes) != 0;
  XSync(display, False);
  XSetErrorHandler(previous);
  XCloseDisplay(display);
  return exists;
#else
  (void)id;
  return false;
#endif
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
  managed_ = managed(window_);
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
#if defined(SDL_VIDEO_DRIVER_X11)
  foreignWindowLost = false;
  previousErrorHandler_ = reinterpret_cast<void*>(XSetErrorHandler(noteForeignWindowError));
#endif
}

bool Display::windowLost() const {
#if defined(SDL_VIDEO_DRIVER_X11)
  return foreign_ && foreignWindowLost;
#else
  return false;
#endif
}

Display::~Display() {
  presenter_.reset();
  SDL_DestroyWindow(window_);
#if defined(SDL_VIDEO_DRIVER_X11)
  if (foreign_) XSetErrorHandler(reinterpret_cast<XErrorHandler>(previousErrorHandler_));
#endif
}

Presented Display::show(const Screen& screen) {
  if (repaintAll_) {
    followRealSize();
    layOutOverlay(screen);
  }
  const Presented presented = presenter_->present(screen, repaintAll_);
  repaintAll_ = false;
  return presented;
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
  const std::optional<std::pair<int, int>> real = realSize(window_);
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
  const IndexedImage image = screenImage(screen);
  std::vector<std::uint32_t> source(static_cast<std::size_t>(image.width) *
                                    static_cast<std::size_t>(image.height));
  drawArgb(image, source.data(), image.width);
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  RgbaPicture shown{width, height,
                    std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4, 0)};
  if (width <= 0 || height <= 0) return shown;
  std::vector<std::uint32_t> output(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  Scaler scaler(settings_.scale, image.width, image.height, width, height);
  scaler.scale(source.data(), image.width, output.data(), width);
  for (std::size_t i = 0; i < output.size(); ++i) {
    const std::uint32_t argb = output[i];
    shown.rgba[4 * i] = static_cast<std::uint8_t>(argb >> 16);
    shown.rgba[4 * i + 1] = static_cast<std::uint8_t>(argb >> 8);
    shown.rgba[4 * i + 2] = static_cast<std::uint8_t>(argb);
    shown.rgba[4 * i + 3] = 0xFF;
  }
  return shown;
}

void Display::setTitleNote(const std::string& note) {
  if (foreign_) return;
  SDL_SetWindowTitle(window_, note.empty() ? "vexor-advert" : ("vexor-advert: " + note).c_str());
}

}  // namespace vexor
