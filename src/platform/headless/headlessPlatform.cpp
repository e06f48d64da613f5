/*
 * Stands in for a real desktop during a run and carries out a script of actions. at() adds an
 * action, observe() runs those whose moment has come, and planWake() keeps the earliest step, pass
 * and time still waited for. Actions meant for the end are held until runEnded(), and unreached()
 * lists what was never carried out.
 */
#include "platform/headless/headlessPlatform.hpp"

#include <algorithm>
#include <limits>

#include "show/program.hpp"

namespace vexor {
namespace {

// At the end of a run no scripted key or stop can change anything any more.
class NoEvents final : public EventSink {
 public:
  // Answering false keeps a key scripted for the end out of the consumedKeys_ count.
  bool keyPressed(const KeyPress&) override { return false; }
  void requestEnd(int) override {}
};

}  // namespace

void HeadlessPlatform::at(When when, Action action) {
  script_.push_back({when, std::move(action)});
  planWake();
}

void HeadlessPlatform::pressKey(When when, KeyPress key) {
  // The action holds `this`, so the platform must stay where it is for as long as its script may
  // run.
  at(when, [this, key](const Moment&, const Screen&, EventSink& sink) {
    if (sink.keyPressed(key)) ++consumedKeys_;
  });
}

void HeadlessPlatform::endRunAt(When when, int status) {
  at(when, [status](const Moment&, const Screen&, EventSink& sink) { sink.requestEnd(status); });
}

void HeadlessPlatform::present(const Screen& screen, ShowTicks at) {
  if (onPresent_) onPresent_(screen, at);
}

bool HeadlessPlatform::matches(const When& when, const Moment& moment) const {
  switch (when.kind) {
    case When::Kind::step:
      // At or after, not exactly at, so an action added late still runs at the next moment
      // observed.
      return moment.step >= when.number;
    case When::Kind::time:
      return moment.ticks >= when.ticks;
    case When::Kind::pass:
      return moment.mark == Mark::passStart && moment.pass >= when.number;
    case When::Kind::scene:
      return moment.mark == Mark::sceneStart && moment.scene == when.scene;
    case When::Kind::end:
      // End actions never match during the run, which leaves them for runEnded().
      return false;
  }
  return false;
}

void HeadlessPlatform::observe(const Moment& moment, const Screen& screen, EventSink& sink) {
  lastMoment_ = moment;
  // Actions may add to the script, so walk it by index.
  for (std::size_t i = 0; i < script_.size(); ++i) {
    if (script_[i].done || !matches(script_[i].when, moment)) continue;
    // Marked before the call, so the action cannot be started a second time from within itself.
    script_[i].done = true;
    // A copy is run because an action that calls at() may make the vector move its elements,
    // destroying the function being executed.
    Action action = script_[i].action;
    action(moment, screen, sink);
  }
  planWake();
}

void HeadlessPlatform::planWake() {
  // Starts afresh each time, since taking minimums alone could never move a wake later once its
  // action is done. Scene and end actions set no wake.
  wake_ = {};
  for (const Scripted& scripted : script_) {
    if (scripted.done) continue;
    if (scripted.when.kind == When::Kind::pass) wake_.pass = std::min(wake_.pass, scripted.when.number);
    if (scripted.when.kind == When::Kind::step) wake_.step = std::min(wake_.step, scripted.when.number);
    if (scripted.when.kind == When::Kind::time) wake_.ticks = std::min(wake_.ticks, scripted.when.ticks);
  }
}

void HeadlessPlatform::finish(const Screen& finalScreen, int status) {
  finalScreen_ = finalScreen;
  status_ = status;
}

void HeadlessPlatform::runEnded(const Screen& finalScreen, int) {
  // The moments named `end` come now, with the screen the run left.
  NoEvents none;
  for (Scripted& scripted : script_) {
    if (scripted.done || scripted.when.kind != When::Kind::end) continue;
    scripted.done = true;
    scripted.action(lastMoment_, finalScreen, none);
  }
}

std::vector<When> HeadlessPlatform::unreached() const {
  std::vector<When> missed;
  for (const Scripted& scripted : script_) {
    if (!scripted.done) missed.push_back(scripted.when);
  }
  return missed;
}

int run(HeadlessPlatform& platform) {
  return run(platform, platform).status;
}

}  // namespace vexor
