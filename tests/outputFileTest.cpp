#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include "capture/capture.hpp"
#include "files/outputFile.hpp"
#include "support/testOutput.hpp"

namespace vexor {
namespace {

namespace fs = std::filesystem;

// A folder of its own for each test, emptied first.
fs::path sandbox() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const fs::path folder = testing::testOutputFolder() / (std::string("outputs-") + test->name());
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// Every name in a folder, hidden temporaries included.
std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

std::string contentsOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool isRoot() {
  return ::geteuid() == 0;
}

struct Capture {
  int status;
  std::string err;
};

Capture capture(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {"--clock", "36000", "--quiet"});
  std::ostringstream out, err;
  const int status = runCapture(arguments, out, err);
  return {status, err.str()};
}

// Whether the child's standard error is a pipe the test reads, or closed.
enum class ErrorStream : std::uint8_t { piped, closed };

// A child process: vexor-capture with the arguments, standard output into a file (or left alone
// when `stdoutPath` is empty) and standard error into a pipe.
class CaptureProcess {
 public:
  CaptureProcess(const std::vector<std::string>& arguments, const std::string& stdoutPath,
                 ErrorStream errorStream = ErrorStream::piped) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) throw std::runtime_error("no pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
      const struct rlimit noCore {};
      ::setrlimit(RLIMIT_CORE, &noCore);
      if (errorStream == ErrorStream::closed) {
        ::close(STDERR_FILENO);
      } else {
        ::dup2(pipeEnds[1], STDERR_FILENO);
      }
      ::close(pipeEnds[0]);
      ::close(pipeEnds[1]);
      if (!stdoutPath.empty()) {
        const int out = ::open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, STDOUT_FILENO);
      }
      std::vector<char*> argv;
      static std::string program = VEXOR_CAPTURE_PROGRAM;
      argv.push_back(program.data());
      std::vector<std::string> copies = arguments;
      for (std::string& argument : copies)
        argv.push_back(argument.data());
      argv.push_back(nullptr);
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(pipeEnds[1]);
    stderr_ = pipeEnds[0];
  }
  ~CaptureProcess() {
    if (pid_ > 0 && !waited_) {
      ::kill(pid_, SIGKILL);
      wait();
    }
    ::close(stderr_);
  }

  // Reads stderr until a line holds `text`; false if the program ends first.
  bool waitForLine(const std::string& text) {
    char buffer[4096];
    while (true) {
      const std::size_t end = err_.find(text);
      if (end != std::string::npos && err_.find('\n', end) != std::string::npos) return true;
      const ssize_t got = ::read(stderr_, buffer, sizeof buffer);
      if (got <= 0) return false;
      err_.append(buffer, static_cast<std::size_t>(got));
    }
  }
  void signal(int number) const { ::kill(pid_, number); }
  pid_t pid() const { return pid_; }
  // Whether the program has not ended yet; it is left to wait() to collect.
  bool running() const {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0;
  }
  // The wait status once the program has ended; stderr read to its end first.
  int wait() {
    char buffer[4096];
    for (ssize_t got = 0; (got = ::read(stderr_, buffer, sizeof buffer)) > 0;)
      err_.append(buffer, static_cast<std::size_t>(got));
    int status = 0;
    ::waitpid(pid_, &status, 0);
    waited_ = true;
    return status;
  }
  const std::string& err() const { return err_; }

 private:
  pid_t pid_ = -1;
  int stderr_ = -1;
  bool waited_ = false;
  std::string err_;
};

// A tmpfs of 64 KiB mounted in the folder and filled, for as long as the object lives.
class FullDisk {
 public:
  explicit FullDisk(const fs::path& folder) : folder_(folder) {
    fs::create_directories(folder_);
    if (::mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=64k") != 0) {
      why_ = std::string("cannot mount a tmpfs here (") + std::strerror(errno) + ")";
      return;
    }
    mounted_ = true;
    std::ofstream fill(folder_ / "fill", std::ios::binary);
    const std::string block(1024, 'x');
    for (int i = 0; i < 128 && fill.write(block.data(), static_cast<std::streamsize>(block.size())); ++i) {
    }
  }
  ~FullDisk() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  const std::string& why() const { return why_; }

 private:
  fs::path folder_;
  bool mounted_ = false;
  std::string why_;
};

struct OutputCase {
  std::string option;  // the option, with "end:" before the file for a snap
  std::vector<std::string> more;
};

const OutputCase everyOutput[] = {
    {"--text", {}},
    {"--text-ansi", {}},
    {"--tones", {}},
    {"--wav", {}},
    {"--gif", {}},
    {"--snap", {}},
    {"--gif", {"--scale", "3"}},
    {"--snap", {"--scale", "3"}},
};

