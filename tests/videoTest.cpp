// vexor-capture --video, checked through FFmpeg's own programs as an independent decoder: what the
// streams are, what the pictures and the sound hold, that a run gives the same bytes twice, and
// that bad options write nothing.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "capture/capture.hpp"
#include "files/pngFile.hpp"
#include "picture/scaler.hpp"
#include "picture/screenImage.hpp"
#include "picture/toneRenderer.hpp"
#include "platform/headless/headlessPlatform.hpp"
#include "show/program.hpp"
#include "support/captureRun.hpp"

namespace vexor {
namespace {

namespace fs = std::filesystem;

// The output of a command, read whole; the status in `status`.
std::string commandOutput(const std::string& command, int& status) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) {
    status = -1;
    return output;
  }
  std::array<char, 1 << 16> buffer{};
  std::size_t got = 0;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    output.append(buffer.data(), got);
  status = ::pclose(pipe);
  return output;
}

std::string quoted(const std::string& text) {
  std::string result = "'";
  for (const char c : text)
    result += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return result + "'";
}

// One stream of a file as ffprobe reports it: its fields by name.
using StreamFields = std::map<std::string, std::string>;

// The video stream and the audio stream of a file, with the video's frames counted by decoding.
struct Probe {
  StreamFields video;
  StreamFields audio;
  std::string formatDuration;
};

Probe probe(const std::string& path) {
  int status = 0;
  const std::string text = commandOutput(
      std::string(VEXOR_FFPROBE) +
          " -v error -count_frames -show_entries "
          "stream=codec_type,codec_name,pix_fmt,width,height,r_frame_rate,nb_read_frames,sample_rate,"
          "channels,color_space,color_range:format=duration -of default=noprint_wrappers=0 " +
          quoted(path),
      status);
  EXPECT_EQ(status, 0) << "ffprobe failed on " << path;
  Probe result;
  StreamFields* current = nullptr;
  StreamFields fields;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line == "[STREAM]" || line == "[FORMAT]") {
      fields.clear();
    } else if (line == "[/STREAM]") {
      current = fields["codec_type"] == "video" ? &result.video : &result.audio;
      *current = fields;
    } else if (line == "[/FORMAT]") {
      result.formatDuration = fields["duration"];
    } else if (const auto equals = line.find('='); equals != std::string::npos) {
      fields[line.substr(0, equals)] = line.substr(equals + 1);
    }
  }
  return result;
}

// The sound of a file decoded to 48 kHz mono 16-bit samples.
std::vector<std::int16_t> decodedSound(const std::string& path) {
  int status = 0;
  const std::string bytes = commandOutput(
      std::string(VEXOR_FFMPEG) + " -v error -i " + quoted(path) + " -map 0:a -f s16le -ac 1 -ar 48000 -",
      status);
  EXPECT_EQ(status, 0);
  std::vector<std::int16_t> samples(bytes.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                           static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8);
  }
  return samples;
}

// One run of vexor-capture in-process, with its files in a folder of its own, kept only when the
// test fails.
class VideoTest : public testing::CaptureRunTest {
 protected:
  VideoTest() : CaptureRunTest("video") {}
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(folder());
  }

  int capture(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "--quiet");
    return captureWith(std::move(arguments), {});
  }
  int captureWith(std::vector<std::string> arguments, const CaptureEnvironment& environment) {
    arguments.insert(arguments.begin(), {"--clock", "36000"});
    return CaptureRunTest::capture(arguments, environment);
  }
};

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The number of frames of a run of `seconds` of show time at `framesPerSecond`: at the show's
// rate the refreshes the show presents, counted on a headless run of its own; at a lower rate one
// at every 1/N s from 0, the last the one in which the run ends.
std::uint64_t framesOfRun(double seconds, int framesPerSecond) {
  if (framesPerSecond == 70) {
    HeadlessPlatform platform(36000);
    platform.endRunAt(When::atTicks(static_cast<ShowTicks>(seconds * showTicksPerSecond)));
    std::uint64_t refreshes = 0;
    platform.onPresent([&refreshes](const Screen&, ShowTicks) { ++refreshes; });
    Program program(platform, platform);
    program.run();
    return refreshes;
  }
  return static_cast<std::uint64_t>(std::floor(seconds * framesPerSecond)) + 1;
}

