#pragma once

#include "frame/platform.hpp"

namespace vexor {

// A platform that hands every call on to another one, for a benchmark's wrapper to override the
// calls it watches.
class ForwardingPlatform : public Platform {
 public:
  explicit ForwardingPlatform(Platform& inner) : inner_(inner) {}

  double timeOfDayAtStart() override { return inner_.timeOfDayAtStart(); }
  void waitUntil(ShowTicks at) override { inner_.waitUntil(at); }
  void present(const Screen& screen, ShowTicks at) override { inner_.present(screen, at); }
  void pumpEvents(EventSink& sink) override { inner_.pumpEvents(sink); }
  void queueTone(const Tone& tone) override { inner_.queueTone(tone); }
  void finish(const Screen& finalScreen, int status) override { inner_.finish(finalScreen, status); }

 protected:
  Platform& inner() { return inner_; }

 private:
  Platform& inner_;
};

}  // namespace vexor
