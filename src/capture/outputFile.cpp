#include "capture/outputFile.hpp"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vexor {
namespace {

namespace fs = std::filesystem;

std::string systemError(int code) {
  return std::strerror(code);
}

// The named temporaries that exist right now, in fixed slots, so that the signal handler can
// remove them without touching the allocator. The program is single-threaded; the atomic flag
// only orders the path before its use for the handler.
struct TemporarySlot {
  std::atomic<bool> used{false};
  char path[PATH_MAX];
};
TemporarySlot temporaries[16];

void rememberTemporary(const std::string& path) {
  if (path.size() >= PATH_MAX) return;
  for (TemporarySlot& slot : temporaries) {
    if (slot.used.load()) continue;
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    slot.used.store(true);
    return;
  }
}

void forgetTemporary(const std::string& path) {
  for (TemporarySlot& slot : temporaries) {
    if (slot.used.load() && path == slot.path) slot.used.store(false);
  }
}

extern "C" void removeTemporariesAndDie(int signalNumber) {
  for (TemporarySlot& slot : temporaries) {
    if (slot.used.load()) ::unlink(slot.path);
  }
  // Blocked while the handler runs, the signal arrives again on return and ends the program.
  std::signal(signalNumber, SIG_DFL);
  std::raise(signalNumber);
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
  descriptor_ = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (descriptor_ < 0) return failure(errno);
  named_ = pattern;
  rememberTemporary(named_);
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

Status OutputFile::commit() {
  if (std::fflush(stream_) != 0) return failure(errno);
  if (std::ferror(stream_)) return failure(EIO);
  // Data on the disk before the name, so that a crash after success cannot leave an empty file.
  if (isRegular(descriptor_) && ::fsync(descriptor_) != 0) return failure(errno);
  if (kind_ == Kind::replaced && named_.empty()) {
    // The unnamed file gets a short-lived name beside its target, then the rename replaces the
    // target in one step.
    const std::string pattern = temporaryPattern(folderOf(target_));
    for (int attempt = 0; attempt < 100 && named_.empty(); ++attempt) {
      std::string name = pattern;
      name.replace(name.size() - 6, 6, std::to_string(::getpid() % 1000 * 1000 + attempt));
      rememberTemporary(name);
      if (::linkat(AT_FDCWD, writingPath_.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        named_ = name;
      } else {
        const int code = errno;
        forgetTemporary(name);
        if (code != EEXIST) return failure(code);
      }
    }
    if (named_.empty()) return failure(EEXIST);
  }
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
  if (std::rename(named_.c_str(), target_.c_str()) != 0) return failure(errno);
  forgetTemporary(named_);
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

void removeTemporariesOnSignals() {
  struct sigaction action {};
  action.sa_handler = removeTemporariesAndDie;
  sigemptyset(&action.sa_mask);
  for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
    sigaddset(&action.sa_mask, signalNumber);
  }
  for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
    ::sigaction(signalNumber, &action, nullptr);
  }
}

}  // namespace vexor