struct ContainerCase {
  const char* name;
  std::vector<std::string> options;  // besides --video and --until
  const char* videoCodec;
  const char* audioCodec;
  int width;
  int height;
  int framesPerSecond;
};

void PrintTo(const ContainerCase& container, std::ostream* out) {
  *out << container.name;
}

class VideoContainerTest : public VideoTest, public ::testing::WithParamInterface<ContainerCase> {};

// Each container with its codecs, pixel format, frame size, rate and length; a second run of the
// same command gives the same bytes.
TEST_P(VideoContainerTest, holdsTheRunAsItsCodecsAtTheShowsRateAndTheSameBytesTwice) {
  const ContainerCase& expected = GetParam();
  constexpr double showSeconds = 2;
  std::vector<std::string> arguments = {"--until", "time:2", "--video", file(expected.name)};
  arguments.insert(arguments.end(), expected.options.begin(), expected.options.end());
  ASSERT_EQ(capture(arguments), 0) << err();
  const std::string first = fileBytes(file(expected.name));
  arguments[3] = file(std::string("again-") + expected.name);
  ASSERT_EQ(capture(arguments), 0) << err();
  EXPECT_TRUE(first == fileBytes(arguments[3])) << "two runs of one command differ";

  Probe streams = probe(file(expected.name));
  const std::uint64_t frames = framesOfRun(showSeconds, expected.framesPerSecond);
  EXPECT_EQ(streams.video["codec_name"], expected.videoCodec);
  EXPECT_EQ(streams.video["pix_fmt"], "yuv420p");
  EXPECT_EQ(streams.video["color_space"], "bt709");
  EXPECT_EQ(streams.video["color_range"], "tv");
  EXPECT_EQ(streams.video["width"], std::to_string(expected.width));
  EXPECT_EQ(streams.video["height"], std::to_string(expected.height));
  EXPECT_EQ(streams.video["r_frame_rate"], std::to_string(expected.framesPerSecond) + "/1");
  EXPECT_EQ(streams.video["nb_read_frames"], std::to_string(frames));
  EXPECT_EQ(streams.audio["codec_name"], expected.audioCodec);
  EXPECT_EQ(streams.audio["sample_rate"], "48000");
  EXPECT_EQ(streams.audio["channels"], "1");
  // The file lasts as long as its frames; the sound's last codec frame (1024 samples of AAC, 20 ms
  // of Opus) may run a little past the last picture.
  constexpr double soundFrameSeconds = 1024.0 / 48000;
  EXPECT_NEAR(std::stod(streams.formatDuration), static_cast<double>(frames) / expected.framesPerSecond,
              soundFrameSeconds);
}

INSTANTIATE_TEST_SUITE_P(
    Containers, VideoContainerTest,
    ::testing::Values(ContainerCase{"show.mp4", {}, "h264", "aac", 1280, 960, 70},
                      ContainerCase{"show.webm", {"--scale", "2"}, "vp9", "opus", 640, 480, 70},
                      ContainerCase{
                          "show.mkv", {"--scale", "3", "--fps", "25"}, "h264", "opus", 960, 720, 25},
                      ContainerCase{"show.MP4", {"--scale", "2", "--fps", "1"}, "h264", "aac", 640, 480, 1}),
    [](const auto& testCase) {
      std::string name = testCase.param.name;
      for (char& c : name) {
        if (c == '.') c = '_';
      }
      return name;
    });

// --video beside every other output of one run: each file is written, and the video holds the
// whole run as it does alone.
TEST_F(VideoTest, combinesWithTheOtherOutputsOfOneRun) {
  ASSERT_EQ(capture({"--until", "time:2", "--scale", "2", "--video", file("show.mp4"), "--gif",
                     file("show.gif"), "--wav", file("show.wav"), "--tones", file("tones.csv"), "--snap",
                     "end:" + file("end.png"), "--text", file("end.txt")}),
            0)
      << err();
  EXPECT_EQ(written(),
            (std::set<std::string>{"end.png", "end.txt", "show.gif", "show.mp4", "show.wav", "tones.csv"}));
  ASSERT_EQ(capture({"--until", "time:2", "--scale", "2", "--video", file("alone.mp4")}), 0) << err();
  EXPECT_TRUE(fileBytes(file("show.mp4")) == fileBytes(file("alone.mp4")))
      << "the other outputs changed the video";
}