std::vector<std::string> outputArguments(const OutputCase& output, const std::string& path) {
  std::vector<std::string> arguments = {"--esc", "pass:50", output.option,
                                        output.option == "--snap" ? "end:" + path : path};
  arguments.insert(arguments.end(), output.more.begin(), output.more.end());
  return arguments;
}

void expectOneLineNaming(const Capture& run, const std::string& path) {
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
  EXPECT_NE(run.err.find("cannot write " + path + ": No space left on device"), std::string::npos) << run.err;
}

// A disk that fills up fails the output that cannot be written whole: status 1, one line that
// names the file, and nothing at the path, not even a temporary. The full device says the same.
TEST(OutputFiles, AFullDiskOrDeviceGivesStatusOneOneLineAndNothingAtThePath) {
  const fs::path folder = sandbox();
  // As root the test makes its own full device rather than risk the system's.
  std::string fullDevice = "/dev/full";
  if (isRoot() && ::mknod((folder / "full").c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0) {
    fullDevice = (folder / "full").string();
  }
  for (const OutputCase& output : everyOutput) {
    SCOPED_TRACE(output.option + " " + fullDevice);
    expectOneLineNaming(capture(outputArguments(output, fullDevice)), fullDevice);
    struct stat info {};
    ASSERT_EQ(::stat(fullDevice.c_str(), &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode)) << "the device is still a device";
  }
  const FullDisk disk(folder / "disk");
  if (!disk.mounted()) GTEST_SKIP() << disk.why() << "; only the full device was tried";
  for (const OutputCase& output : everyOutput) {
    const std::string path = (folder / "disk" / "out").string();
    SCOPED_TRACE(output.option + " " + path);
    expectOneLineNaming(capture(outputArguments(output, path)), path);
    EXPECT_EQ(namesIn(folder / "disk"), std::set<std::string>{"fill"});
  }
}

// A GIF or a video that cannot be written ends the run there: no later snap, no WAV, one line,
// nothing at the path (the video's encoders, on their own thread, stop with it).
TEST(OutputFiles, AGifOrAVideoThatCannotBeWrittenStopsTheRunAtOnce) {
  const fs::path folder = sandbox();
  const FullDisk disk(folder / "disk");
  if (!disk.mounted()) GTEST_SKIP() << disk.why();
  const std::vector<std::vector<std::string>> recordings = {{"--gif", "show.gif"},
                                                            {"--video", "show.mkv", "--scale", "2"}};
  for (const std::vector<std::string>& recording : recordings) {
    SCOPED_TRACE(recording[0]);
    const std::string path = (folder / "disk" / recording[1]).string();
    std::vector<std::string> arguments = {"--until",    "time:300",
                                          recording[0], path,
                                          "--snap",     "time:250:" + (folder / "late.png").string(),
                                          "--wav",      (folder / "show.wav").string()};
    arguments.insert(arguments.end(), recording.begin() + 2, recording.end());
    const Capture run = capture(arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    EXPECT_NE(run.err.find("cannot write " + path + ": "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << run.err;
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"disk"});
    EXPECT_EQ(namesIn(folder / "disk"), std::set<std::string>{"fill"});
  }
}

// Each signal that asks the program to end (and others whose default ends it), sent while the GIF
// or the video is being written (the video's encoders busy on their own thread), leaves no file
// and no temporary; the program ends by the signal. SIGKILL too, where the folder takes unnamed
// files.
TEST(OutputFiles, ASignalMidGifOrVideoLeavesNothingAndEndsTheProgramByTheSignal) {
  const fs::path folder = sandbox();
  std::vector<int> signals = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGUSR1, SIGALRM, SIGXCPU, SIGRTMIN};
  const int probe = ::open(folder.c_str(), O_TMPFILE | O_WRONLY, 0600);
  if (probe >= 0) {
    signals.push_back(SIGKILL);
    ::close(probe);
  } else {
    std::cout << "the test folder takes no unnamed files: SIGKILL left out\n";
  }
  struct Recording {
    const char* option;
    const char* extension;
    const char* progress;
    const char* scale;
  };
  const Recording recordings[] = {{"--gif", ".gif", "GIF frames written", "4"},
                                  {"--video", ".mkv", "video frames written", "2"}};
  std::vector<std::unique_ptr<CaptureProcess>> processes;
  for (const Recording& recording : recordings) {
    for (const int number : signals) {
      const fs::path file = folder / ("show-" + std::to_string(number) + recording.extension);
      processes.push_back(std::make_unique<CaptureProcess>(
          std::vector<std::string>{"--clock", "36000", "--until", "time:600", "--scale", recording.scale,
                                   recording.option, file.string()},
          ""));
    }
  }
  for (std::size_t i = 0; i < processes.size(); ++i) {
    const Recording& recording = recordings[i / signals.size()];
    const int number = signals[i % signals.size()];
    SCOPED_TRACE(std::string(recording.option) + " " + strsignal(number));
    ASSERT_TRUE(processes[i]->waitForLine(recording.progress)) << processes[i]->err();
    processes[i]->signal(number);
    const int status = processes[i]->wait();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == number) << "wait status " << status;
  }
  EXPECT_EQ(namesIn(folder), std::set<std::string>{}) << "nothing left by any signal";
}

