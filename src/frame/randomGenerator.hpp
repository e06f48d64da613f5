#pragma once

#include <cstdint>
#include <cstring>

namespace vexor {

// The show's random numbers: a 24-bit linear congruential generator.
class RandomGenerator {
 public:
  static constexpr std::uint32_t startState = 327680;

  // The next number r, 0 <= r < 1.
  double next() {
    state_ = (state_ * 16598013u + 12820163u) & 0xFFFFFFu;
    return static_cast<double>(state_) / 16777216.0;
  }

  // The seed's double is folded to 16 bits (the exclusive or of its two high 16-bit halves), which
  // become bits 8-23 of the state; bits 0-7 keep their value.
  void seed(double seed) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &seed, sizeof bits);
    const auto folded = static_cast<std::uint32_t>(((bits >> 48) ^ (bits >> 32)) & 0xFFFFu);
    state_ = (folded << 8) | (state_ & 0xFFu);
  }

  std::uint32_t state() const { return state_; }

 private:
  std::uint32_t state_ = startState;
};

}  // namespace vexor