// A long run tells its progress on stderr: the video frames written and how many times as fast as
// the show they come, by the wall clock it is given (here a tenth of a second a reading).
TEST_F(VideoTest, progressTellsTheFramesAndTheSpeed) {
  CaptureEnvironment environment;
  environment.progress = ProgressStyle::lines;
  auto now = std::make_shared<double>(0);
  environment.wallSeconds = [now] { return *now += 0.1; };
  ASSERT_EQ(captureWith({"--until", "time:2", "--scale", "2", "--fps", "10", "--video", file("show.mp4")},
                        environment),
            0)
      << err();
  std::istringstream lines(err());
  std::string line, last;
  while (std::getline(lines, line))
    last = line;
  // The last line comes at the end: 21 frames of 1/10 s, 2.1 s of video.
  EXPECT_NE(last.find("show time 2.00 s, 21 video frames written at "), std::string::npos) << err();
  EXPECT_NE(last.find("x real time"), std::string::npos) << err();
}

// The PSNR of frame `n` of a video against a picture of raw 32-bit pixels (0xAARRGGBB, as the
// video's frames were made), as FFmpeg's psnr filter measures it: the picture converted by FFmpeg to
// the video's BT.709 4:2:0 and compared plane by plane, in dB.
double psnrOfFrame(const std::string& video, std::uint64_t n, const std::string& picture, int width,
                   int height) {
  int status = 0;
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  const std::string report = commandOutput(
      std::string(VEXOR_FFMPEG) + " -hide_banner -i " + quoted(video) + " -f rawvideo -pix_fmt bgra -s " +
          size + " -i " + quoted(picture) + " -lavfi '[0:v]select=eq(n\\," + std::to_string(n) +
          "),setpts=0[decoded];[1:v]scale=out_color_matrix=bt709:out_range=tv,format=yuv420p,setpts=0["
          "expected];"
          "[decoded][expected]psnr' -f null - 2>&1",
      status);
  EXPECT_EQ(status, 0) << report;
  const std::size_t average = report.find("average:");
  if (average == std::string::npos) {
    ADD_FAILURE() << "no PSNR in " << report;
    return 0;
  }
  const std::string value = report.substr(average + 8, report.find(' ', average) - average - 8);
  return value == "inf" ? 99 : std::stod(value);
}

struct PictureCase {
  const char* name;
  std::vector<std::string> stop;  // how the run ends; its last frame shows the screen it left
};

void PrintTo(const PictureCase& picture, std::ostream* out) {
  *out << picture.name;
}

class VideoPictureTest : public VideoTest, public ::testing::WithParamInterface<PictureCase> {};