// Every signal whose default action ends the program.
std::vector<int> endingSignals() {
  std::vector<int> signals = {SIGHUP,  SIGINT,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,
                              SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU,
                              SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number)
    signals.push_back(number);
  return signals;
}

// No core file from a child that a signal such as SIGQUIT ends.
void noCoreFiles() {
  const struct rlimit none {};
  ::setrlimit(RLIMIT_CORE, &none);
}

// Where the file system has no unnamed files, the temporary has a name: the handler removes it
// before the signal ends the program, whichever signal it is, and the program ends by that signal.
// A real fault (0 here) comes again as the faulting instruction runs again.
TEST(OutputFiles, TheSignalHandlerRemovesNamedTemporaries) {
  const fs::path folder = sandbox();
  std::vector<int> signals = endingSignals();
#if !defined(__SANITIZE_ADDRESS__)
  signals.push_back(0);  // under the sanitizer, the fault is its to report
#endif
  for (const int number : signals) {
    SCOPED_TRACE(number == 0 ? std::string("a real segmentation fault") : std::string(strsignal(number)));
    const pid_t child = ::fork();
    if (child == 0) {
      noCoreFiles();
      removeTemporariesOnSignals();
      Result<OutputFile> file =
          OutputFile::create((folder / "out.gif").string(), OutputFile::Temporary::named);
      if (!file || namesIn(folder).size() != 1 || !file->write("GIF89a").ok()) ::_exit(3);
      std::fflush(file->stream());
      if (number == 0) {
        volatile int* volatile nowhere = nullptr;  // a store the compiler must make, to no address it knows
        *nowhere = 1;
      }
      std::raise(number);
      ::_exit(4);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    const int expected = number == 0 ? SIGSEGV : number;
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's handler, given its faults back, reports them and ends the program itself.
    if (expected == SIGSEGV || expected == SIGBUS || expected == SIGFPE) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "wait status " << status;
      EXPECT_EQ(namesIn(folder), std::set<std::string>{});
      continue;
    }
#endif
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == expected) << "wait status " << status;
    EXPECT_EQ(namesIn(folder), std::set<std::string>{});
  }
}

// A FIFO is written directly, in order, and stays a FIFO.
TEST(OutputFiles, AFifoIsWrittenDirectly) {
  const fs::path folder = sandbox();
  const fs::path fifo = folder / "listing";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  // The test holds both ends open before the run: the program's open finds a reader at once,
  // and the reader's input ends once the program's end is closed too, written to or not.
  const int readEnd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  const int held = ::open(fifo.c_str(), O_WRONLY);
  ASSERT_GE(readEnd, 0);
  ASSERT_GE(held, 0);
  ::fcntl(readEnd, F_SETFL, 0);
  std::string read;
  std::thread reader([&] {
    char buffer[4096];
    for (ssize_t got = 0; (got = ::read(readEnd, buffer, sizeof buffer)) > 0;)
      read.append(buffer, static_cast<std::size_t>(got));
  });
  const Capture run = capture({"--esc", "pass:50", "--text", fifo.string()});
  ::close(held);
  reader.join();
  ::close(readEnd);
  EXPECT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(capture({"--esc", "pass:50", "--text", (folder / "listing.txt").string()}).status, 0);
  EXPECT_EQ(read, contentsOf(folder / "listing.txt"));
  EXPECT_TRUE(fs::is_fifo(fifo));
}

// A character device (made by the test as root) takes every kind of output and stays a device.
TEST(OutputFiles, ACharacterDeviceIsWrittenDirectlyAndStaysADevice) {
  if (!isRoot()) GTEST_SKIP() << "mknod needs root; the FIFO test covers the non-root case";
  const fs::path folder = sandbox();
  const fs::path null = folder / "null";
  ASSERT_EQ(::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  for (const OutputCase& output : everyOutput) {
    SCOPED_TRACE(output.option);
    const Capture run = capture(outputArguments(output, null.string()));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_character_file(null));
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"null"});
  }
}

