#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "frame/runtimeError.hpp"

namespace vexor {

// Reads the message table strictly in order, one whole line per call.
class MessageReader {
 public:
  explicit MessageReader(std::vector<std::string> lines) : lines_(std::move(lines)) {}

  std::string_view next() {
    if (position_ >= lines_.size()) {
      throw RuntimeError("Out of data: no message line after line " + std::to_string(lines_.size()));
    }
    return lines_[position_++];
  }
  void rewind() { position_ = 0; }

  // The number, from 1, of the line that the next call returns.
  std::size_t nextLineNumber() const { return position_ + 1; }

 private:
  std::vector<std::string> lines_;
  std::size_t position_ = 0;
};

}  // namespace vexor
