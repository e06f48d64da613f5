#pragma once

#include <string>
#include <vector>

#include "capture/scriptedShow.hpp"
#include "frame/number.hpp"
#include "frame/result.hpp"
#include "frame/screen.hpp"
#include "frame/toneQueue.hpp"

namespace vexor {

// A refresh of a recorded run as its outputs see it.
struct Refresh {
  const Screen& screen;  // as presented
  ShowTicks at;          // the refresh's show time
  const std::vector<Tone>& tonesSoFar;
};

// The lines that tell of outputs not written, each naming its option, reported once the run is over.
using OutputFailures = std::vector<std::string>;

// One output of vexor-capture (the snaps, the GIF, the video, the WAV, the tone table, a text
// listing): what watches a recorded run. The recorder builds the list from the options, opens each,
// hands each the run's refreshes as they come and what the run left at its end.
class RecorderOutput {
 public:
  virtual ~RecorderOutput() = default;

  // Whether the run must keep its tones for this output.
  virtual bool hearsTones() const { return false; }
  // Before the run: the moments at which the output looks at the screen itself (a snap's).
  virtual void script(ScriptedShow& show, OutputFailures& failures) {
    (void)show;
    (void)failures;
  }
  // At every refresh of the run.
  virtual void presented(const Refresh& refresh) { (void)refresh; }
  // The first failure during the run, which ends it at once: a recording that cannot be written
  // makes the rest of the run not worth the wait.
  virtual Status failure() const { return {}; }
  // After the run, with what it left: writes and closes what is still open. A failure is a line
  // that names the option.
  virtual void finish(const ShowRun& run, OutputFailures& failures) = 0;
  // The output's part of the progress line (", 12 GIF frames written"), after `wallSeconds` of
  // recording; empty for outputs that are written at the end.
  virtual std::string progress(double wallSeconds) const {
    (void)wallSeconds;
    return {};
  }
};

}  // namespace vexor
