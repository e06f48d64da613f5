#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vexor {

// The GIF format's variable-length LZW: turns a frame's colour indices into the image data that
// follows an image descriptor (the minimum code size, the codes in sub-blocks of at most 255
// bytes, the empty block that ends them). One encoder is kept for a whole file, so that its
// dictionary's memory is made once.
class GifLzwEncoder {
 public:
  GifLzwEncoder();

  // Appends the image data of `count` indices, each below 2^minCodeSize, to `out`. The minimum
  // code size is that of the colour table in force, from 2 to 8.
  void encode(const std::uint8_t* indices, std::size_t count, int minCodeSize, std::string& out);

 private:
  static constexpr int maxCodeBits = 12;
  static constexpr int maxCodes = 1 << maxCodeBits;

  void startDictionary();
  void addString(int prefix, std::uint8_t index);
  int startString(const std::uint8_t* indices, std::size_t count, std::size_t& next);
  void putCode(int code);
  void flushBits();
  void endBlock();

  // The dictionary: each string is a known string's code and one more index. childOf_ says, by
  // string code and index, which code the longer string has; its entries are trusted only when
  // that code is in use and was made from the same pair, so the table is never cleared.
  std::vector<std::uint16_t> childOf_;
  std::vector<std::uint16_t> prefixOf_;
  std::vector<std::uint8_t> indexOf_;
  // By index: the length of the longest string of that index repeated, and the codes of those
  // strings by their length (maxCodes entries an index).
  std::array<std::size_t, 256> runLength_{};
  std::vector<std::uint16_t> runCodes_;
  std::string* out_ = nullptr;
  std::size_t blockStart_ = 0;
  std::uint32_t bitBuffer_ = 0;
  int bitCount_ = 0;
  int codeBits_ = 0;
  int nextCode_ = 0;
  int minCodeSize_ = 2;
  int clearCode_ = 4;
};

}  // namespace vexor
