#pragma once

#include <functional>
#include <string>

#include "capture/recorderOutput.hpp"

namespace vexor {

// An output made whole from what the run left, once it is over: the WAV, the tone table, a text
// listing.
class RunFileOutput final : public RecorderOutput {
 public:
  // Writes the file at a path from what a run left.
  using Writer = std::function<Status(const std::string& path, const ShowRun& run)>;
  // Whether the file is made from the run's tones.
  enum class FromTones : bool { no, yes };

  RunFileOutput(std::string option, std::string path, FromTones fromTones, Writer writer)
      : option_(std::move(option)),
        path_(std::move(path)),
        fromTones_(fromTones),
        writer_(std::move(writer)) {}

  bool hearsTones() const override { return fromTones_ == FromTones::yes; }
  void finish(const ShowRun& run, OutputFailures& failures) override {
    if (const Status written = writer_(path_, run); !written.ok())
      failures.push_back(option_ + ": " + written.error().message);
  }

 private:
  std::string option_;
  std::string path_;
  FromTones fromTones_;
  Writer writer_;
};

}  // namespace vexor
