#include "platform/web/webPlatform.hpp"

#include <algorithm>
#include <cstdint>
#include <string>

#include <emscripten.h>

#include "frame/escHint.hpp"
#include "picture/scaler.hpp"
#include "picture/toneRenderer.hpp"
#include "platform/clock/timeOfDay.hpp"

// The show's side of the page, in browser.js: on the page itself, or in the worker the page runs
// the show in.
extern "C" {
// Finds the canvas and takes the page's key presses for this platform; 0 when there is no canvas.
int vexorPageAttach(void* platform);
// Stops taking the page's key presses.
void vexorPageDetach();
// Sleeps until the page's next animation frame and returns its time stamp in milliseconds.
double vexorNextFrame();
// Hands the page a width x height picture of red, green, blue and opacity bytes, of which the
// rows whose byte in `changedRows` is 1 are new; `whole` says every row is (the first picture,
// another size). The page draws what changed, scaled.
void vexorShowPicture(const std::uint8_t* rgba, int width, int height, const std::uint8_t* changedRows,
                      int whole);
// The sample rate of the page's sound, or 0 while the page may not make sound.
int vexorAudioRate();
// Hands the page `count` samples at `rateHz` to sound after a delay.
void vexorPlaySamples(const std::int16_t* samples, int count, int rateHz, double delaySeconds);
// Tells the page that the show has ended with this status.
void vexorShowEnded(int status);
}

namespace vexor {
namespace {

// How far ahead of the show clock a tone is scheduled, so that one due at the current frame has
// not already passed when the audio clock gets it.
constexpr double toneLatencySeconds = 0.03;

}  // namespace

WebPlatform::~WebPlatform() {
  detach();
}

bool WebPlatform::attach() {
  attached_ = vexorPageAttach(this) != 0;
  return attached_;
}

void WebPlatform::detach() {
  if (!attached_) return;
  vexorPageDetach();
  attached_ = false;
  sink_ = nullptr;
}

bool WebPlatform::keyPressed(const BrowserKey& key) {
  return sink_ != nullptr && sink_->keyPressed(keyPressFrom(key));
}

double WebPlatform::timeOfDayAtStart() {
  return localTimeOfDay();
}

void WebPlatform::waitUntil(ShowTicks at) {
  // Refreshes that are already due run straight on; the canvas shows the latest of them.
  while (pacer_.allowedTicks() < at) {
    drawPicture();
    pacer_.frame(vexorNextFrame());
  }
}

void WebPlatform::present(const Screen& screen, ShowTicks at) {
  (void)at;
  const PictureChange change = pipeline_.take(screen);
  if (!change.any()) return;
  // Several refreshes may come between two animation frames: the page gets the rows any of them
  // changed.
  unsentRows_.resize(static_cast<std::size_t>(pipeline_.height()), 0);
  for (int y = change.rows.first; y < change.rows.first + change.rows.count; ++y) {
    if (pipeline_.rowChanged(y)) unsentRows_[static_cast<std::size_t>(y)] = 1;
  }
  unsent_ = true;
  unsentWhole_ = unsentWhole_ || change.whole;
}

void WebPlatform::pumpEvents(EventSink& sink) {
  // Key presses reach the show as they happen, so that the page can consume a matched one at
  // once; the show only needs to be known for them.
  sink_ = &sink;
}

void WebPlatform::queueTone(const Tone& tone) {
  // Browsers let a page sound only after a gesture; until then the show is silent.
  const int rateHz = vexorAudioRate();
  if (rateHz <= 0) return;
  const std::int64_t length = toneLength(tone, rateHz);
  toneSamples_.assign(static_cast<std::size_t>(length), 0);
  renderTone(tone.frequencyHz, length, rateHz, 0, toneSamples_.data(), toneSamples_.size());
  const double delaySeconds = showSeconds(tone.start) - pacer_.allowedSeconds() + toneLatencySeconds;
  vexorPlaySamples(toneSamples_.data(), static_cast<int>(toneSamples_.size()), rateHz,
                   std::max(delaySeconds, 0.0));
}

void WebPlatform::finish(const Screen& finalScreen, int status) {
  if (attached_) {
    present(finalScreen, 0);
    drawPicture();
    detach();
  }
  vexorShowEnded(status);
}

void WebPlatform::drawPicture() {
  if (!unsent_) return;
  vexorShowPicture(reinterpret_cast<const std::uint8_t*>(pipeline_.pixels()), pipeline_.width(),
                   pipeline_.height(), unsentRows_.data(), unsentWhole_ ? 1 : 0);
  std::fill(unsentRows_.begin(), unsentRows_.end(), 0);
  unsent_ = false;
  unsentWhole_ = false;
}

}  // namespace vexor

