#include "files/outputFile.hpp"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vexor {
namespace {

namespace fs = std::filesystem;

std::string systemError(int code) {
  return std::strerror(code);
}

// The named temporaries that this process made, in fixed slots, so that the signal handler can
// remove them without touching the allocator. A slot holds the file's device and inode besides its
// name: the handler removes a name only while it still names that very file, so that a file of the
// same name that the program did not make (before the temporary exists, after it is renamed) is
// never touched. The flag orders the slot's contents before their use by a handler in any thread.
struct TemporarySlot {
  std::atomic<bool> used{false};
  dev_t device = 0;
  ino_t inode = 0;
  char path[PATH_MAX];
};
TemporarySlot temporaries[16];

void rememberTemporary(const std::string& path, const struct stat& file) {
  if (path.size() >= PATH_MAX) return;
  for (TemporarySlot& slot : temporaries) {
    if (slot.used.load()) continue;
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    slot.device = file.st_dev;
    slot.inode = file.st_ino;
    slot.used.store(true);
    return;
  }
}

void forgetTemporary(const std::string& path) {
  for (TemporarySlot& slot : temporaries) {
    if (slot.used.load() && path == slot.path) slot.used.store(false);
  }
}

// Every signal whose default action ends the process, besides SIGKILL and SIGSTOP, which no
// handler sees; the real-time signals are added at run time.
constexpr int endingSignals[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,
                                 SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU,
                                 SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};

// The faults that a running instruction raises again when the handler returns.
bool isFault(int signalNumber) {
  return signalNumber == SIGSEGV || signalNumber == SIGBUS || signalNumber == SIGILL ||
         signalNumber == SIGFPE || signalNumber == SIGTRAP;
}

sigset_t endingSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signalNumber : endingSignals)
    sigaddset(&set, signalNumber);
  for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber)
    sigaddset(&set, signalNumber);
  return set;
}

// The action each signal had before ours (the default, or a sanitizer's), given back to it once
// the temporaries are gone; an ignored signal gets the default.
struct sigaction previousActions[NSIG];

extern "C" void removeTemporariesAndEnd(int signalNumber, siginfo_t* info, void*) {
  const int savedErrno = errno;
  for (TemporarySlot& slot : temporaries) {
    if (!slot.used.load()) continue;
    struct stat file {};
    if (::lstat(slot.path, &file) == 0 && file.st_dev == slot.device && file.st_ino == slot.inode) {
      ::unlink(slot.path);
    }
  }
  ::sigaction(signalNumber, &previousActions[signalNumber], nullptr);
  errno = savedErrno;
  // A fault comes back by itself as the instruction runs again; any other signal is sent again,
  // and taken once this handler has unblocked it.
  if (isFault(signalNumber) && info && info->si_code > 0) return;
  ::raise(signalNumber);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signalNumber);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
}

// Holds the ending signals back in this thread while it lives: a file is made and remembered, or
// forgotten and renamed, with no handler in between.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld() {
    const sigset_t set = endingSignalSet();
    ::pthread_sigmask(SIG_BLOCK, &set, &before_);
  }
  ~EndingSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t before_;
};

// Six characters no other process can guess, for a temporary's name.
std::string unpredictableSuffix() {
  constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[6] = {};
  if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    // No entropy (a very early boot): the clock, which linkat's EEXIST keeps from harm all the same.
    const auto now =
        static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    for (std::size_t i = 0; i < sizeof bytes; ++i)
      bytes[i] = static_cast<unsigned char>(now >> (8 * i));
  }
  std::string suffix;
  for (const unsigned char byte : bytes)
    suffix += letters[byte % (sizeof letters - 1)];
  return suffix;
}

// Where the contents of a named path go, and how.
struct Target {
  using Kind = OutputFile::Kind;
  Kind kind;
  std::string path;  // links followed
};

// A path with its chain of symlinks followed as far as it goes, for a name that does not exist
// yet: a dangling link gets its target made, as a shell's redirection would.
fs::path followedLinks(const std::string& path) {
  fs::path current(path);
  for (int hop = 0; hop < 40; ++hop) {
    struct stat info {};
    if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
    std::error_code code;
    const fs::path next = fs::read_symlink(current, code);
    if (code) break;
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
  return current;
}

std::string shownName(const std::string& path) {
  return path == standardOutputName ? std::string("standard output") : path;
}

Error cannotWrite(const std::string& path, const std::string& why) {
  return Error{"cannot write " + shownName(path) + ": " + why};
}

Result<Target> targetOf(const std::string& path) {
  if (path == standardOutputName) return Target{Target::Kind::standardOutput, path};
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return cannotWrite(path, "it is a folder");
    if (S_ISSOCK(info.st_mode)) return cannotWrite(path, "it is a socket");
    if (!S_ISREG(info.st_mode)) return Target{Target::Kind::direct, path};
    std::error_code code;
    const fs::path real = fs::canonical(path, code);
    if (code) return cannotWrite(path, code.message());
    return Target{Target::Kind::replaced, real.string()};
  }
  if (errno != ENOENT) return cannotWrite(path, systemError(errno));
  return Target{Target::Kind::replaced, followedLinks(path).string()};
}