// The video's last picture against the --snap of the same moment (at exact pixels, from a run of the
// same command) scaled to the frame by the sharp scaler, as the video's frames are. The comparison
// is in the video's 4:2:0, so that it measures what the encoder loses; what 4:2:0 itself does to
// colour that changes from one screen row to the next is the price of the format players expect.
TEST_P(VideoPictureTest, lastFrameMatchesTheSnapOfTheEndScaledTheSameWay) {
  std::vector<std::string> videoRun = {"--video", file("show.mp4"), "--scale", "2", "--fps", "10"};
  std::vector<std::string> snapRun = {"--snap", "end:" + file("end.png")};
  videoRun.insert(videoRun.end(), GetParam().stop.begin(), GetParam().stop.end());
  snapRun.insert(snapRun.end(), GetParam().stop.begin(), GetParam().stop.end());
  ASSERT_EQ(capture(videoRun), 0) << err();
  ASSERT_EQ(capture(snapRun), 0) << err();

  const Result<IndexedImage> snap = readPng(file("end.png"));
  ASSERT_TRUE(snap.ok()) << snap.error().message;
  std::vector<std::uint32_t> source(static_cast<std::size_t>(snap->width * snap->height));
  drawArgb(*snap, source.data(), snap->width);
  constexpr int width = 640, height = 480;
  std::vector<std::uint32_t> expected(static_cast<std::size_t>(width * height), 0xFF000000u);
  Scaler scaler(ScaleMode::sharp, snap->width, snap->height, width, height);
  ASSERT_EQ(scaler.rect(), (PictureRect{0, 0, width, height}));
  scaler.scale(source.data(), snap->width, expected.data(), width);
  {
    std::ofstream out(file("expected.bgra"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(expected.data()),
              static_cast<std::streamsize>(expected.size() * sizeof(std::uint32_t)));
  }

  Probe streams = probe(file("show.mp4"));
  const std::uint64_t last = std::stoull(streams.video["nb_read_frames"]) - 1;
  EXPECT_GE(psnrOfFrame(file("show.mp4"), last, file("expected.bgra"), width, height), 38.0);
}

INSTANTIATE_TEST_SUITE_P(Moments, VideoPictureTest,
                         ::testing::Values(PictureCase{"animation", {"--until", "pass:300"}},
                                           PictureCase{"listing", {"--esc", "pass:20"}}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// A tone of the table written by --tones: when it starts and stops, in seconds of show time.
struct TableTone {
  double start = 0;
  double end = 0;
};

std::vector<TableTone> toneTableOf(const std::string& path) {
  std::vector<TableTone> tones;
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);  // the header
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string pass, step, seconds, frequency, duration;
    std::getline(fields, pass, ',');
    std::getline(fields, step, ',');
    std::getline(fields, seconds, ',');
    std::getline(fields, frequency, ',');
    std::getline(fields, duration, ',');
    const double start = std::stod(seconds);
    tones.push_back({start, start + std::stod(duration) / 18.2});
  }
  return tones;
}

class VideoSoundTest : public VideoTest, public ::testing::WithParamInterface<const char*> {};

// The clicks of the rebounds in the decoded sound: each starts within 1 ms of its time in the
// tones table, and the sound is silent away from them.
TEST_P(VideoSoundTest, clicksStartAtTheirShowTimesWithSilenceBetween) {
  const std::string video = file(std::string("show.") + GetParam());
  ASSERT_EQ(capture({"--until", "time:10", "--video", video, "--scale", "2", "--fps", "5", "--tones",
                     file("tones.csv")}),
            0)
      << err();
  const std::vector<TableTone> tones = toneTableOf(file("tones.csv"));
  ASSERT_GE(tones.size(), 3U) << "the run should hold a few rebounds";
  const std::vector<std::int16_t> samples = decodedSound(video);
  ASSERT_GE(samples.size(), static_cast<std::size_t>(10 * 48000));

  // A click is on where the sound first comes within half of the speaker's level.
  constexpr int onLevel = ToneShape::level / 2;
  constexpr int silentLevel = 300;  // about 1 % of full scale: what a lossy codec may leave
  constexpr double oneMillisecond = 0.001;
  constexpr double margin = 0.005;  // the codec's ringing either side of a click
  std::vector<double> onsets;
  std::size_t tone = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double t = static_cast<double>(i) / 48000;
    while (tone < tones.size() && tones[tone].end + margin < t)
      ++tone;
    const bool nearTone = tone < tones.size() && t >= tones[tone].start - margin;
    const int level = std::abs(samples[i]);
    if (!nearTone) {
      ASSERT_LT(level, silentLevel) << "sound at " << t << " s, away from every click";
    } else if (level >= onLevel && (onsets.empty() || onsets.back() < tones[tone].start - margin)) {
      onsets.push_back(t);
    }
  }
  ASSERT_EQ(onsets.size(), tones.size());
  for (std::size_t i = 0; i < tones.size(); ++i)
    EXPECT_NEAR(onsets[i], tones[i].start, oneMillisecond) << "click " << i;
}

