#include "capture/capture.hpp"

#include <cstdio>
#include <memory>
#include <optional>

#include "base/oneLine.hpp"
#include "capture/captureOptions.hpp"
#include "capture/gifRecording.hpp"
#include "capture/outputFile.hpp"
#include "capture/pngFile.hpp"
#include "capture/showVideo.hpp"
#include "capture/speakerRecording.hpp"
#include "capture/videoRecording.hpp"
#include "frame/programEnd.hpp"
#include "picture/screenImage.hpp"
#include "picture/textListing.hpp"
#include "platform/clock/timeOfDay.hpp"
#include "platform/headless/headlessPlatform.hpp"
#include "show/program.hpp"
#include "vexorVersion.hpp"

namespace vexor {
namespace {

constexpr const char* toolName = "vexor-capture: ";

// Whether a run of the show writes the snaps; the run that plans the GIF only looks.
enum class Snaps : std::uint8_t { written, skipped };

// What one run of the show leaves.
struct ShowRun {
  int status = 0;
  ShowTicks endTicks = 0;
  bool stoppedAtUntil = false;
  std::vector<std::string> unreached;  // the options whose moment never came
  std::vector<Tone> tones;
  Screen finalScreen;
};

// The tones are kept only for the outputs that sound or list them.
HeadlessPlatform::Tones heardTones(const CaptureOptions& options) {
  const bool heard = !options.wavPath.empty() || !options.tonesPath.empty() || !options.videoPath.empty();
  return heard ? HeadlessPlatform::Tones::kept : HeadlessPlatform::Tones::counted;
}

// Runs the show once on a headless platform with the command line's script: snaps, keys, Esc and
// the stop, in that order at any one moment, so that a snap sees the screen before a stop there.
class ScriptedShow {
 public:
  ScriptedShow(const CaptureOptions& options, double clockSeconds)
      : options_(options), platform_(clockSeconds, heardTones(options)) {}

  ShowRun run(Snaps snaps, const HeadlessPlatform::FrameCallback& onPresent,
              std::vector<std::string>& errors) {
    if (snaps == Snaps::written) {
      for (const ScriptedSnap& snap : options_.snaps) {
        script(snap.moment, [this, &snap, &errors](const Screen& screen, EventSink&) {
          const IndexedImage image = scaleForDisplay(screenImage(screen), options_.scale);
          const Status written = writePng(snap.path, image);
          if (!written.ok()) errors.push_back(snap.moment.option + ": " + written.error().message);
        });
      }
    }
    for (const ScriptedKey& key : options_.keys) {
      script(key.moment, [&key](const Screen&, EventSink& sink) { sink.keyPressed(key.key); });
    }
    if (options_.esc) {
      const KeyPress esc{scanCode::escape, options_.escState};
      script(*options_.esc, [esc](const Screen&, EventSink& sink) { sink.keyPressed(esc); });
    }
    ShowRun result;
    if (options_.until) {
      // At the end the show has already stopped by itself.
      const bool atEnd = options_.until->when.kind == When::Kind::end;
      script(*options_.until, [&result, atEnd](const Screen&, EventSink& sink) {
        result.stoppedAtUntil = !atEnd;
        sink.requestEnd(0);
      });
    }
    platform_.onPresent(onPresent);
    const auto program = std::make_unique<Program>(platform_, platform_);
    result.status = program->run();
    result.endTicks = program->services().showTicks();
    result.tones = std::move(platform_).takeTones();
    result.finalScreen = platform_.finalScreen();
    for (std::size_t i = 0; i < reached_.size(); ++i) {
      if (!reached_[i]) result.unreached.push_back(names_[i]);
    }
    return result;
  }

  // The tones the show has queued so far.
  const std::vector<Tone>& tonesSoFar() const { return platform_.tones(); }

