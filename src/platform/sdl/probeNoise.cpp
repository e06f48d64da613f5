/*
 * Diverts stderr into an in-memory file while a filter object lives, then replays what was caught,
 * minus the lines that start with a known prefix. The constructor swaps the descriptor and the
 * destructor puts it back before it replays anything. The diversion works on the descriptor
 * itself, so it holds for the whole process, C libraries and other threads included.
 */
#include "platform/sdl/probeNoise.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace vexor {
namespace {

constexpr const char* noisePrefixes[] = {
    "ALSA lib ",
    "Cannot connect to server socket",
    "Cannot connect to server request channel",
    "jack server is not running",
    "JackShmReadWritePtr",
    "error: XDG_RUNTIME_DIR",
};

// A write may take only part of the data, so the rest is sent again; an error drops what remains.
void writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written <= 0) return;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

}  // namespace

bool isProbeNoise(const char* line) {
  for (const char* prefix : noisePrefixes)
    if (std::strncmp(line, prefix, std::strlen(prefix)) == 0) return true;
  return false;
}

ProbeNoiseFilter::ProbeNoiseFilter() {
  std::fflush(stderr);
  capture_ = memfd_create("vexor-advert-probe", MFD_CLOEXEC);
  if (capture_ < 0) return;
  // The lowest number allowed is 3, which keeps the copy off the standard descriptors.
  savedStderr_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (savedStderr_ < 0 || dup2(capture_, STDERR_FILENO) < 0) {
    if (savedStderr_ >= 0) close(savedStderr_);
    close(capture_);
    // With capture_ at -1 the destructor does nothing and stderr stays as it was.
    savedStderr_ = capture_ = -1;
  }
}

ProbeNoiseFilter::~ProbeNoiseFilter() {
  if (capture_ < 0) return;
  std::fflush(stderr);
  // Restored before the replay, or the lines would go back into the capture.
  dup2(savedStderr_, STDERR_FILENO);
  close(savedStderr_);
  std::string written;
  char buffer[4096];
  lseek(capture_, 0, SEEK_SET);
  for (ssize_t got; (got = read(capture_, buffer, sizeof buffer)) > 0;)
    written.append(buffer, static_cast<std::size_t>(got));
  close(capture_);
  std::size_t start = 0;
  while (start < written.size()) {
    std::size_t end = written.find('\n', start);
    // A last line without a newline is kept as it is.
    end = end == std::string::npos ? written.size() : end + 1;
    const std::string line = written.substr(start, end - start);
    if (!isProbeNoise(line.c_str())) writeAll(STDERR_FILENO, line.data(), line.size());
    start = end;
  }
}

}  // namespace vexor
