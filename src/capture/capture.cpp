#include "capture/capture.hpp"

#include <cstdio>
#include <memory>
#include <vector>

#include "base/oneLine.hpp"
#include "capture/ansMovie.hpp"
#include "capture/captureOptions.hpp"
#include "capture/gifRecording.hpp"
#include "capture/recorderOutput.hpp"
#include "capture/runFileOutput.hpp"
#include "capture/scriptedShow.hpp"
#include "capture/showVideo.hpp"
#include "capture/snapOutput.hpp"
#include "capture/speakerRecording.hpp"
#include "capture/videoRecording.hpp"
#include "files/outputFile.hpp"
#include "picture/displayFile.hpp"
#include "picture/textListing.hpp"
#include "platform/clock/timeOfDay.hpp"
#include "vexorVersion.hpp"

namespace vexor {
namespace {

constexpr const char* toolName = "vexor-capture: ";

// The list of what the options ask for, in the order in which their files are written.
using Outputs = std::vector<std::unique_ptr<RecorderOutput>>;

std::string showTimeText(ShowTicks ticks) {
  char text[64];
  std::snprintf(text, sizeof text, "show time %.2f s", showSeconds(ticks));
  return text;
}

// Two options that name one file under two spellings (a link, a relative path, a hard link)
// would write over each other.
Status checkDistinctFiles(const std::vector<NamedOutput>& outputs) {
  std::vector<std::string> identities;
  for (const NamedOutput& output : outputs)
    identities.push_back(fileIdentity(output.path));
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (identities[i] == identities[j]) {
        return Error{outputs[i].option + " " + outputs[i].path + ": the same file as " + outputs[j].option};
      }
    }
  }
  return {};
}

Status checkOutputs(const CaptureOptions& options) {
  const std::vector<NamedOutput> outputs = outputFiles(options);
  VEXOR_TRY(checkDistinctFiles(outputs));
  for (const NamedOutput& output : outputs) {
    if (const Status writable = checkWritable(output.path); !writable.ok()) {
      return Error{output.option + ": " + writable.error().message};
    }
  }
  if (!options.videoPath.empty()) {
    if (const Status fits = checkVideoTarget(options.videoPath); !fits.ok()) {
      return Error{"--video: " + fits.error().message};
    }
  }
  return {};
}

// The outputs made once the run is over, from its tones and the screen it left.
void addRunFiles(const CaptureOptions& options, Outputs& outputs) {
  using FromTones = RunFileOutput::FromTones;
  auto add = [&outputs](const char* option, const std::string& path, FromTones fromTones,
                        RunFileOutput::Writer writer) {
    if (!path.empty())
      outputs.push_back(std::make_unique<RunFileOutput>(option, path, fromTones, std::move(writer)));
  };
  add("--wav", options.wavPath, FromTones::yes,
      [](const std::string& path, const ShowRun& run) { return writeWav(path, run.tones, run.endTicks); });
  add("--tones", options.tonesPath, FromTones::yes,
      [](const std::string& path, const ShowRun& run) { return writeWholeFile(path, toneTable(run.tones)); });
  add("--text", options.textPath, FromTones::no, [](const std::string& path, const ShowRun& run) {
    return writeWholeFile(path, textListing(run.finalScreen, ListingColours::none));
  });
  add("--text-ansi", options.textAnsiPath, FromTones::no, [](const std::string& path, const ShowRun& run) {
    return writeWholeFile(path, textListing(run.finalScreen, ListingColours::ansi));
  });
  add("--ans", options.ansPath, FromTones::no, [](const std::string& path, const ShowRun& run) {
    return writeWholeFile(path, run.finalScreen.isGraphics() ? std::string() : displayFile(run.finalScreen));
  });
}

// Every output the options ask for, opened: the snaps, the GIF (after a first run that plans its
// layout), the video, then the files made from what the run left.
Result<Outputs> openOutputs(const CaptureOptions& options, double clockSeconds, ProgressLine& progress) {
  Outputs outputs;
  for (const ScriptedSnap& snap : options.snaps)
    outputs.push_back(std::make_unique<SnapOutput>(snap, options.scale));
  if (!options.gifPath.empty()) {
    Result<std::unique_ptr<GifRecording>> gif = GifRecording::open(options, clockSeconds, progress);
    if (!gif) return gif.error();
    outputs.push_back(std::move(*gif));
  }
  if (!options.videoPath.empty()) {
    Result<std::unique_ptr<ShowVideo>> video =
        ShowVideo::open(options.videoPath, videoFormatFor(options.videoScale, options.videoFramesPerSecond));
    if (!video) return Error{"--video: " + video.error().message};
    outputs.push_back(std::move(*video));
  }
  if (!options.ansMoviePath.empty())
    outputs.push_back(std::make_unique<AnsMovie>(options.ansMoviePath, options.movieColumns,
                                                 options.movieRows, options.movieBaud));
  addRunFiles(options, outputs);
  return outputs;
}

