#pragma once

#include <memory>
#include <optional>
#include <string>

#include "capture/captureOptions.hpp"
#include "capture/frameSampler.hpp"
#include "capture/gifPlanner.hpp"
#include "capture/gifWriter.hpp"
#include "capture/progressLine.hpp"
#include "capture/recorderOutput.hpp"

namespace vexor {

// --gif: the run as an animated GIF, one frame per 1/50 s of show time, laid out and given its
// global colours by a first run of the show that only looks.
class GifRecording final : public RecorderOutput {
 public:
  // Plans the GIF in a run of its own (shown on the progress line) and opens the file.
  static Result<std::unique_ptr<GifRecording>> open(const CaptureOptions& options, double clockSeconds,
                                                    ProgressLine& progress);

  void presented(const Refresh& refresh) override;
  Status failure() const override;
  // The last frame is the screen the run left; a show that ended by itself lingers on it.
  void finish(const ShowRun& run, OutputFailures& failures) override;
  std::string progress(double wallSeconds) const override;

 private:
  explicit GifRecording(std::unique_ptr<GifWriter> writer);

  std::unique_ptr<GifWriter> writer_;
  FrameSampler sampler_;
  // The first failure; the writer takes no frame after it.
  Status written_;
};

// Runs the show once without writing anything, to learn the GIF's layout and global colours.
GifPlan planGif(const CaptureOptions& options, double clockSeconds, ProgressLine& progress);

}  // namespace vexor
