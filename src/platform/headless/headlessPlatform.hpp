#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "frame/platform.hpp"
#include "frame/runObserver.hpp"
#include "frame/scene.hpp"

namespace vexor {

// A moment of a run named the way scripts and recorders name it.
struct When {
  enum class Kind : std::uint8_t { step, pass, scene, time, end };
  Kind kind = Kind::end;
  std::uint64_t number = 0;  // the poll count (from 1) or the pass (from 1)
  Scene scene = Scene::startUp;
  ShowTicks ticks = 0;

  // Just before the n-th poll of the run.
  static When atStep(std::uint64_t n) { return {Kind::step, n, Scene::startUp, 0}; }
  // Just before the first step of the main loop's pass n.
  static When atPass(std::uint64_t n) { return {Kind::pass, n, Scene::startUp, 0}; }
  // Just before the first step of a scene (its first run, for the ticker step).
  static When atScene(Scene scene) { return {Kind::scene, 0, scene, 0}; }
  // When show time first reaches `ticks`.
  static When atTicks(ShowTicks ticks) { return {Kind::time, 0, Scene::startUp, ticks}; }
  // As the program ends.
  static When atEnd() { return {}; }
};

// The platform of tests and recordings: a fixed time of day, every refresh and tone handed to
// whoever asks, and no sleeping, so a minute of show runs in a fraction of a second. It is also
// the run's observer, which carries out the script: key presses and actions at chosen moments.
// Give it to run() or Program as both.
class HeadlessPlatform : public Platform, public RunObserver {
 public:
  using Action = std::function<void(const Moment&, const Screen&, EventSink&)>;
  using FrameCallback = std::function<void(const Screen&, ShowTicks)>;

  // Whether the platform keeps every tone for whoever asks after the run, or only counts them:
  // a long run that no output hears keeps its memory flat.
  enum class Tones : std::uint8_t { kept, counted };

  explicit HeadlessPlatform(double timeOfDaySeconds = 0, Tones tones = Tones::kept)
      : timeOfDay_(timeOfDaySeconds), keepTones_(tones == Tones::kept) {}

  // Runs an action once, at the first moment that matches.
  void at(When when, Action action);
  // Presses a key, with its shift and lock state, at a moment.
  void pressKey(When when, KeyPress key);
  // Ends the run at a moment, as a window's close request would.
  void endRunAt(When when, int status = 0);
  // Called at every refresh with the screen as presented.
  void onPresent(FrameCallback callback) { onPresent_ = std::move(callback); }

  // The tones queued so far, when they are kept (else none), and how many were queued.
  const std::vector<Tone>& tones() const { return tones_; }
  std::uint64_t toneCount() const { return toneCount_; }
  // Hands the kept tones over, once the run is done with them.
  std::vector<Tone> takeTones() && { return std::move(tones_); }
  // The screen the program left and its status, once the run has ended.
  bool finished() const { return status_.has_value(); }
  const Screen& finalScreen() const { return finalScreen_; }
  int finalStatus() const { return status_.value_or(-1); }
  // Key presses the show consumed.
  std::uint64_t consumedKeys() const { return consumedKeys_; }
  // The scripted moments the run never reached.
  std::vector<When> unreached() const;

  double timeOfDayAtStart() override { return timeOfDay_; }
  void waitUntil(ShowTicks) override {}
  void present(const Screen& screen, ShowTicks at) override;
  void pumpEvents(EventSink&) override {}
  void queueTone(const Tone& tone) override {
    ++toneCount_;
    if (keepTones_) tones_.push_back(tone);
  }
  void finish(const Screen& finalScreen, int status) override;

  void observe(const Moment& moment, const Screen& screen, EventSink& sink) override;
  Wake nextWake() const override { return wake_; }
  void runEnded(const Screen& finalScreen, int status) override;

 private:
  struct Scripted {
    When when;
    Action action;
    bool done = false;
  };
  bool matches(const When& when, const Moment& moment) const;
  void planWake();

  double timeOfDay_;
  std::vector<Scripted> script_;
  Wake wake_;
  FrameCallback onPresent_;
  bool keepTones_;
  std::vector<Tone> tones_;
  std::uint64_t toneCount_ = 0;
  std::uint64_t consumedKeys_ = 0;
  Moment lastMoment_;  // the last moment reported, which end actions are given
  Screen finalScreen_;
  std::optional<int> status_;
};

// Runs the show once on the headless platform with its script as the observer, and returns its
// exit status. (Unwatched, a scripted run would never meet its script's stop.)
int run(HeadlessPlatform& platform);

}  // namespace vexor
