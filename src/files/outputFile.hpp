#pragma once

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "frame/result.hpp"

namespace vexor {

// The file name that stands for standard output.
constexpr std::string_view standardOutputName = "-";

// An output file, written so that the named path never holds a partial file. A regular file (or a
// name that does not exist yet) is written to a temporary in the same folder, unnamed where the
// file system allows it, and linked or renamed into place once complete; a symlink to one is
// written through the link. A device or a FIFO is written directly, in order, since it cannot be
// replaced (a socket cannot be opened by its name, and is refused); "-" is standard output. An abandoned file
// leaves nothing behind.
class OutputFile {
 public:
  // How the contents reach the named path.
  enum class Kind : std::uint8_t { replaced, direct, standardOutput };

  // Whether a replaced file is written unnamed where the file system allows, or always under a
  // name, as on file systems without unnamed files.
  enum class Temporary : std::uint8_t { unnamedWherePossible, named };

  // Opens the file for writing, or says why it cannot be written.
  static Result<OutputFile> create(const std::string& path,
                                   Temporary temporary = Temporary::unnamedWherePossible);

  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&&) = delete;
  OutputFile(const OutputFile&) = delete;
  ~OutputFile();

  // How the contents reach the named path.
  Kind kind() const { return kind_; }
  // The stream to write the contents to.
  std::FILE* stream() const { return stream_; }
  // The descriptor under the stream, for a writer that writes (and seeks) by itself; the file's
  // own temporary is open for reading too. The file keeps it and closes it.
  int descriptor() const { return descriptor_; }
  // Writes bytes to the stream.
  Status write(std::string_view bytes);
  // Flushes, checks every write, syncs the data to the disk, closes and puts the file in place;
  // on failure the target stays as it was.
  Status commit();

 private:
  OutputFile(std::string name, std::string target, Kind kind);
  Status open(Temporary temporary);
  Status openTemporary(Temporary temporary);
  Status nameTheUnnamedFile();
  Error failure(int code) const;
  void abandon();

  std::string name_;    // the path as given, for messages
  std::string target_;  // the path that gets the contents, links followed
  Kind kind_;
  int descriptor_ = -1;
  std::FILE* stream_ = nullptr;
  std::string named_;  // a named temporary, when the file system has no unnamed ones
  std::string writingPath_;
};

// Writes a whole file.
Status writeWholeFile(const std::string& path, const std::string& contents);

// Finds out, before the run, whether a file can be written at `path`: the folder takes a file and
// the name fits, or the device or FIFO there takes writes.
Status checkWritable(const std::string& path);

// What a path names on the disk, so that two spellings of one file compare equal: the device and
// inode of an existing file (standard output's for "-"), else the folder with links resolved and
// the name.
std::string fileIdentity(const std::string& path);

// Removes the named temporaries when any signal arrives whose default action ends the program
// (SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGUSR1, SIGALRM, SIGXCPU, the real-time signals and
// the rest), then lets the signal end the program as it would have. Only a file that this process
// made is removed, and only while its name still names it.
void removeTemporariesOnSignals();

// Made around the start of a thread that makes no output file (an encoder's): the calling thread
// holds the ending signals back while it lives, and a thread started meanwhile inherits that from
// its first instruction on. A signal sent to the process then always goes to the thread that makes
// and commits the files, which holds it off only while it makes or renames one, so that no handler
// runs between a temporary's making and its record. Blocking them in the new thread's own body
// would leave the moment before it as a gap.
class ThreadsStartedLeaveEndingSignals {
 public:
  ThreadsStartedLeaveEndingSignals();
  ~ThreadsStartedLeaveEndingSignals();
  ThreadsStartedLeaveEndingSignals(const ThreadsStartedLeaveEndingSignals&) = delete;
  ThreadsStartedLeaveEndingSignals& operator=(const ThreadsStartedLeaveEndingSignals&) = delete;

 private:
  sigset_t before_;
};

// Starts a thread that never takes the ending signals.
template <class Body>
std::thread threadLeavingEndingSignals(Body&& body) {
  const ThreadsStartedLeaveEndingSignals held;
  return std::thread(std::forward<Body>(body));
}

}  // namespace vexor
