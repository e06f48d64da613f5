#include "platform/sdl/sdlPlatform.hpp"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/oneLine.hpp"
#include "picture/screenImage.hpp"
#include "platform/clock/timeOfDay.hpp"
#include "platform/sdl/keyboard.hpp"
#include "platform/sdl/platformError.hpp"
#include "platform/sdl/probeNoise.hpp"

namespace vexor {
namespace {

// How long a sleep may last before the window system is asked again whether the program should
// close, so that a close request ends even a long wait promptly.
constexpr auto closeCheckInterval = std::chrono::milliseconds(20);

// How long a refused Esc's hint stays on the screen.
constexpr auto hintOnScreenFor = std::chrono::seconds(3);

// The key states that keep an Esc from being the plain Esc the show takes.
constexpr std::uint8_t refusingState = keyState::numLock | keyState::capsLock | keyState::leftShift |
                                       keyState::rightShift | keyState::ctrl | keyState::alt;

std::string variableText(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::string(name) + " is not set";
  return std::string(name) + "=" + value;
}

// The window's title while the show is paused, with the show time it stopped at.
std::string pausedTitle(double showSecondsAt) {
  char text[96];
  std::snprintf(text, sizeof text, "paused at %.2f s (Pause or Space goes on)", showSecondsAt);
  return text;
}

// The keys of the window, as F1 shows them over the picture.
std::vector<std::string> keysHelp() {
  return {
      "Esc        end the show (a plain Esc)",
      "F11        full screen <-> window",
      "Alt+Enter  full screen <-> window",
      "Pause      pause, and go on (Space too)",
      "F12        save the screen as PNG",
      "M          sound off, and on",
      "F1         these keys",
      "",
      "Any key closes this.",
  };
}

std::string noDisplay(const std::string& detail) {
  return "no X11 or Wayland display could be opened (" + variableText("DISPLAY") + ", " +
         variableText("WAYLAND_DISPLAY") + "; " + detail + ")";
}

}  // namespace

SdlSession::SdlSession() {
  SDL_SetHint(SDL_HINT_APP_NAME, "vexor-advert");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
  // A show keeps showing when another window takes the focus.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  {
    const ProbeNoiseFilter quiet;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) throw PlatformError(noDisplay(SDL_GetError()));
  }
  // Without a display SDL falls back to drivers that draw nowhere; a show nobody can see or
  // stop must not start unless the user asked for such a driver.
  const std::string driver = SDL_GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") && !(asked && *asked)) {
    SDL_Quit();
    throw PlatformError(noDisplay("only SDL's invisible " + driver + " driver is left"));
  }
  SDL_StopTextInput();
}

SdlSession::~SdlSession() {
  SDL_Quit();
}

SdlPlatform::SdlPlatform(const DesktopSettings& settings, ScreenshotWriter writer)
    : settings_(settings), writer_(std::move(writer)), display_(settings), muted_(settings.mute) {
  if (!settings.mute) speaker_.emplace();
}

SdlPlatform::~SdlPlatform() = default;

double SdlPlatform::timeOfDayAtStart() {
  return localTimeOfDay();
}

bool SdlPlatform::closeAsked() {
  SDL_PumpEvents();
  return SDL_HasEvent(SDL_QUIT) == SDL_TRUE;
}

void SdlPlatform::waitUntil(ShowTicks at) {
  clock_.startIfNeeded();
  const ShowClock::Clock::time_point target = clock_.wallTimeOf(at);
  for (;;) {
    const ShowClock::Clock::time_point now = ShowClock::Clock::now();
    if (now >= target) return;
    if (target - now <= closeCheckInterval) {
      std::this_thread::sleep_until(target);
      return;
    }
    if (closeAsked()) return;
    std::this_thread::sleep_until(now + closeCheckInterval);
  }
}

void SdlPlatform::present(const Screen& screen, ShowTicks at) {
  clock_.startIfNeeded();
  // A refresh that comes when the next one is already due is dropped, so that a slow display
  // (or one that waits for its own vertical blank at another rate) never slows the show.
  if (ShowClock::Clock::now() > clock_.wallTimeOf(at + showTicksPerRefresh)) return;
  display_.show(screen);
  lastShown_ = &screen;
  lastShownAt_ = at;
}