// Called for a key press on the page with the key's code and its modifier and lock states.
extern "C" EMSCRIPTEN_KEEPALIVE int vexorKeyDown(void* platform, const char* code, int shift, int ctrl,
                                                 int alt, int numLock, int capsLock, int scrollLock) {
  const vexor::BrowserKey key{code,         shift != 0,    ctrl != 0,      alt != 0,
                              numLock != 0, capsLock != 0, scrollLock != 0};
  return static_cast<vexor::WebPlatform*>(platform)->keyPressed(key) ? 1 : 0;
}

// Called by the page when the show has not taken an Esc: why not, in the desktop's words ("" when
// nothing in the key state is to blame). The text stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vexorEscHint(int shift, int ctrl, int alt, int numLock,
                                                         int capsLock) {
  static std::string hint;
  const vexor::BrowserKey key{"Escape", shift != 0, ctrl != 0, alt != 0, numLock != 0, capsLock != 0, false};
  hint = vexor::escHint(vexor::keyPressFrom(key).state);
  return hint.c_str();
}

// Called by the page's checks: a width x height picture of 32-bit red, green, blue and opacity pixels
// as the core's Scaler draws it in this mode (0 sharp, 1 integer, 2 nearest) in an output of
// outputWidth x outputHeight pixels, bars and all, into `out`: the desktop's picture in a window
// of that size, which the page's own drawing is checked against. `rgba` and `out` are the page's.
extern "C" EMSCRIPTEN_KEEPALIVE void vexorScaledByCore(int mode, const std::uint32_t* rgba, int width,
                                                       int height, int outputWidth, int outputHeight,
                                                       std::uint32_t* out) {
  const auto scaleMode = static_cast<vexor::ScaleMode>(std::clamp(mode, 0, 2));
  const std::size_t size = static_cast<std::size_t>(outputWidth) * static_cast<std::size_t>(outputHeight);
  std::fill(out, out + size, vexor::pixelOf({0, 0, 0}, vexor::PixelLayout::rgbaBytes()));
  vexor::Scaler scaler(scaleMode, width, height, outputWidth, outputHeight);
  scaler.scale(rgba, width, out, outputWidth);
}

// Called by the page when it lays the picture out: for each of the source picture's rows, the
// first row and the number of rows of the picture's rectangle (width x height device pixels, in
// this mode) that it shows in, written to `out` two by two. The page redraws only those of the
// rows that changed.
extern "C" EMSCRIPTEN_KEEPALIVE void vexorRowReach(int mode, int sourceWidth, int sourceHeight, int width,
                                                   int height, int* out) {
  const auto scaleMode = static_cast<vexor::ScaleMode>(std::clamp(mode, 0, 2));
  const vexor::Scaler scaler(scaleMode, sourceWidth, sourceHeight, vexor::PictureRect{0, 0, width, height});
  for (int row = 0; row < sourceHeight; ++row) {
    const vexor::RowBand band = scaler.outputRows(row, 1);
    out[2 * row] = band.first;
    out[2 * row + 1] = band.count;
  }
}

// Called by the page to lay out the picture in the stage, in device pixels: where a source
// picture of this size goes in this mode (0 sharp, 1 integer, 2 nearest), and the whole-number
// pre-scale that the sharp mode draws it at before the browser's smoothing scales it the rest of
// the way. Writes x, y, width, height, pre-scale across and down to `out`.
extern "C" EMSCRIPTEN_KEEPALIVE void vexorScaledRect(int mode, int sourceWidth, int sourceHeight,
                                                     int outputWidth, int outputHeight, int* out) {
  const auto scaleMode = static_cast<vexor::ScaleMode>(std::clamp(mode, 0, 2));
  const vexor::PictureRect rect =
      vexor::scaledRect(scaleMode, sourceWidth, sourceHeight, outputWidth, outputHeight);
  const bool sharp = scaleMode == vexor::ScaleMode::sharp;
  out[0] = rect.x;
  out[1] = rect.y;
  out[2] = rect.width;
  out[3] = rect.height;
  out[4] = sharp ? vexor::sharpPrescale(sourceWidth, rect.width) : 1;
  out[5] = sharp ? vexor::sharpPrescale(sourceHeight, rect.height) : 1;
}
