/*
 * Makes a GIF in two passes: planGif() plays the show once to settle layout and colours, then
 * GifRecording samples the refreshes it is given and writes the frames. The first write error
 * stays in written_, stops further writes and is reported by failure() and finish().
 */
#include "capture/gifRecording.hpp"

#include <cstdio>

namespace vexor {

GifPlan planGif(const CaptureOptions& options, double clockSeconds, ProgressLine& progress) {
  GifPlanner planner;
  // Same rate as the recording's sampler, so that the plan counts frames at the same show times.
  FrameSampler sampler([&planner](const IndexedImage& image) { planner.frame(image); }, gifFramesPerSecond);
  ShowTicks reached = 0;
  ScriptedShow show(options, clockSeconds, HeadlessPlatform::Tones::counted);
  const ShowRun run = show.run([&](const Screen& screen, ShowTicks at) {
    sampler.presented(screen, at);
    reached = at;
    progress.update([&] {
      char text[96];
      std::snprintf(text, sizeof text, "vexor-capture: show time %.2f s, planning the GIF",
                    showSeconds(reached));
      return std::string(text);
    });
  });
  // The sampler still owes its last frames; planning before this would leave out the final
  // screen's colours and columns.
  sampler.finish(run.finalScreen, run.endTicks);
  return planner.plan(options.scale);
}

// The sink captures `this`, so the object must stay at one address while its sampler is in use.
GifRecording::GifRecording(std::unique_ptr<GifWriter> writer)
    : writer_(std::move(writer)),
      sampler_(
          [this](const IndexedImage& image) {
            if (written_.ok()) written_ = writer_->addFrame(image);
          },
          gifFramesPerSecond) {}

Result<std::unique_ptr<GifRecording>> GifRecording::open(const CaptureOptions& options, double clockSeconds,
                                                         ProgressLine& progress) {
  Result<std::unique_ptr<GifWriter>> opened =
      GifWriter::open(options.gifPath, planGif(options, clockSeconds, progress));
  if (!opened) return Error{"--gif: " + opened.error().message};
  return std::unique_ptr<GifRecording>(new GifRecording(std::move(*opened)));
}

void GifRecording::presented(const Refresh& refresh) {
  sampler_.presented(refresh.screen, refresh.at);
}

Status GifRecording::failure() const {
  if (written_.ok()) return {};
  return Error{"--gif: " + written_.error().message};
}

void GifRecording::finish(const ShowRun& run, OutputFailures& failures) {
  // This can still write frames, so it comes before close().
  sampler_.finish(run.finalScreen, run.endTicks);
  const int hold = run.stoppedAtUntil ? 0 : gifFinalHoldCentiseconds;
  if (written_.ok()) written_ = writer_->close(hold);
  if (!written_.ok()) failures.push_back("--gif: " + written_.error().message);
}

std::string GifRecording::progress(double) const {
  return ", " + std::to_string(writer_->framesWritten()) + " GIF frames written";
}

}  // namespace vexor