INSTANTIATE_TEST_SUITE_P(Codecs, VideoSoundTest, ::testing::Values("mp4", "webm", "mkv"),
                         [](const auto& testCase) { return std::string(testCase.param); });

// Both ends of a FIFO held by the test from before the run, so that the program's open finds a
// reader at once (or is never made), and everything written to it read in a thread until the test
// lets go of its own writing end.
class FifoReader {
 public:
  explicit FifoReader(const fs::path& fifo) {
    EXPECT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    readEnd_ = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    heldEnd_ = ::open(fifo.c_str(), O_WRONLY);
    EXPECT_GE(readEnd_, 0);
    EXPECT_GE(heldEnd_, 0);
    ::fcntl(readEnd_, F_SETFL, 0);
    reader_ = std::thread([this] {
      char buffer[1 << 16];
      for (ssize_t got = 0; (got = ::read(readEnd_, buffer, sizeof buffer)) > 0;)
        read_.append(buffer, static_cast<std::size_t>(got));
    });
  }
  ~FifoReader() { finish(); }
  // Everything written to the FIFO, once every writer has closed it.
  const std::string& finish() {
    if (heldEnd_ >= 0) ::close(std::exchange(heldEnd_, -1));
    if (reader_.joinable()) reader_.join();
    if (readEnd_ >= 0) ::close(std::exchange(readEnd_, -1));
    return read_;
  }

 private:
  int readEnd_ = -1;
  int heldEnd_ = -1;
  std::thread reader_;
  std::string read_;
};

// A Matroska or WebM file begins with the EBML header's identifier.
bool isMatroska(const std::string& bytes) {
  return bytes.rfind("\x1a\x45\xdf\xa3", 0) == 0;
}

// What a call writes to the test program's standard output, caught in a memory file meanwhile,
// to show that a video went to its file and not there.
template <typename Call>
off_t standardOutputBytesOf(Call call) {
  std::fflush(stdout);
  const int saved = ::dup(STDOUT_FILENO);
  const int caught = static_cast<int>(::syscall(SYS_memfd_create, "caught-stdout", 0));
  ::dup2(caught, STDOUT_FILENO);
  call();
  std::fflush(stdout);
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  const off_t bytes = ::lseek(caught, 0, SEEK_END);
  ::close(caught);
  return bytes;
}

// A video made from the test's folder, named as given there (a relative name is what FFmpeg
// would read as a URL): the status, and the bytes that reached the test's standard output.
struct NamedRun {
  int status = -1;
  off_t leaked = 0;
};

// A video's name is a name, whatever characters it holds: never a protocol (pipe:, file:), an
// option (a leading -), a query or a fragment. The named file gets the video, and nothing goes
// to standard output or to a file that was never named.
TEST_F(VideoTest, aNameWithColonsPipesAndQueriesIsTheFileItNames) {
  auto videoNamed = [this](const std::string& name) {
    const fs::path before = fs::current_path();
    fs::current_path(folder());
    NamedRun run;
    run.leaked = standardOutputBytesOf([&] {
      run.status = capture({"--until", "pass:3", "--scale", "2", "--video", name});
    });
    fs::current_path(before);
    return run;
  };
  fs::create_directories(folder() / "c:d");
  const std::string names[] = {"pipe:1.mkv", "file:z.mkv", "c:d/pipe:2.webm", "a|b?c#d%20 e.mp4",
                               "-lead.mkv"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const NamedRun run = videoNamed(name);
    EXPECT_EQ(run.status, 0) << err();
    EXPECT_EQ(run.leaked, 0) << "bytes on standard output";
    Probe probed = probe("file:" + (folder() / name).string());
    EXPECT_EQ(probed.video["width"], "640");
    EXPECT_EQ(probed.audio["sample_rate"], "48000");
  }
  EXPECT_EQ(written(),
            (std::set<std::string>{"c:d", "pipe:1.mkv", "file:z.mkv", "a|b?c#d%20 e.mp4", "-lead.mkv"}));
  EXPECT_FALSE(fs::exists(folder() / "z.mkv"));
  // A FIFO and a link to one, both named like URLs, get the stream in order.
  for (const bool throughALink : {false, true}) {
    const std::string name = throughALink ? "pipe:3.mkv" : "x:y.mkv";
    SCOPED_TRACE(name);
    const fs::path fifo = folder() / (throughALink ? "fifo" : name);
    FifoReader reader(fifo);
    if (throughALink) fs::create_symlink(fifo.filename(), folder() / name);
    const NamedRun run = videoNamed(name);
    EXPECT_EQ(run.status, 0) << err();
    EXPECT_EQ(run.leaked, 0) << "bytes on standard output";
    EXPECT_TRUE(isMatroska(reader.finish())) << reader.finish().size() << " bytes through the FIFO";
  }
}

