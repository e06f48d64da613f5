#pragma once

#include <functional>
#include <string>
#include <vector>

#include "capture/captureOptions.hpp"
#include "frame/runObserver.hpp"
#include "frame/screen.hpp"
#include "frame/toneQueue.hpp"
#include "platform/headless/headlessPlatform.hpp"

namespace vexor {

// What one run of the show leaves.
struct ShowRun {
  int status = 0;
  ShowTicks endTicks = 0;
  bool stoppedAtUntil = false;
  std::vector<std::string> unreached;  // the options whose moment never came
  std::vector<Tone> tones;
  Screen finalScreen;
};

// Runs the show once on a headless platform with the command line's script. What the outputs
// script comes first at any one moment, then the keys, Esc and the stop, so that a snap sees the
// screen before a stop there.
class ScriptedShow {
 public:
  using Action = std::function<void(const Screen&, EventSink&)>;
  using OnPresent = HeadlessPlatform::FrameCallback;

  // Whether the run keeps the tones for the outputs that sound or list them, or only counts them.
  ScriptedShow(const CaptureOptions& options, double clockSeconds, HeadlessPlatform::Tones tones);

  // Does `action` at the first moment that matches; the moment counts as unreached until then.
  void at(const NamedMoment& moment, Action action);
  // Runs the show, handing every refresh to `onPresent`, with the keys, Esc and the stop of the
  // command line after what was scripted with at().
  ShowRun run(const OnPresent& onPresent);
  // Ends the run at the next moment the show reports, before any scripted action there, with
  // status 1: an output has failed, and nothing else is worth the wait.
  void stopForFailure() { observer_.stop(); }

  // The tones the show has queued so far.
  const std::vector<Tone>& tonesSoFar() const { return platform_.tones(); }

 private:
  // The script's observer until the run is to stop; then the one that stops it.
  class Observer final : public RunObserver {
   public:
    explicit Observer(RunObserver& script) : script_(script) {}
    void stop() { stopping_ = true; }
    void observe(const Moment& moment, const Screen& screen, EventSink& sink) override;
    Wake nextWake() const override;
    void runEnded(const Screen& finalScreen, int status) override { script_.runEnded(finalScreen, status); }

   private:
    RunObserver& script_;
    bool stopping_ = false;
  };

  void scriptCommandLine(ShowRun& result);

  const CaptureOptions& options_;
  HeadlessPlatform platform_;
  Observer observer_{platform_};
  std::vector<bool> reached_;
  std::vector<std::string> names_;
};

}  // namespace vexor