void SdlPlatform::pumpEvents(EventSink& sink) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    const WindowAction action = translateEvent(event);
    if (keysClosedBy(action)) continue;
    switch (action.kind) {
      case WindowAction::Kind::keyPress:
        keyPressed(action.key, sink);
        break;
      case WindowAction::Kind::togglePause:
        pauseShow(sink);
        break;
      case WindowAction::Kind::close:
        sink.requestEnd(0);
        break;
      default:
        windowAction(action);
        break;
    }
  }
  if (escHintShown_) clearEscHintOnceFree();
  expireHint();
  // A window handed over that its owner has destroyed ends the show, as a close does.
  if (display_.windowLost() && !windowLostTold_) {
    windowLostTold_ = true;
    sink.requestEnd(0);
  }
}

// What the window does by itself, whether the show runs, is paused or holds its listing.
void SdlPlatform::windowAction(const WindowAction& action) {
  switch (action.kind) {
    case WindowAction::Kind::toggleFullScreen:
      display_.toggleFullScreen();
      break;
    case WindowAction::Kind::redraw:
      display_.windowChanged();
      break;
    case WindowAction::Kind::saveScreen:
      saveScreen();
      break;
    case WindowAction::Kind::toggleMute:
      toggleMute();
      break;
    case WindowAction::Kind::showKeys:
      keysShown_ = true;
      display_.setOverlay(OverlayKind::keys, keysHelp());
      break;
    default:
      break;
  }
}

// While the keys are shown, any key closes them; one the show would get does only that.
bool SdlPlatform::keysClosedBy(const WindowAction& action) {
  if (!keysShown_) return false;
  switch (action.kind) {
    case WindowAction::Kind::keyPress:
    case WindowAction::Kind::showKeys:
      keysShown_ = false;
      display_.setOverlay(OverlayKind::keys, {});
      return true;
    case WindowAction::Kind::toggleFullScreen:
    case WindowAction::Kind::togglePause:
    case WindowAction::Kind::saveScreen:
    case WindowAction::Kind::toggleMute:
      keysShown_ = false;
      display_.setOverlay(OverlayKind::keys, {});
      return false;
    default:
      return false;
  }
}

// The show held where it is: its clock, its picture and its sound stop until Pause or Space
// again, and go on from there, as if the pause had never been; the show itself never learns of
// it. The window keeps answering (full screen, F12, M, F1, a close); an Esc ends the pause and
// goes to the show.
void SdlPlatform::pauseShow(EventSink& sink) {
  const ShowClock::Clock::time_point pausedAt = ShowClock::Clock::now();
  if (speaker_) speaker_->pause();
  display_.setTitleNote(pausedTitle(lastShown_ ? showSeconds(lastShownAt_) : 0));
  redraw();
  std::optional<KeyPress> escape;
  SDL_Event event;
  for (;;) {
    expireHint();
    redraw();
    constexpr int wakeMilliseconds = 100;
    if (!SDL_WaitEventTimeout(&event, wakeMilliseconds)) continue;
    const WindowAction action = translateEvent(event);
    if (keysClosedBy(action)) continue;
    if (action.kind == WindowAction::Kind::togglePause) break;
    if (action.kind == WindowAction::Kind::close) {
      sink.requestEnd(0);
      break;
    }
    if (action.kind == WindowAction::Kind::keyPress && action.key.scanCode == scanCode::escape) {
      escape = action.key;
      break;
    }
    windowAction(action);
  }
  const ShowClock::Clock::duration paused = ShowClock::Clock::now() - pausedAt;
  clock_.delay(paused);
  if (speaker_) speaker_->resume(paused);
  display_.setTitleNote("");
  escHintShown_ = false;
  if (escape) keyPressed(*escape, sink);
}

// The screen the window shows, drawn again where something over it or around it has changed.
void SdlPlatform::redraw() {
  if (lastShown_) display_.show(*lastShown_);
}

