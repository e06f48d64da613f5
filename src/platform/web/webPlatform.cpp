#include "platform/web/webPlatform.hpp"

#include <algorithm>
#include <cstdint>

#include <emscripten.h>

#include "picture/scaler.hpp"
#include "picture/toneRenderer.hpp"
#include "platform/clock/timeOfDay.hpp"

// The page's side, in browser.js.
extern "C" {
// Finds the canvas and listens to the page's keys for this platform; 0 when there is no canvas.
int vexorPageAttach(void* platform);
// Stops listening to the page's keys.
void vexorPageDetach();
// Sleeps until the page's next animation frame and returns its time stamp in milliseconds.
double vexorNextFrame();
// Puts width x height pixels of red, green, blue and opacity on the canvas.
void vexorDrawPicture(const std::uint8_t* rgba, int width, int height);
// The sample rate of the page's sound, or 0 while the page may not make sound.
int vexorAudioRate();
// Sounds `count` samples at `rateHz` after a delay.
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
  if (!presented_.differs(screen)) return;
  presented_.remember(screen);
  pictureChanged_ = true;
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
  if (!pictureChanged_) return;
  drawRgba(presented_.last(), canvas_);
  vexorDrawPicture(canvas_.rgba.data(), canvas_.width, canvas_.height);
  pictureChanged_ = false;
}

}  // namespace vexor

// Called by the page's keydown listener with the key's code and its modifier and lock states.
extern "C" EMSCRIPTEN_KEEPALIVE int vexorKeyDown(void* platform, const char* code, int shift, int ctrl,
                                                 int alt, int numLock, int capsLock, int scrollLock) {
  const vexor::BrowserKey key{code,         shift != 0,    ctrl != 0,      alt != 0,
                              numLock != 0, capsLock != 0, scrollLock != 0};
  return static_cast<vexor::WebPlatform*>(platform)->keyPressed(key) ? 1 : 0;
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