// The tones are kept only for the outputs that sound or list them: a long run that no output
// hears keeps its memory flat.
HeadlessPlatform::Tones heardTones(const Outputs& outputs) {
  for (const auto& output : outputs) {
    if (output->hearsTones()) return HeadlessPlatform::Tones::kept;
  }
  return HeadlessPlatform::Tones::counted;
}

// One recording of the show: the outputs opened, the run handed to each with the progress line,
// each finished with what the run left, and the status that sums it up.
class Recording {
 public:
  using Report = std::function<void(const std::string&)>;

  Recording(const CaptureOptions& options, const CaptureEnvironment& environment, std::ostream& err,
            Report report)
      : options_(options),
        environment_(environment),
        report_(std::move(report)),
        clockSeconds_(options.clockSeconds    ? *options.clockSeconds
                      : environment.timeOfDay ? environment.timeOfDay()
                                              : localTimeOfDay()),
        progress_(err, options.quiet ? ProgressStyle::none : environment.progress, environment.wallSeconds) {}

  // Records the show as the options ask and returns the exit status.
  int record() {
    Result<Outputs> opened = openOutputs(options_, clockSeconds_, progress_);
    if (!opened) {
      report_(opened.error().message);
      return 1;
    }
    outputs_ = std::move(*opened);
    const ShowRun run = runShow();
    if (const Status recorded = firstFailure(); !recorded.ok()) return stopAfter(recorded);
    for (const auto& output : outputs_)
      output->finish(run, failures_);
    progress_.finish([this] { return describe(); });
    return outcome(run);
  }

 private:
  // Runs the show with the outputs watching, handing every refresh to each and to the progress line.
  ShowRun runShow() {
    startedAt_ = environment_.wallSeconds();
    ScriptedShow show(options_, clockSeconds_, heardTones(outputs_));
    for (const auto& output : outputs_)
      output->script(show, failures_);
    bool failed = false;
    const ShowRun run = show.run([&](const Screen& screen, ShowTicks at) {
      if (failed) return;
      const Refresh refresh{screen, at, show.tonesSoFar()};
      for (const auto& output : outputs_)
        output->presented(refresh);
      if (!firstFailure().ok()) {
        failed = true;
        show.stopForFailure();
        return;
      }
      reached_ = at;
      progress_.update([this] { return describe(); });
    });
    reached_ = run.endTicks;
    return run;
  }

  // The first failure of an output during the run, if any.
  Status firstFailure() const {
    for (const auto& output : outputs_) {
      if (Status failed = output->failure(); !failed.ok()) return failed;
    }
    return {};
  }

  // The run stopped because an output failed: what went wrong, and nothing more is written.
  int stopAfter(const Status& failed) {
    progress_.finish([this] { return describe(); });
    for (const std::string& failure : failures_)
      report_(failure);
    report_(failed.error().message);
    return 1;
  }

  // Reports what failed and what never came, and gives the status: the show's own, 1 after a
  // file that was not written, 3 after a moment never reached.
  int outcome(const ShowRun& run) const {
    for (const std::string& failure : failures_)
      report_(failure);
    for (const std::string& option : run.unreached)
      report_("never reached " + option + "; nothing was written for it");
    if (run.status != 0) return run.status;
    if (!failures_.empty()) return 1;
    return run.unreached.empty() ? 0 : 3;
  }

  // The progress line's text: the show time reached and what the outputs have written.
  std::string describe() const {
    std::string text = toolName + showTimeText(reached_);
    const double wallSeconds = environment_.wallSeconds() - startedAt_;
    for (const auto& output : outputs_)
      text += output->progress(wallSeconds);
    return text;
  }

  const CaptureOptions& options_;
  const CaptureEnvironment& environment_;
  Report report_;
  double clockSeconds_;
  ProgressLine progress_;
  Outputs outputs_;
  ShowTicks reached_ = 0;
  double startedAt_ = 0;
  OutputFailures failures_;
};

}  // namespace

int runCapture(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
               const CaptureEnvironment& environment) {
  // Every line on stderr names the tool and stays one line, whatever the arguments hold.
  auto report = [&err](const std::string& line) { err << toolName << oneLine(line) << '\n'; };
  const Result<CaptureOptions> parsed = parseCaptureOptions(arguments);
  if (!parsed) {
    report(parsed.error().message);
    return 2;
  }
  const CaptureOptions& options = *parsed;
  if (options.help) {
    out << captureHelp();
    return 0;
  }
  if (options.version) {
    out << "vexor-capture " << versionNumber << '\n';
    return 0;
  }
  if (const Status usable = checkOutputs(options); !usable.ok()) {
    report(usable.error().message);
    return 2;
  }
  return Recording(options, environment, err, report).record();
}

}  // namespace vexor
