#pragma once

#include <cstdint>
#include <vector>

#include "frame/platform.hpp"
#include "frame/screen.hpp"
#include "picture/picturePipeline.hpp"
#include "platform/web/browserKeys.hpp"
#include "platform/web/framePacer.hpp"

namespace vexor {

// The platform of the browser page: its canvas, its keydown events, Web Audio and its animation
// frames. The show sleeps in waitUntil until the next animation frame; the build's ASYNCIFY turns
// that sleep into a return to the browser, which goes on painting and handling events meanwhile.
class WebPlatform final : public Platform {
 public:
  WebPlatform() = default;
  ~WebPlatform() override;
  WebPlatform(const WebPlatform&) = delete;
  WebPlatform& operator=(const WebPlatform&) = delete;

  // Finds the page's canvas and starts listening to the keyboard; false when the page cannot
  // show the screen.
  bool attach();

  // The keyboard side: a key press on the page, as it happens; reports whether the show consumed it.
  bool keyPressed(const BrowserKey& key);

  double timeOfDayAtStart() override;
  void waitUntil(ShowTicks at) override;
  void present(const Screen& screen, ShowTicks at) override;
  void pumpEvents(EventSink& sink) override;
  void queueTone(const Tone& tone) override;
  void finish(const Screen& finalScreen, int status) override;

 private:
  void drawPicture();
  void detach();

  bool attached_ = false;
  // The show that key presses go to; known from the first refresh on.
  EventSink* sink_ = nullptr;
  FramePacer pacer_;
  // The latest refresh's picture as the canvas takes its bytes, and the source rows that changed
  // since the page last got them (1 for a changed row; all of them when the picture is new as a
  // whole).
  PicturePipeline pipeline_{PixelLayout::rgbaBytes()};
  std::vector<std::uint8_t> unsentRows_;
  bool unsent_ = false;
  bool unsentWhole_ = false;
  // The samples of the tone being handed to the page.
  std::vector<std::int16_t> toneSamples_;
};

}  // namespace vexor
