/*
 * Rations progress text by a clock the caller supplies: update() builds and draws it only once the
 * next due time has come, and finish() draws the final state only if an earlier update() drew.
 */
#include "capture/progressLine.hpp"

#include <chrono>
#include <utility>

namespace vexor {
namespace {

constexpr double silentSeconds = 1.0;
constexpr double terminalIntervalSeconds = 0.2;
constexpr double logIntervalSeconds = 1.0;

}  // namespace

ProgressLine::ProgressLine(std::ostream& out, ProgressStyle style, std::function<double()> wallSeconds)
    : out_(out), style_(style), wallSeconds_(std::move(wallSeconds)) {
  // With style none the clock is not called here or in update(), so it may be empty.
  if (style_ != ProgressStyle::none) {
    start_ = wallSeconds_();
    nextShow_ = start_ + silentSeconds;
  }
}

void ProgressLine::update(const std::function<std::string()>& describe) {
  if (style_ == ProgressStyle::none) return;
  const double now = wallSeconds_();
  if (now < nextShow_) return;
  // Counted from now, not from the missed due time, so a late call causes no burst: shown at 11.5
  // on a terminal, the next is due at 11.7.
  nextShow_ = now + (style_ == ProgressStyle::overwrite ? terminalIntervalSeconds : logIntervalSeconds);
  show(describe());
}

void ProgressLine::finish(const std::function<std::string()>& describe) {
  if (!shown_) return;
  if (style_ == ProgressStyle::overwrite) {
    show(describe());
    out_ << '\n';
  } else {
    show(describe());
  }
  out_.flush();
}

void ProgressLine::show(const std::string& text) {
  if (style_ == ProgressStyle::overwrite) {
    // Blanks cover what is left of a longer line shown before.
    out_ << '\r' << text;
    // After 12 characters, a text of 9 gets 3 blanks.
    if (text.size() < shownLength_) out_ << std::string(shownLength_ - text.size(), ' ');
    shownLength_ = text.size();
  } else {
    out_ << text << '\n';
  }
  out_.flush();
  shown_ = true;
}

double steadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace vexor