 private:
  void script(const NamedMoment& moment, std::function<void(const Screen&, EventSink&)> action) {
    const std::size_t index = reached_.size();
    reached_.push_back(false);
    names_.push_back(moment.option);
    platform_.at(moment.when, [this, index, action = std::move(action)](const Moment&, const Screen& screen,
                                                                        EventSink& sink) {
      reached_[index] = true;
      action(screen, sink);
    });
  }

  const CaptureOptions& options_;
  HeadlessPlatform platform_;
  std::vector<bool> reached_;
  std::vector<std::string> names_;
};

std::string showTimeText(ShowTicks ticks) {
  char text[64];
  std::snprintf(text, sizeof text, "show time %.2f s", showSeconds(ticks));
  return text;
}

// Runs the show once without writing anything, to learn whether the GIF needs 640 columns.
GifPlan planGif(const CaptureOptions& options, double clockSeconds, ProgressLine& progress) {
  GifPlanner planner;
  FrameSampler sampler([&planner](const IndexedImage& image) { planner.frame(image); });
  ShowTicks reached = 0;
  std::vector<std::string> noErrors;
  ScriptedShow show(options, clockSeconds);
  const ShowRun run = show.run(
      Snaps::skipped,
      [&](const Screen& screen, ShowTicks at) {
        sampler.presented(screen, at);
        reached = at;
        progress.update([&] { return toolName + showTimeText(reached) + ", planning the GIF"; });
      },
      noErrors);
  sampler.finish(run.finalScreen, run.endTicks);
  return planner.plan(options.scale);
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

// How far the video has come and how fast it is made, as a multiple of the show's own pace.
std::string videoProgress(const ShowVideo& video, double wallSeconds) {
  char speed[64] = "";
  if (wallSeconds > 0)
    std::snprintf(speed, sizeof speed, " at %.1fx real time", video.secondsWritten() / wallSeconds);
  return std::to_string(video.framesWritten()) + " video frames written" + speed;
}

// One recording of the show: the GIF and the video written while it runs, the run itself with
// the progress line, then the files made from what it left, and the status that sums it up.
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
    if (const Status opened = openRecordings(); !opened.ok()) {
      report_(opened.error().message);
      return 1;
    }
    const ShowRun run = runShow();
    if (const Status recorded = recordingStatus(); !recorded.ok()) return stopAfter(recorded);
    finishRecordings(run);
    progress_.finish([this] { return describe(); });
    writeFilesFrom(run);
    return outcome(run);
  }

 private:
  // Opens the GIF (after a first run that plans its layout) and the video, those that are asked for.
  Status openRecordings() {
    if (!options_.gifPath.empty()) {
      Result<std::unique_ptr<GifWriter>> opened =
          GifWriter::open(options_.gifPath, planGif(options_, clockSeconds_, progress_));
      if (!opened) return Error{"--gif: " + opened.error().message};
      gif_ = std::move(*opened);
      sampler_.emplace([this](const IndexedImage& image) {
        if (gifWritten_.ok()) gifWritten_ = gif_->addFrame(image);
      });
    }
    if (!options_.videoPath.empty()) {
      Result<std::unique_ptr<ShowVideo>> opened = ShowVideo::open(
          options_.videoPath, videoFormatFor(options_.videoScale, options_.videoFramesPerSecond));
      if (!opened) return Error{"--video: " + opened.error().message};
      video_ = std::move(*opened);
    }
    return {};
  }

  // Runs the show with the snaps, handing every refresh to the recordings and the progress line.
  ShowRun runShow() {
    startedAt_ = environment_.wallSeconds();
    ScriptedShow show(options_, clockSeconds_);
    const ShowRun run = show.run(
        Snaps::written,
        [&](const Screen& screen, ShowTicks at) {
          if (sampler_) sampler_->presented(screen, at);
          if (video_) video_->presented(screen, at, show.tonesSoFar());
          // A GIF or a video that cannot be written ends the run at once: nothing else is worth the
          // wait.
          if (!recordingStatus().ok()) throw ProgramEnd{1};
          reached_ = at;
          progress_.update([this] { return describe(); });
        },
        errors_);
    reached_ = run.endTicks;
    return run;
  }

