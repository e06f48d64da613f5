#include "programs/processBasics.hpp"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vexor {
namespace {

sigset_t endSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int number : {SIGINT, SIGTERM, SIGHUP})
    sigaddset(&signals, number);
  return signals;
}

int cannotWrite(int code) {
  std::cerr << "vexor-advert: cannot write the listing on standard output: " << std::strerror(code) << '\n';
  return 1;
}

bool isRegularFile(int descriptor) {
  struct stat info {};
  return ::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode);
}

bool isSocket(int descriptor) {
  struct stat info {};
  return ::fstat(descriptor, &info) == 0 && S_ISSOCK(info.st_mode);
}

}  // namespace

void openClosedStandardStreams() {
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is this one, since those below it are open by now.
    const int opened = ::open("/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY);
    if (opened != descriptor && opened >= 0) ::close(opened);
  }
}

void holdEndSignals() {
  const sigset_t signals = endSignals();
  ::sigprocmask(SIG_BLOCK, &signals, nullptr);
}

void takeHeldSignals() {
  const sigset_t signals = endSignals();
  ::sigprocmask(SIG_UNBLOCK, &signals, nullptr);
}

int writeListing(const std::string& listing, int status) {
  // Whatever went to std::cout before goes first.
  std::cout.flush();
  // On a socket, a caller who hung up is no reason for SIGPIPE: the write fails and says so.
  const bool socket = isSocket(STDOUT_FILENO);
  std::size_t written = 0;
  while (written < listing.size()) {
    const char* from = listing.data() + written;
    const std::size_t left = listing.size() - written;
    const ssize_t count =
        socket ? ::send(STDOUT_FILENO, from, left, MSG_NOSIGNAL) : ::write(STDOUT_FILENO, from, left);
    if (count < 0 && errno == EINTR) continue;
    // A reader that went away, or a caller who hung up on a socket: the end, quietly.
    if (count < 0 && (errno == EPIPE || errno == ECONNRESET)) return status;
    if (count <= 0) return cannotWrite(count < 0 ? errno : EIO);
    written += static_cast<std::size_t>(count);
  }
  // A file on a disk may report that it is full only when its data reach the disk.
  if (isRegularFile(STDOUT_FILENO) && ::fsync(STDOUT_FILENO) != 0) return cannotWrite(errno);
  return status;
}

}  // namespace vexor
