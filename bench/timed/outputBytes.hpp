#pragma once

#include <cstdint>

namespace vexor {

// The bytes this process has handed to one output so far, read from outside the code that writes
// them: a TCP socket's own count (what it sent, less what it sent again, and what waits to be
// sent), else the process's count of bytes passed to write() (a terminal, a pipe or a file; the
// process's other writes count too, so a caller takes differences over stretches with no others).
class OutputBytes {
 public:
  explicit OutputBytes(int descriptor);
  ~OutputBytes();
  OutputBytes(const OutputBytes&) = delete;
  OutputBytes& operator=(const OutputBytes&) = delete;

  std::uint64_t total() const;

 private:
  int descriptor_;
  bool socket_ = false;
  int processIo_ = -1;  // /proc/self/io, kept open and read again from its start
};

}  // namespace vexor