std::string folderOf(const fs::path& target) {
  return target.has_parent_path() ? target.parent_path().string() : std::string(".");
}

Status checkNameLength(const std::string& path, const fs::path& target) {
  const long longest = ::pathconf(folderOf(target).c_str(), _PC_NAME_MAX);
  if (longest > 0 && target.filename().string().size() > static_cast<std::size_t>(longest)) {
    return cannotWrite(path, systemError(ENAMETOOLONG));
  }
  return {};
}

// An unnamed file in the folder, linked to a name only once it is complete, so that even a kill
// that no handler sees leaves nothing; -1 where the file system cannot make one.
int unnamedFileIn(const std::string& folder) {
  // The link at the end goes through /proc/self/fd.
  if (::access("/proc/self/fd", X_OK) != 0) return -1;
  return ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
}

bool noUnnamedFiles(int code) {
  return code == EOPNOTSUPP || code == EISDIR || code == EINVAL || code == ENOENT;
}

// A short name for a temporary, so that a target name of the longest length still fits.
std::string temporaryPattern(const std::string& folder) {
  return (fs::path(folder) / ".vexor-XXXXXX").string();
}

bool isRegular(int descriptor) {
  struct stat info {};
  return ::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode);
}

void syncFolder(const std::string& folder) {
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  // Best effort: the file's own data is already on the disk; this keeps its name there too.
  ::fsync(descriptor);
  ::close(descriptor);
}

}  // namespace

OutputFile::OutputFile(std::string name, std::string target, Kind kind)
    : name_(std::move(name)), target_(std::move(target)), kind_(kind) {}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : name_(std::move(other.name_)),
      target_(std::move(other.target_)),
      kind_(other.kind_),
      descriptor_(std::exchange(other.descriptor_, -1)),
      stream_(std::exchange(other.stream_, nullptr)),
      named_(std::exchange(other.named_, {})),
      writingPath_(std::move(other.writingPath_)) {}

OutputFile::~OutputFile() {
  abandon();
}

void OutputFile::abandon() {
  if (stream_) {
    std::fclose(stream_);
  } else if (descriptor_ >= 0) {
    ::close(descriptor_);
  }
  stream_ = nullptr;
  descriptor_ = -1;
  if (!named_.empty()) {
    ::unlink(named_.c_str());
    forgetTemporary(named_);
    named_.clear();
  }
}

Error OutputFile::failure(int code) const {
  return cannotWrite(name_, systemError(code));
}

Status OutputFile::openTemporary(Temporary temporary) {
  const std::string folder = folderOf(target_);
  descriptor_ = temporary == Temporary::named ? -1 : unnamedFileIn(folder);
  if (descriptor_ >= 0) return {};
  const int code = temporary == Temporary::named ? EOPNOTSUPP : errno;
  std::error_code ignored;
  if (!noUnnamedFiles(code) || !fs::is_directory(folder, ignored)) return failure(code);
  std::string pattern = temporaryPattern(folder);
  const EndingSignalsHeld held;
  descriptor_ = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (descriptor_ < 0) return failure(errno);
  named_ = pattern;
  struct stat file {};
  if (::fstat(descriptor_, &file) == 0) rememberTemporary(named_, file);
  writingPath_ = named_;
  return {};
}

Status OutputFile::open(Temporary temporary) {
  switch (kind_) {
    case Kind::standardOutput:
      descriptor_ = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
      break;
    case Kind::direct:
      descriptor_ = ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
      writingPath_ = target_;
      break;
    case Kind::replaced:
      VEXOR_TRY(checkNameLength(name_, target_));
      VEXOR_TRY(openTemporary(temporary));
      break;
  }
  if (descriptor_ < 0) return failure(errno);
  if (writingPath_.empty()) writingPath_ = "/proc/self/fd/" + std::to_string(descriptor_);
  stream_ = ::fdopen(descriptor_, "wb");
  if (!stream_) return failure(errno);
  return {};
}

Result<OutputFile> OutputFile::create(const std::string& path, Temporary temporary) {
  Result<Target> target = targetOf(path);
  if (!target) return target.error();
  OutputFile file(path, target->path, target->kind);
  VEXOR_TRY(file.open(temporary));
  return file;
}

