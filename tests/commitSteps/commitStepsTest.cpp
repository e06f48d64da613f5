// A signal at every step of making and committing an output file: before and after each system
// call that makes, syncs, names, links or renames it, with a second thread in the process. Whatever the step,
// the program ends by the signal, no temporary is left, and files that the program did not make survive
// untouched, even under the names an earlier version of the commit would have guessed for its temporaries.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <thread>

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "files/outputFile.hpp"

namespace {

// The step at which the child raises its signal, counted over the calls below; -1 for none.
int armedStep = -1;
int armedSignal = 0;
bool armedAfter = false;
int stepsSeen = 0;

// A signal the kernel sends to the thread that caused it (a write to a pipe without a reader, a
// file grown too large) goes to this thread; any other is sent to the process, as kill(1) sends
// it, for whichever thread does not hold it off.
void stepAt(bool after) {
  if (armedStep == stepsSeen && armedAfter == after) {
    if (armedSignal == SIGPIPE || armedSignal == SIGXFSZ) {
      ::raise(armedSignal);
    } else {
      ::kill(::getpid(), armedSignal);
    }
  }
  if (after) ++stepsSeen;
}

// The real function of that name, the next one after this program's in the lookup order.
template <typename Function>
Function real(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

// The system calls of a commit, each a step; the program's own definitions come before the C
// library's, so the output file's calls arrive here first.
extern "C" int mkostemp(char* pattern, int flags) {
  stepAt(false);
  const int result = real<int (*)(char*, int)>("mkostemp")(pattern, flags);
  stepAt(true);
  return result;
}

extern "C" int fsync(int descriptor) {
  stepAt(false);
  const int result = real<int (*)(int)>("fsync")(descriptor);
  stepAt(true);
  return result;
}

extern "C" int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) noexcept {
  stepAt(false);
  const int result =
      real<int (*)(int, const char*, int, const char*, int)>("linkat")(fromFolder, from, toFolder, to, flags);
  stepAt(true);
  return result;
}

extern "C" int chmod(const char* path, mode_t mode) noexcept {
  stepAt(false);
  const int result = real<int (*)(const char*, mode_t)>("chmod")(path, mode);
  stepAt(true);
  return result;
}

extern "C" int rename(const char* from, const char* to) noexcept {
  stepAt(false);
  const int result = real<int (*)(const char*, const char*)>("rename")(from, to);
  stepAt(true);
  return result;
}

namespace vexor {
namespace {

namespace fs = std::filesystem;

constexpr const char* contents = "GIF89a, the whole file";
constexpr const char* notOurs = "a file the program did not make";

std::map<std::string, std::string> filesIn(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().filename().string()] = {std::istreambuf_iterator<char>(in),
                                               std::istreambuf_iterator<char>()};
  }
  return files;
}

// In a child: files of the names the commit once guessed (.vexor- and the process number), then
// out.gif made and committed with the signal armed at `step`. Ends with the number of steps seen
// when no signal ended it.
[[noreturn]] void commitInChild(const fs::path& folder, OutputFile::Temporary temporary, int step, bool after,
                                int signalNumber) {
  // Signals such as SIGQUIT end with a core file by default: none here.
  const struct rlimit noCore {};
  ::setrlimit(RLIMIT_CORE, &noCore);
  removeTemporariesOnSignals();
  // A second thread, as the recorder's encoder is: a signal sent to the process must not reach
  // its handler there while this thread holds it off between making a temporary and its record.
  threadLeavingEndingSignals([] {
    for (;;)
      ::pause();
  }).detach();
  for (int attempt = 0; attempt < 3; ++attempt) {
    const std::string guessed = ".vexor-" + std::to_string(::getpid() % 1000 * 1000 + attempt);
    std::ofstream(folder / guessed) << notOurs;
  }
  armedStep = step;
  armedAfter = after;
  armedSignal = signalNumber;
  Result<OutputFile> file = OutputFile::create((folder / "out.gif").string(), temporary);
  if (!file || !file->write(contents).ok() || !file->commit().ok()) ::_exit(100);
  ::_exit(stepsSeen);
}

// The signals a commit may meet, one per step in turn: those that ask the program to end, and the
// others whose default action ends it.
const int signalsInTurn[] = {SIGTERM, SIGINT,  SIGHUP,    SIGPIPE, SIGQUIT, SIGUSR1, SIGUSR2,  SIGALRM,
                             SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGRTMIN, SIGRTMAX};

void checkEveryStep(OutputFile::Temporary temporary, const std::string& name) {
  const fs::path folder = fs::path(VEXOR_TEST_OUTPUT_DIR) / ("commit-steps-" + name);
  int steps = -1;
  for (int step = 0; steps < 0 || step < steps; ++step) {
    for (const bool after : {false, true}) {
      fs::remove_all(folder);
      fs::create_directories(folder);
      const int signalNumber = signalsInTurn[(2 * step + (after ? 1 : 0)) % std::size(signalsInTurn)];
      SCOPED_TRACE(::testing::Message() << name << ": " << strsignal(signalNumber)
                                        << (after ? " after" : " before") << " step " << step);
      const pid_t child = ::fork();
      if (child == 0) commitInChild(folder, temporary, steps < 0 ? -1 : step, after, signalNumber);
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      std::map<std::string, std::string> files = filesIn(folder);
      if (steps < 0) {
        // The first run, unarmed, counts the steps.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 100) << "wait status " << status;
        steps = WEXITSTATUS(status);
        ASSERT_GE(steps, 3) << "a sync, a link or rename and the folder's sync at least";
        EXPECT_EQ(files["out.gif"], contents);
        break;
      }
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << "wait status " << status;
      int guessedNames = 0;
      for (const auto& [file, held] : files) {
        if (file == "out.gif") {
          EXPECT_EQ(held, contents) << "a whole file or none";
        } else {
          EXPECT_EQ(held, notOurs) << file << ": a temporary left behind, or a file not ours changed";
          ++guessedNames;
        }
      }
      EXPECT_EQ(guessedNames, 3) << "every file the program did not make is still there";
    }
  }
  fs::remove_all(folder);
}

TEST(CommitSteps, ASignalAtAnyStepLeavesNoTemporaryAndEveryFileNotOursUnnamedFirst) {
  checkEveryStep(OutputFile::Temporary::unnamedWherePossible, "unnamed");
}

TEST(CommitSteps, ASignalAtAnyStepLeavesNoTemporaryAndEveryFileNotOursNamedFirst) {
  checkEveryStep(OutputFile::Temporary::named, "named");
}

}  // namespace
}  // namespace vexor