// An MP4 writes its index last, into the file's front or with a seek back: a FIFO cannot take
// one, so the run is refused before it starts, with a line that names the way out. A Matroska
// file streams into the same FIFO.
TEST_F(VideoTest, anMp4OnAFifoIsRefusedBeforeTheRunAndAMatroskaStreams) {
  const fs::path fifo = folder() / "f.mp4";
  FifoReader reader(fifo);
  EXPECT_EQ(capture({"--until", "pass:3", "--scale", "2", "--video", fifo.string()}), 2);
  EXPECT_EQ(std::count(err().begin(), err().end(), '\n'), 1) << err();
  EXPECT_NE(err().find("--video: cannot write " + fifo.string() + ": an MP4 needs a file it can seek in"),
            std::string::npos)
      << err();
  EXPECT_NE(err().find(".mkv"), std::string::npos) << err();
  EXPECT_EQ(reader.finish(), "") << "nothing written";
  EXPECT_TRUE(fs::is_fifo(fifo));
  const fs::path stream = folder() / "f.mkv";
  FifoReader streamReader(stream);
  EXPECT_EQ(capture({"--until", "pass:3", "--scale", "2", "--video", stream.string()}), 0) << err();
  EXPECT_TRUE(isMatroska(streamReader.finish()));
}

struct BadVideoOptions {
  const char* name;
  std::vector<std::string> options;
  const char* message;  // what the one line says
};

void PrintTo(const BadVideoOptions& options, std::ostream* out) {
  *out << options.name;
}

class VideoOptionsTest : public VideoTest, public ::testing::WithParamInterface<BadVideoOptions> {};

// A command line that cannot make a video: status 2, one line on stderr that says why, no file.
TEST_P(VideoOptionsTest, badOptionsWriteNothing) {
  std::vector<std::string> arguments = {"--until", "time:1"};
  for (const std::string& option : GetParam().options)
    arguments.push_back(option.rfind("FOLDER/", 0) == 0 ? file(option.substr(7)) : option);
  EXPECT_EQ(capture(arguments), 2);
  EXPECT_EQ(std::count(err().begin(), err().end(), '\n'), 1) << err();
  EXPECT_NE(err().find(GetParam().message), std::string::npos) << err();
  EXPECT_EQ(written(), std::set<std::string>{}) << err();
}

INSTANTIATE_TEST_SUITE_P(
    Options, VideoOptionsTest,
    ::testing::Values(
        BadVideoOptions{"unknownExtension", {"--video", "FOLDER/show.avi"}, ".mp4 (H.264, AAC), .webm"},
        BadVideoOptions{"noExtension", {"--video", "FOLDER/show"}, "a video is .mp4"},
        BadVideoOptions{"fpsZero", {"--video", "FOLDER/show.mp4", "--fps", "0"}, "--fps \"0\": expected"},
        BadVideoOptions{
            "fpsAboveTheRefresh", {"--video", "FOLDER/show.mp4", "--fps", "71"}, "--fps \"71\": expected"},
        BadVideoOptions{
            "fpsWithoutVideo", {"--fps", "25", "--gif", "FOLDER/show.gif"}, "--fps needs --video"},
        BadVideoOptions{
            "scaleOne", {"--video", "FOLDER/show.mp4", "--scale", "1"}, "--video needs --scale 2"},
        BadVideoOptions{"missingFolder", {"--video", "FOLDER/none/show.mp4"}, "--video: cannot write"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace vexor