// F12: the screen as it is shown now, kept by the program's writer, which names the files.
void SdlPlatform::saveScreen() {
  if (!lastShown_ || !writer_) return;
  const ScreenPictures pictures{screenImage(*lastShown_), display_.shownPicture(*lastShown_)};
  // The files' names come from the user's pictures folder: one plain line whatever they hold.
  std::cerr << "vexor-advert: " << oneLine(writer_(pictures)) << '\n';
}

// M: the sound off, or on again; a show started with --mute opens its audio device only now.
void SdlPlatform::toggleMute() {
  muted_ = !muted_;
  if (!muted_ && !speaker_) speaker_.emplace();
  if (speaker_) speaker_->setMuted(muted_);
  showHint(muted_ ? "Sound off (M turns it on)" : "Sound on");
}

// A short line on the screen for a few seconds.
void SdlPlatform::showHint(const std::string& text) {
  display_.setOverlay(OverlayKind::hint, {text});
  hintOnScreenUntil_ = ShowClock::Clock::now() + hintOnScreenFor;
  hintOnScreen_ = true;
  keysShown_ = false;
}

void SdlPlatform::expireHint() {
  if (!hintOnScreen_ || ShowClock::Clock::now() < hintOnScreenUntil_) return;
  display_.setOverlay(OverlayKind::hint, {});
  hintOnScreen_ = false;
}

// An Esc the show does not take because of a lock or a held key: the window's title says why for
// as long as that lasts, the screen for a few seconds (in full screen there is no title), and
// stderr once.
void SdlPlatform::keyPressed(const KeyPress& key, EventSink& sink) {
  if (sink.keyPressed(key) || key.scanCode != scanCode::escape || !(key.state & refusingState)) return;
  const std::string hint = escHint(key.state);
  display_.setTitleNote(hint);
  showHint(hint);
  escHintShown_ = true;
  if (!escHintWritten_) {
    std::cerr << "vexor-advert: " << hint << " (the show takes only a plain Esc)\n";
    escHintWritten_ = true;
  }
}

void SdlPlatform::clearEscHintOnceFree() {
  if (keyStateOf(static_cast<std::uint16_t>(SDL_GetModState())) & refusingState) return;
  display_.setTitleNote("");
  escHintShown_ = false;
}

void SdlPlatform::queueTone(const Tone& tone) {
  if (!speaker_) return;
  clock_.startIfNeeded();
  speaker_->queue(tone, clock_.wallTimeOf(tone.start));
}

// As the user left it: M may have turned the sound off or on since the start.
DesktopState SdlPlatform::desktopState() const {
  DesktopState state = display_.state();
  state.muted = muted_;
  return state;
}

// What was pressed before the listing was up does not count.
SdlPlatform::HoldEnd SdlPlatform::holdListing(const Screen& listing,
                                              std::optional<std::chrono::milliseconds> limit) {
  using Clock = std::chrono::steady_clock;
  const std::optional<Clock::time_point> deadline =
      limit ? std::optional(Clock::now() + *limit) : std::optional<Clock::time_point>();
  lastShown_ = &listing;
  display_.show(listing);
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_KEYDOWN, SDL_KEYUP);
  SDL_FlushEvent(SDL_MOUSEBUTTONDOWN);
  SDL_Event event;
  for (;;) {
    if (!deadline) {
      if (!SDL_WaitEvent(&event)) return HoldEnd::closed;
    } else {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
      if (left.count() <= 0) return HoldEnd::timedOut;
      if (!SDL_WaitEventTimeout(&event, static_cast<int>(left.count()))) continue;
    }
    const WindowAction action = translateEvent(event);
    switch (action.kind) {
      case WindowAction::Kind::toggleFullScreen:
      case WindowAction::Kind::redraw:
      case WindowAction::Kind::saveScreen:
        windowAction(action);
        break;
      case WindowAction::Kind::none:
        continue;
      case WindowAction::Kind::close:
        return HoldEnd::closed;
      default:
        return HoldEnd::pressed;
    }
    display_.show(listing);
  }
}

void SdlPlatform::startAgain() {
  clock_ = ShowClock();
  lastShown_ = nullptr;
  lastShownAt_ = 0;
  escHintShown_ = false;
  display_.windowChanged();
}

}  // namespace vexor