Status OutputFile::write(std::string_view bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), stream_) != bytes.size()) return failure(errno);
  return {};
}

Status OutputFile::nameTheUnnamedFile() {
  // The unnamed file gets a short-lived name beside its target, unguessable and made only if no
  // file has it (linkat never replaces one), then the rename replaces the target in one step.
  struct stat file {};
  if (::fstat(descriptor_, &file) != 0) return failure(errno);
  const std::string pattern = temporaryPattern(folderOf(target_));
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = pattern;
    name.replace(name.size() - 6, 6, unpredictableSuffix());
    const EndingSignalsHeld held;
    if (::linkat(AT_FDCWD, writingPath_.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      rememberTemporary(name, file);
      named_ = name;
      return {};
    }
    if (errno != EEXIST) return failure(errno);
  }
  return failure(EEXIST);
}

Status OutputFile::commit() {
  if (std::fflush(stream_) != 0) return failure(errno);
  if (std::ferror(stream_)) return failure(EIO);
  // Data on the disk before the name, so that a crash after success cannot leave an empty file.
  if (isRegular(descriptor_) && ::fsync(descriptor_) != 0) return failure(errno);
  if (kind_ == Kind::replaced && named_.empty()) VEXOR_TRY(nameTheUnnamedFile());
  std::FILE* stream = std::exchange(stream_, nullptr);
  descriptor_ = -1;
  if (std::fclose(stream) != 0) return failure(errno);
  if (kind_ != Kind::replaced) return {};
  if (writingPath_ == named_) {
    // mkstemp makes the file private; give it what the user's umask gives any new file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::chmod(named_.c_str(), 0666 & ~mask) != 0) return failure(errno);
  }
  {
    const EndingSignalsHeld held;
    if (std::rename(named_.c_str(), target_.c_str()) != 0) return failure(errno);
    forgetTemporary(named_);
  }
  named_.clear();
  syncFolder(folderOf(target_));
  return {};
}

Status writeWholeFile(const std::string& path, const std::string& contents) {
  Result<OutputFile> file = OutputFile::create(path);
  if (!file) return file.error();
  VEXOR_TRY(file->write(contents));
  return file->commit();
}

Status checkWritable(const std::string& path) {
  Result<Target> target = targetOf(path);
  if (!target) return target.error();
  switch (target->kind) {
    case Target::Kind::standardOutput: {
      const int flags = ::fcntl(STDOUT_FILENO, F_GETFL);
      if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) return cannotWrite(path, systemError(EBADF));
      return {};
    }
    case Target::Kind::direct:
      // Opening a FIFO here would wait for its reader, and closing it would end the reader's input.
      if (::access(target->path.c_str(), W_OK) != 0) return cannotWrite(path, systemError(errno));
      return {};
    case Target::Kind::replaced:
      break;
  }
  // Making the temporary, and dropping it at once, shows that the folder takes the file.
  Result<OutputFile> file = OutputFile::create(path);
  if (!file) return file.error();
  return {};
}

std::string fileIdentity(const std::string& path) {
  struct stat info {};
  const bool exists =
      path == standardOutputName ? ::fstat(STDOUT_FILENO, &info) == 0 : ::stat(path.c_str(), &info) == 0;
  if (exists) return "inode " + std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
  if (path == standardOutputName) return path;
  const fs::path target = followedLinks(path);
  std::error_code code;
  const fs::path folder = fs::weakly_canonical(folderOf(target), code);
  return "path " + (folder / target.filename()).string();
}

ThreadsStartedLeaveEndingSignals::ThreadsStartedLeaveEndingSignals() {
  sigset_t set = endingSignalSet();
  // A fault, a broken pipe and a file grown too large are a thread's own, sent to it alone.
  for (const int own : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS, SIGPIPE, SIGXFSZ})
    sigdelset(&set, own);
  ::pthread_sigmask(SIG_BLOCK, &set, &before_);
}

ThreadsStartedLeaveEndingSignals::~ThreadsStartedLeaveEndingSignals() {
  ::pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

void removeTemporariesOnSignals() {
  struct sigaction action {};
  action.sa_sigaction = removeTemporariesAndEnd;
  action.sa_flags = SA_SIGINFO;
  // One handler at a time: a second signal waits until the first has ended the program.
  action.sa_mask = endingSignalSet();
  for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
    if (sigismember(&action.sa_mask, signalNumber) == 1) {
      ::sigaction(signalNumber, &action, &previousActions[signalNumber]);
      // A signal ignored since the start (a background job's SIGINT) ends the program all the same.
      if (previousActions[signalNumber].sa_handler == SIG_IGN)
        previousActions[signalNumber].sa_handler = SIG_DFL;
    }
  }
}

}  // namespace vexor
