/*
 * Plays scripted actions against one run of the show: at() registers them with the platform, run()
 * adds the command line's and starts the program, observer_ passes each moment on to the script or
 * cuts it off, and slots no action has marked by the end become the unreached options.
 */
#include "capture/scriptedShow.hpp"

#include <memory>

#include "show/program.hpp"

namespace vexor {

ScriptedShow::ScriptedShow(const CaptureOptions& options, double clockSeconds, HeadlessPlatform::Tones tones)
    : options_(options), platform_(clockSeconds, tones) {}

void ScriptedShow::at(const NamedMoment& moment, Action action) {
  // An index stays right when later calls to at() make the vectors grow; a reference into them
  // would not.
  const std::size_t index = reached_.size();
  reached_.push_back(false);
  names_.push_back(moment.option);
  platform_.at(moment.when, [this, index, action = std::move(action)](const Moment&, const Screen& screen,
                                                                      EventSink& sink) {
    reached_[index] = true;
    action(screen, sink);
  });
}

void ScriptedShow::scriptCommandLine(ShowRun& result) {
  for (const ScriptedKey& key : options_.keys) {
    // The action holds a reference into options_, so the caller's options must outlive the run.
    at(key.moment, [&key](const Screen&, EventSink& sink) { sink.keyPressed(key.key); });
  }
  if (options_.esc) {
    const KeyPress esc{scanCode::escape, options_.escState};
    at(*options_.esc, [esc](const Screen&, EventSink& sink) { sink.keyPressed(esc); });
  }
  if (options_.until) {
    // At the end the show has already stopped by itself.
    const bool atEnd = options_.until->when.kind == When::Kind::end;
    at(*options_.until, [&result, atEnd](const Screen&, EventSink& sink) {
      // Stays false for an end moment, so that ShowVideo still holds the last picture for its 3
      // seconds.
      result.stoppedAtUntil = !atEnd;
      sink.requestEnd(0);
    });
  }
}

ShowRun ScriptedShow::run(const OnPresent& onPresent) {
  ShowRun result;
  scriptCommandLine(result);
  platform_.onPresent(onPresent);
  const auto program = std::make_unique<Program>(platform_, observer_);
  result.status = program->run().status;
  result.endTicks = program->services().showTicks();
  result.tones = std::move(platform_).takeTones();
  result.finalScreen = platform_.finalScreen();
  for (std::size_t i = 0; i < reached_.size(); ++i) {
    if (!reached_[i]) result.unreached.push_back(names_[i]);
  }
  return result;
}

void ScriptedShow::Observer::observe(const Moment& moment, const Screen& screen, EventSink& sink) {
  // The script is skipped, so an option first due at this moment stays unmarked and is listed as
  // unreached.
  if (stopping_) {
    sink.requestEnd(1);
    return;
  }
  script_.observe(moment, screen, sink);
}

Wake ScriptedShow::Observer::nextWake() const {
  // At once: the show reports the very next moment, right after the refresh that failed.
  if (stopping_) return Wake{0, 0, 0};
  return script_.nextWake();
}

}  // namespace vexor
