#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vexor {

// A rectangle of pixels as grabBlock stores it: a 16-bit width in bits (8 per pixel), a 16-bit
// height, then one byte per pixel row by row, all in an array of four-byte elements whose size is
// fixed when the buffer is made.
class BlockBuffer {
 public:
  static constexpr std::size_t headerBytes = 4;

  BlockBuffer() = default;
  explicit BlockBuffer(std::size_t elementCount) : elements_(elementCount, 0) {}

  std::size_t capacityBytes() const { return elements_.size() * sizeof(std::uint32_t); }

  // The stored width in pixels and height in rows (0 until something is grabbed).
  int width() const { return readWord(0) / 8; }
  int height() const { return readWord(2); }

  // The bytes in the block format; character access keeps the four-byte elements' aliasing legal.
  const unsigned char* bytes() const { return reinterpret_cast<const unsigned char*>(elements_.data()); }
  unsigned char* bytes() { return reinterpret_cast<unsigned char*>(elements_.data()); }

  void writeHeader(int widthPixels, int heightRows) {
    writeWord(0, widthPixels * 8);
    writeWord(2, heightRows);
  }

 private:
  int readWord(std::size_t at) const {
    if (elements_.empty()) return 0;
    return bytes()[at] | (bytes()[at + 1] << 8);
  }
  void writeWord(std::size_t at, int value) {
    bytes()[at] = static_cast<unsigned char>(value & 0xFF);
    bytes()[at + 1] = static_cast<unsigned char>((value >> 8) & 0xFF);
  }

  std::vector<std::uint32_t> elements_;
};

}  // namespace vexor
