#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "platform/headless/headlessPlatform.hpp"
#include "show/program.hpp"

namespace vexor {
namespace {

constexpr double startClock = 36000;

// The text cells of the listing the show ends on, or nothing when it ended on another screen.
std::vector<TextCell> listingOf(const HeadlessPlatform& platform) {
  const Screen& screen = platform.finalScreen();
  if (screen.mode != ScreenMode::text) return {};
  return {screen.cells.begin(), screen.cells.begin() + screen.columns * Screen::rows};
}

struct EscRun {
  int status;
  std::vector<TextCell> listing;
};

EscRun runWithEscAtStep(std::uint64_t step) {
  HeadlessPlatform platform(startClock);
  platform.pressKey(When::atStep(step), {scanCode::escape, 0});
  platform.endRunAt(When::atPass(40), 9);
  Program program(platform, platform);
  const int status = program.run().status;
  return {status, listingOf(platform)};
}

// The poll count at which each of the first passes starts.
std::vector<std::uint64_t> passStarts(std::uint64_t passes) {
  HeadlessPlatform platform(startClock);
  std::vector<std::uint64_t> starts;
  for (std::uint64_t pass = 1; pass <= passes; ++pass) {
    platform.at(When::atPass(pass),
                [&](const Moment& moment, const Screen&, EventSink&) { starts.push_back(moment.step); });
  }
  platform.endRunAt(When::atPass(passes));
  Program program(platform, platform);
  program.run();
  return starts;
}

// Esc at any step once the handler is named gives the same 13-row listing and status 0, however
// far the show had come: inside start-up, inside every scene before the animation, and at every
// step of a ticker step that prints.
TEST(EscAnywhere, EndsWithStatusZeroAndTheSameListing) {
  const EscRun reference = runWithEscAtStep(passStarts(1).front() + 1);
  ASSERT_EQ(reference.status, 0);
  ASSERT_FALSE(reference.listing.empty());

  std::vector<std::uint64_t> steps;
  for (std::uint64_t step = 3; step <= 18; ++step)
    steps.push_back(step);  // every step of start-up
  const std::vector<std::uint64_t> starts = passStarts(28);
  for (std::uint64_t step = 19; step < starts.front(); step += 11)
    steps.push_back(step);
  // Pass 27 runs the ninth ticker step, the first that prints.
  for (std::uint64_t step = starts[26]; step <= starts[27]; ++step)
    steps.push_back(step);

  for (const std::uint64_t step : steps) {
    const EscRun run = runWithEscAtStep(step);
    ASSERT_EQ(run.status, 0) << "Esc at step " << step;
    ASSERT_TRUE(run.listing == reference.listing) << "Esc at step " << step << " left another listing";
  }
}

TEST(EscAnywhere, BeforeTheTrapIsOnItIsIgnored) {
  for (const std::uint64_t step : {1u, 2u}) {
    const EscRun run = runWithEscAtStep(step);
    EXPECT_EQ(run.status, 9) << "the show went on to pass 40 after Esc at step " << step;
    EXPECT_TRUE(run.listing.empty());
  }
}

// A platform that presses a burst of keys the trap must not match every few polls, and keeps a
// fingerprint of every presented picture.
class NoisyKeyboard : public HeadlessPlatform {
 public:
  NoisyKeyboard(std::uint64_t keyCount, std::uint64_t everySteps)
      : HeadlessPlatform(startClock), keysLeft_(keyCount), everySteps_(everySteps) {}

  std::vector<std::uint64_t> frames;
  std::uint64_t pressed = 0;

  void present(const Screen& screen, ShowTicks at) override {
    // FNV-1a over the mode, the pixels in use, the cells and the palette.
    std::uint64_t hash = 1469598103934665603u;
    auto mix = [&hash](const void* data, std::size_t size) {
      const auto* bytes = static_cast<const unsigned char*>(data);
      for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 1099511628211u;
    };
    mix(&screen.mode, 1);
    mix(screen.pixels.data(), static_cast<std::size_t>(screen.width * screen.height));
    mix(screen.cells.data(), sizeof screen.cells);
    mix(screen.palette.data(), sizeof screen.palette);
    frames.push_back(hash);
    HeadlessPlatform::present(screen, at);
  }

  void observe(const Moment& moment, const Screen& screen, EventSink& sink) override {
    if (moment.mark == Mark::wake && keysLeft_ > 0 && moment.step >= nextStep_) {
      for (int burst = 0; burst < 4 && keysLeft_ > 0; ++burst, --keysLeft_) {
        if (sink.keyPressed(randomKey())) ++consumed_;
        ++pressed;
      }
      nextStep_ = moment.step + everySteps_;
    }
    HeadlessPlatform::observe(moment, screen, sink);
  }

  Wake nextWake() const override {
    Wake wake = HeadlessPlatform::nextWake();
    if (keysLeft_ > 0) wake.step = std::min(wake.step, nextStep_);
    return wake;
  }

  std::uint64_t consumed() const { return consumed_; }

 private:
  // Any key but Esc in any state, or Esc with a modifier held or a lock on.
  KeyPress randomKey() {
    constexpr std::uint8_t blocking[] = {keyState::rightShift, keyState::leftShift, keyState::ctrl,
                                         keyState::alt,        keyState::numLock,   keyState::capsLock};
    auto state = static_cast<std::uint8_t>(random_() & 0xFF);
    if (random_() % 2 == 0) return {static_cast<int>(2 + random_() % 126), state};
    state = static_cast<std::uint8_t>(state | blocking[random_() % 6]);
    return {scanCode::escape, state};
  }

  std::mt19937 random_{20261223};
  std::uint64_t keysLeft_;
  std::uint64_t everySteps_;
  std::uint64_t nextStep_ = 1;
  std::uint64_t consumed_ = 0;
};

TEST(KeysThatMustNotMatch, NeitherEndTheShowNorChangeItsPicture) {
  constexpr std::uint64_t passes = 12000;
  NoisyKeyboard quiet(0, 1);
  quiet.endRunAt(When::atPass(passes), 9);
  Program quietProgram(quiet, quiet);
  ASSERT_EQ(quietProgram.run().status, 9);

  NoisyKeyboard noisy(100000, 12);
  noisy.endRunAt(When::atPass(passes), 9);
  Program noisyProgram(noisy, noisy);
  ASSERT_EQ(noisyProgram.run().status, 9) << "the show ended before pass " << passes;
  EXPECT_EQ(noisy.pressed, 100000u) << "the run was too short for all the keys";
  EXPECT_EQ(noisy.consumed(), 0u);
  EXPECT_TRUE(noisy.frames == quiet.frames) << "a key that must not match changed the picture";

  // A plain Esc afterwards still ends the show with the listing.
  NoisyKeyboard thenEsc(100000, 12);
  thenEsc.pressKey(When::atPass(passes), {scanCode::escape, 0});
  Program thenEscProgram(thenEsc, thenEsc);
  EXPECT_EQ(thenEscProgram.run().status, 0);
  EXPECT_EQ(thenEsc.finalScreen().mode, ScreenMode::text);
  EXPECT_EQ(thenEsc.consumedKeys(), 1u);
}

}  // namespace
}  // namespace vexor
