#include "platform/sdl/windowSystem.hpp"

#include <atomic>

#include <SDL_syswm.h>
#include <X11/Xatom.h>

namespace vexor {

// The size the window system really gave the window. SDL takes a size it asked for as granted when
// the window manager keeps the window as it was (as those do that keep every window at the size
// of the screen), and would then draw a smaller picture into a corner of the bigger window.
std::optional<std::pair<int, int>> realWindowSize(SDL_Window* window) {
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
namespace {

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

}  // namespace
#endif

// Whether a window manager looks after the window. On X11 a running one says so on the root
// window, in a property naming a window of its own that names itself again (so a manager that
// has ended leaves no false sign); a desktop that is not X11 always has a compositor.
bool windowManaged(SDL_Window* window) {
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
namespace {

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

}  // namespace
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

ForeignWindowWatch::ForeignWindowWatch() {
#if defined(SDL_VIDEO_DRIVER_X11)
  foreignWindowLost = false;
  previous_ = reinterpret_cast<void*>(XSetErrorHandler(noteForeignWindowError));
#endif
}

ForeignWindowWatch::~ForeignWindowWatch() {
#if defined(SDL_VIDEO_DRIVER_X11)
  XSetErrorHandler(reinterpret_cast<XErrorHandler>(previous_));
#endif
}

bool ForeignWindowWatch::lost() const {
#if defined(SDL_VIDEO_DRIVER_X11)
  return foreignWindowLost;
#else
  return false;
#endif
}

}  // namespace vexor