  // The first failure of the GIF or the video so far.
  Status recordingStatus() const {
    if (!gifWritten_.ok()) return Error{"--gif: " + gifWritten_.error().message};
    if (video_ && !video_->status().ok()) return Error{"--video: " + video_->status().error().message};
    return {};
  }

  // The run stopped because a recording failed: what went wrong, and nothing more is written.
  int stopAfter(const Status& failed) {
    progress_.finish([this] { return describe(); });
    for (const std::string& error : errors_)
      report_(error);
    report_(failed.error().message);
    return 1;
  }

  // Closes the video and the GIF with the screen the run left. A show that ended by itself leaves
  // its last screen up, and both linger on it.
  void finishRecordings(const ShowRun& run) {
    if (video_) {
      const int hold = run.stoppedAtUntil ? 0 : videoFinalHoldSeconds;
      if (const Status written = video_->finish(run.finalScreen, run.endTicks, run.tones, hold);
          !written.ok())
        errors_.push_back("--video: " + written.error().message);
    }
    if (gif_) {
      sampler_->finish(run.finalScreen, run.endTicks);
      const int hold = run.stoppedAtUntil ? 0 : gifFinalHoldCentiseconds;
      if (gifWritten_.ok()) gifWritten_ = gif_->close(hold);
      if (!gifWritten_.ok()) errors_.push_back("--gif: " + gifWritten_.error().message);
    }
  }

  // The WAV, the tone table and the text listings, made from the tones and the final screen.
  void writeFilesFrom(const ShowRun& run) {
    if (!options_.wavPath.empty()) {
      if (const Status written = writeWav(options_.wavPath, run.tones, run.endTicks); !written.ok())
        errors_.push_back("--wav: " + written.error().message);
    }
    struct TextOutput {
      const char* option;
      const std::string& path;
      std::function<std::string()> contents;
    };
    const TextOutput texts[] = {
        {"--tones", options_.tonesPath, [&] { return toneTable(run.tones); }},
        {"--text", options_.textPath, [&] { return textListing(run.finalScreen, ListingColours::none); }},
        {"--text-ansi", options_.textAnsiPath,
         [&] { return textListing(run.finalScreen, ListingColours::ansi); }},
    };
    for (const TextOutput& text : texts) {
      if (text.path.empty()) continue;
      if (const Status written = writeWholeFile(text.path, text.contents()); !written.ok()) {
        errors_.push_back(std::string(text.option) + ": " + written.error().message);
      }
    }
  }

  // Reports what failed and what never came, and gives the status: the show's own, 1 after a
  // file that was not written, 3 after a moment never reached.
  int outcome(const ShowRun& run) const {
    for (const std::string& error : errors_)
      report_(error);
    for (const std::string& option : run.unreached)
      report_("never reached " + option + "; nothing was written for it");
    if (run.status != 0) return run.status;
    if (!errors_.empty()) return 1;
    return run.unreached.empty() ? 0 : 3;
  }

  // The progress line's text: the show time reached and what the recordings have written.
  std::string describe() const {
    std::string text = toolName + showTimeText(reached_);
    if (gif_) text += ", " + std::to_string(gif_->framesWritten()) + " GIF frames written";
    if (video_) text += ", " + videoProgress(*video_, environment_.wallSeconds() - startedAt_);
    return text;
  }

  const CaptureOptions& options_;
  const CaptureEnvironment& environment_;
  Report report_;
  double clockSeconds_;
  ProgressLine progress_;
  std::unique_ptr<GifWriter> gif_;
  std::optional<FrameSampler> sampler_;
  // The GIF's first failure; the writer takes no frame after it.
  Status gifWritten_;
  std::unique_ptr<ShowVideo> video_;
  ShowTicks reached_ = 0;
  double startedAt_ = 0;
  std::vector<std::string> errors_;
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