// A symlink to a regular file stays a link: its target gets the new file. A folder is refused.
TEST(OutputFiles, ASymlinkIsWrittenThroughAndAFolderIsRefused) {
  const fs::path folder = sandbox();
  fs::create_directory(folder / "real");
  std::ofstream(folder / "real" / "listing.txt") << "old";
  fs::create_symlink("real/listing.txt", folder / "link.txt");
  fs::create_symlink("real/new.txt", folder / "dangling.txt");
  ASSERT_EQ(capture({"--esc", "pass:50", "--text", (folder / "expected.txt").string()}).status, 0);
  for (const char* name : {"link.txt", "dangling.txt"}) {
    SCOPED_TRACE(name);
    const Capture run = capture({"--esc", "pass:50", "--text", (folder / name).string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_symlink(folder / name));
    EXPECT_EQ(contentsOf(folder / name), contentsOf(folder / "expected.txt"));
  }
  EXPECT_EQ(namesIn(folder / "real"), (std::set<std::string>{"listing.txt", "new.txt"}));
  const Capture run = capture({"--until", "pass:1", "--text", (folder / "real").string()});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("it is a folder"), std::string::npos) << run.err;
}

// Started with stderr closed, the program opens /dev/null there first: a GIF whose temporary
// took descriptor 2 would get the progress lines in the middle of its bytes. Watched while the
// GIF is being written: the GIF has a descriptor of its own, and 2 is /dev/null.
TEST(OutputFiles, AClosedStandardErrorNeverTakesTheOutputsPlace) {
  const fs::path folder = sandbox();
  const fs::path gif = folder / "show.gif";
  CaptureProcess process({"--clock", "36000", "--until", "time:600", "--scale", "4", "--gif", gif.string()},
                         "", ErrorStream::closed);
  const fs::path descriptors = fs::path("/proc") / std::to_string(process.pid()) / "fd";
  auto gifDescriptor = [&]() -> std::string {
    std::error_code code;
    for (const auto& entry : fs::directory_iterator(descriptors, code)) {
      const std::string target = fs::read_symlink(entry.path(), code).string();
      if (target.rfind(folder.string(), 0) == 0) return entry.path().filename().string();
    }
    return {};
  };
  // The GIF is opened only after a first run through the whole show has planned it, which under
  // the sanitizers on a loaded machine can take more than a minute: the wait lasts as long as the
  // program runs, and the test's own time limit catches a program that hangs.
  std::string writing;
  while ((writing = gifDescriptor()).empty() && process.running())
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_FALSE(writing.empty()) << "the GIF was never opened";
  EXPECT_NE(writing, "2");
  EXPECT_EQ(fs::read_symlink(descriptors / "2"), "/dev/null");
  process.signal(SIGTERM);
  process.wait();
}

// "-" is standard output for the outputs a stream can carry, the same bytes as the file; a snap
// is refused.
TEST(OutputFiles, DashIsStandardOutput) {
  const fs::path folder = sandbox();
  for (const char* option : {"--text", "--text-ansi", "--tones", "--wav", "--gif"}) {
    SCOPED_TRACE(option);
    const std::string file = (folder / "file").string();
    const std::string streamed = (folder / "streamed").string();
    const std::vector<std::string> run = {"--clock", "36000", "--esc", "pass:50"};
    std::vector<std::string> toFile = run, toStream = run;
    toFile.insert(toFile.end(), {option, file});
    toStream.insert(toStream.end(), {option, "-"});
    CaptureProcess written(toFile, "");
    EXPECT_EQ(written.wait(), 0) << written.err();
    CaptureProcess standard(toStream, streamed);
    EXPECT_EQ(standard.wait(), 0) << standard.err();
    EXPECT_FALSE(contentsOf(file).empty());
    EXPECT_EQ(contentsOf(streamed), contentsOf(file));
    EXPECT_EQ(namesIn(folder), (std::set<std::string>{"file", "streamed"}));
    fs::remove(file);
    fs::remove(streamed);
  }
  // A video on standard output is Matroska, which needs no going back to write its index.
  CaptureProcess video({"--clock", "36000", "--until", "time:1", "--video", "-"},
                       (folder / "streamed").string());
  EXPECT_EQ(video.wait(), 0) << video.err();
  EXPECT_EQ(contentsOf(folder / "streamed").substr(0, 4), "\x1a\x45\xdf\xa3") << "a Matroska header";
  EXPECT_EQ(namesIn(folder), std::set<std::string>{"streamed"});
  const Capture snap = capture({"--until", "pass:1", "--snap", "end:-"});
  EXPECT_EQ(snap.status, 2);
  EXPECT_NE(snap.err.find("--snap \"end:-\""), std::string::npos) << snap.err;
}

}  // namespace
}  // namespace vexor
