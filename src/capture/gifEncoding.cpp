#include "capture/gifEncoding.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace vexor {
namespace {

constexpr std::size_t maxBlockBytes = 255;

// How many indices from `from` on are `index`, up to `end`: eight at a time, since runs of one
// index (a backdrop, a bar, a scaled pixel) are most of a frame.
std::size_t runOf(const std::uint8_t* indices, std::size_t from, std::size_t end, std::uint8_t index) {
  const std::uint64_t repeated = 0x0101010101010101ull * index;
  std::size_t at = from;
  for (; at + sizeof repeated <= end; at += sizeof repeated) {
    std::uint64_t word = 0;
    std::memcpy(&word, indices + at, sizeof word);
    if (const std::uint64_t differs = word ^ repeated; differs != 0) {
      const int bits =
          std::endian::native == std::endian::little ? std::countr_zero(differs) : std::countl_zero(differs);
      return at + static_cast<std::size_t>(bits / 8) - from;
    }
  }
  while (at < end && indices[at] == index)
    ++at;
  return at - from;
}

}  // namespace

GifLzwEncoder::GifLzwEncoder() : prefixOf_(maxCodes), indexOf_(maxCodes) {}

// Codes go into the bit stream least significant bit first; every 255 bytes close a sub-block,
// whose length byte was left free in front of it.
void GifLzwEncoder::putCode(int code) {
  bitBuffer_ |= static_cast<std::uint32_t>(code) << bitCount_;
  bitCount_ += codeBits_;
  while (bitCount_ >= 8) {
    out_->push_back(static_cast<char>(bitBuffer_ & 0xFF));
    bitBuffer_ >>= 8;
    bitCount_ -= 8;
    if (out_->size() - blockStart_ - 1 == maxBlockBytes) endBlock();
  }
  // The decoder widens its codes once the code that this one's string would get no longer fits.
  if (nextCode_ >= (1 << codeBits_) && codeBits_ < maxCodeBits) ++codeBits_;
}

void GifLzwEncoder::endBlock() {
  (*out_)[blockStart_] = static_cast<char>(out_->size() - blockStart_ - 1);
  blockStart_ = out_->size();
  out_->push_back('\0');
}

void GifLzwEncoder::flushBits() {
  if (bitCount_ > 0) {
    out_->push_back(static_cast<char>(bitBuffer_ & 0xFF));
    if (out_->size() - blockStart_ - 1 == maxBlockBytes) endBlock();
  }
  bitBuffer_ = 0;
  bitCount_ = 0;
  if (out_->size() - blockStart_ - 1 > 0) endBlock();
}

void GifLzwEncoder::encode(const std::uint8_t* indices, std::size_t count, int minCodeSize,
                           std::string& out) {
  out_ = &out;
  out.push_back(static_cast<char>(minCodeSize));
  blockStart_ = out.size();
  out.push_back('\0');
  minCodeSize_ = minCodeSize;
  clearCode_ = 1 << minCodeSize;
  const auto alphabet = static_cast<std::size_t>(clearCode_);
  if (childOf_.size() < alphabet * maxCodes) childOf_.resize(alphabet * maxCodes);
  if (runCodes_.size() < alphabet * maxCodes) runCodes_.resize(alphabet * maxCodes);
  startDictionary();
  putCode(clearCode_);
  if (count > 0) {
    std::size_t next = 0;
    int prefix = startString(indices, count, next);
    while (next < count) {
      const std::uint8_t index = indices[next];
      const std::size_t at = static_cast<std::size_t>(prefix) << minCodeSize | index;
      const int child = childOf_[at];
      if (child > clearCode_ + 1 && child < nextCode_ &&
          prefixOf_[static_cast<std::size_t>(child)] == prefix &&
          indexOf_[static_cast<std::size_t>(child)] == index) {
        prefix = child;
        ++next;
        continue;
      }
      putCode(prefix);
      addString(prefix, index);
      prefix = startString(indices, count, next);
    }
    putCode(prefix);
  }
  putCode(clearCode_ + 1);
  // The last sub-block is closed; the length byte left free after it stays 0, the empty block
  // that ends the image data.
  flushBits();
  out_ = nullptr;
}

void GifLzwEncoder::startDictionary() {
  nextCode_ = clearCode_ + 2;
  codeBits_ = minCodeSize_ + 1;
  for (std::size_t index = 0; index < static_cast<std::size_t>(clearCode_); ++index) {
    runLength_[index] = 1;
    runCodes_[index * maxCodes + 1] = static_cast<std::uint16_t>(index);
  }
}

// The string of the known code `prefix` and one more index gets the next code; a full dictionary
// is cleared instead.
void GifLzwEncoder::addString(int prefix, std::uint8_t index) {
  if (nextCode_ >= maxCodes - 1) {
    putCode(clearCode_);
    startDictionary();
    return;
  }
  const auto code = static_cast<std::uint16_t>(nextCode_++);
  childOf_[static_cast<std::size_t>(prefix) << minCodeSize_ | index] = code;
  prefixOf_[code] = static_cast<std::uint16_t>(prefix);
  indexOf_[code] = index;
  // A string of one index repeated grows only from the longest such string of it.
  std::uint16_t* runs = &runCodes_[static_cast<std::size_t>(index) * maxCodes];
  if (prefix == runs[runLength_[index]]) runs[++runLength_[index]] = code;
}

// Starts a string at `next`. A run of one index is taken as LZW would take it, pixel by pixel,
// but in steps of the repeated strings it already knows: the longest one as long as the run
// goes on beyond it, then the one as long as what is left. Returns the string's code and moves
// `next` past it.
int GifLzwEncoder::startString(const std::uint8_t* indices, std::size_t count, std::size_t& next) {
  const std::uint8_t index = indices[next];
  std::size_t run = 1 + runOf(indices, next + 1, count, index);
  const std::uint16_t* runs = &runCodes_[static_cast<std::size_t>(index) * maxCodes];
  while (run > runLength_[index]) {
    const std::size_t known = runLength_[index];
    const int code = runs[known];
    putCode(code);
    addString(code, index);
    next += known;
    run -= known;
  }
  next += run;
  return runs[run];
}

}  // namespace vexor
