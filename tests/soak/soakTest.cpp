#include <cstdio>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/headless/headlessPlatform.hpp"
#include "show/program.hpp"

namespace vexor {
namespace {

// The resident memory of this process in bytes, from /proc.
std::int64_t residentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::int64_t pages = 0;
  std::int64_t resident = 0;
  statm >> pages >> resident;
  return resident * 4096;
}

// Checks the moving pictures' bounds at the start of every pass, and notes the memory in use.
class SoakPlatform : public HeadlessPlatform {
 public:
  explicit SoakPlatform(std::uint64_t passes) : HeadlessPlatform(36000), passes_(passes) {}

  void watch(const Program& program) { program_ = &program; }

  void observe(const Moment& moment, const Screen& screen, EventSink& sink) override {
    if (moment.mark == Mark::passStart) check(moment.pass, sink);
    HeadlessPlatform::observe(moment, screen, sink);
  }
  // Every pass start, from the first.
  Wake nextWake() const override {
    Wake wake = HeadlessPlatform::nextWake();
    wake.pass = 1;
    return wake;
  }

  // Tones are counted, not kept: a recorder keeps every tone, the show itself keeps none.
  void queueTone(const Tone&) override { ++tones; }

  std::uint64_t tones = 0;
  std::uint64_t outOfBounds = 0;
  std::uint64_t lastPass = 0;
  std::int64_t memoryAtFirstMillion = 0;
  std::int64_t memoryAtEnd = 0;

 private:
  void check(std::uint64_t pass, EventSink& sink) {
    const Animation& animation = program_->animation();
    const bool inside = animation.ballX() >= 42 && animation.ballX() <= 278 && animation.ballY() >= 42 &&
                        animation.ballY() <= 158 && animation.logoX() >= 0 && animation.logoX() <= 169 &&
                        animation.rampY() >= 34 && animation.rampY() <= 114;
    if (!inside && outOfBounds++ == 0) {
      ADD_FAILURE() << "pass " << pass << ": ball (" << animation.ballX() << ", " << animation.ballY()
                    << "), logo " << animation.logoX() << ", ramps " << animation.rampY();
    }
    lastPass = pass;
    if (pass == 1000000) memoryAtFirstMillion = residentBytes();
    if (pass == passes_) {
      memoryAtEnd = residentBytes();
      sink.requestEnd(0);
    }
  }

  std::uint64_t passes_;
  const Program* program_ = nullptr;
};

TEST(Soak, TenMillionPassesStayInBoundsWithFlatMemory) {
  constexpr std::uint64_t passes = 10000000;
  SoakPlatform platform(passes);
  Program program(platform, platform);
  platform.watch(program);
  EXPECT_EQ(program.run().status, 0);
  EXPECT_EQ(platform.lastPass, passes);
  EXPECT_EQ(platform.outOfBounds, 0u);
  EXPECT_GT(platform.tones, 100000u);
  // The show allocates nothing per pass: what it holds after a million passes it still holds
  // after ten million, give or take a page or two of the allocator's own.
  EXPECT_LE(platform.memoryAtEnd - platform.memoryAtFirstMillion, 64 * 1024);
  std::printf("resident memory: %lld KiB after 1,000,000 passes, %lld KiB after %llu\n",
              static_cast<long long>(platform.memoryAtFirstMillion / 1024),
              static_cast<long long>(platform.memoryAtEnd / 1024), static_cast<unsigned long long>(passes));
}

}  // namespace
}  // namespace vexor
