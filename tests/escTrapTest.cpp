/*
 * Schedules key presses at numbered steps of a HeadlessPlatform and checks which of them make the
 * Esc trap end the program. A test defines the trap key, turns the trap on and names a handler, in
 * varying order, then calls beginStep repeatedly; that call notices the press, runs the handler
 * and leaves by throwing ProgramEnd. The trap's state tells whether it is still waiting, has a
 * press recorded or is held while the handler runs. The last test covers escHint, which needs only
 * the state flags.
 */
#include <cctype>
#include <cstdint>
#include <utility>

#include <gtest/gtest.h>

#include "frame/escHint.hpp"
#include "frame/keys.hpp"
#include "frame/programEnd.hpp"
#include "frame/screenServices.hpp"
#include "platform/headless/headlessPlatform.hpp"

namespace vexor {
namespace {

struct TrapCase {
  const char* name;
  int scanCode;
  std::uint8_t state;
  bool fires;
};

// The trap watches Esc with shift-state flags 0: no Shift, Ctrl or Alt held, Num Lock and Caps
// Lock off; Scroll Lock and Insert do not matter.
const TrapCase trapCases[] = {
    {"plain Esc", 1, 0, true},
    {"Esc with Scroll Lock on", 1, keyState::scrollLock, true},
    {"Esc with Insert on", 1, keyState::insert, true},
    {"Esc with Scroll Lock and Insert", 1, keyState::scrollLock | keyState::insert, true},
    {"Esc with Num Lock on", 1, keyState::numLock, false},
    {"Esc with Caps Lock on", 1, keyState::capsLock, false},
    {"Esc with left Shift", 1, keyState::leftShift, false},
    {"Esc with right Shift", 1, keyState::rightShift, false},
    {"Esc with Ctrl", 1, keyState::ctrl, false},
    {"Esc with Alt", 1, keyState::alt, false},
    {"Esc with Num Lock and Scroll Lock", 1, keyState::numLock | keyState::scrollLock, false},
    {"Enter", 28, 0, false},
    {"A", 30, 0, false},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TrapCase; otherwise a failure would print the raw bytes of the case.
void PrintTo(const TrapCase& key, std::ostream* out) {
  *out << key.name;
}

class EscTrapTest : public ::testing::TestWithParam<TrapCase> {};

TEST_P(EscTrapTest, FiresOnlyForAPlainEsc) {
  const TrapCase& key = GetParam();
  HeadlessPlatform platform;
  ScreenServices services(platform, platform, {});
  int handlerRuns = 0;
  services.defineTrapKey(0, 1);
  services.enableTrap();
  services.setTrapHandler([&] { ++handlerRuns; });
  platform.pressKey(When::atStep(3), {key.scanCode, key.state});
  bool ended = false;
  try {
    // The handler only counts and returns, yet ProgramEnd still follows. A press that fires leaves
    // the loop inside step 3, hence a count of 3; a refused one lets all 10 steps run and is not
    // consumed.
    for (int i = 0; i < 10; ++i)
      services.beginStep();
  } catch (const ProgramEnd&) {
    ended = true;
  }
  EXPECT_EQ(ended, key.fires);
  EXPECT_EQ(handlerRuns, key.fires ? 1 : 0);
  EXPECT_EQ(services.stepCount(), key.fires ? 3u : 10u);
  EXPECT_EQ(platform.consumedKeys(), key.fires ? 1u : 0u);
}

// Test names may hold only letters, digits and underscores, so "Esc with Alt" becomes
// "Esc_with_Alt". Case names that differ only in punctuation would clash. The cast is needed
// because isalnum is undefined for negative char values.
INSTANTIATE_TEST_SUITE_P(KeyStates, EscTrapTest, ::testing::ValuesIn(trapCases), [](const auto& param) {
  std::string name = param.param.name;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
});

TEST(EscTrap, AKeyPressedBeforeTheTrapIsOnIsNotRecorded) {
  HeadlessPlatform platform;
  ScreenServices services(platform, platform, {});
  int handlerRuns = 0;
  services.defineTrapKey(0, 1);
  services.setTrapHandler([&] { ++handlerRuns; });
  platform.pressKey(When::atStep(2), {1, 0});
  for (int i = 0; i < 3; ++i)
    services.beginStep();
  // The press at step 2 has already gone by, and turning the trap on must not bring it back.
  services.enableTrap();
  for (int i = 0; i < 3; ++i)
    services.beginStep();
  EXPECT_EQ(handlerRuns, 0);
  EXPECT_EQ(services.trapState(), EscTrap::State::armed);
}

TEST(EscTrap, APressRecordedBeforeTheHandlerIsNamedWaitsForIt) {
  HeadlessPlatform platform;
  ScreenServices services(platform, platform, {});
  int handlerRuns = 0;
  services.defineTrapKey(0, 1);
  services.enableTrap();
  platform.pressKey(When::atStep(1), {1, 0});
  // With no handler named, this step records the press and returns normally. Naming the handler
  // does not run it either; the next beginStep does, and then throws.
  services.beginStep();
  EXPECT_EQ(services.trapState(), EscTrap::State::fired);
  services.setTrapHandler([&] { ++handlerRuns; });
  EXPECT_THROW(services.beginStep(), ProgramEnd);
  EXPECT_EQ(handlerRuns, 1);
}

TEST(EscTrap, ASecondEscWhileTheHandlerRunsIsNotActedOn) {
  HeadlessPlatform platform;
  ScreenServices services(platform, platform, {});
  int handlerRuns = 0;
  services.defineTrapKey(0, 1);
  services.enableTrap();
  // The first press starts the handler in step 5, and its 20 polls are steps 6 to 25, so the
  // presses at 10 and 15 arrive while the trap is held. If they fired, the handler would be
  // entered again from its own loop. The outer loop's bound of 30 is not reached.
  services.setTrapHandler([&] {
    ++handlerRuns;
    // The handler polls before its own steps, like the exit sequence.
    for (int i = 0; i < 20; ++i)
      services.beginStep();
    EXPECT_EQ(services.trapState(), EscTrap::State::held);
    services.endProgram();
  });
  platform.pressKey(When::atStep(5), {1, 0});
  platform.pressKey(When::atStep(10), {1, 0});
  platform.pressKey(When::atStep(15), {1, 0});
  EXPECT_THROW(for (int i = 0; i < 30; ++i) services.beginStep(), ProgramEnd);
  EXPECT_EQ(handlerRuns, 1);
  EXPECT_EQ(services.stepCount(), 25u);
  EXPECT_EQ(platform.consumedKeys(), 1u);
}

// What the desktop's title and the page's hint say about an Esc the show does not take, for each
// kind of state that refuses it.
TEST(EscHint, NamesEveryLockToTurnOffAndEveryKeyToRelease) {
  // States in which Esc works give an empty hint. Locks are named before held keys, and both Shift
  // flags together give a single "Shift".
  const std::pair<std::uint8_t, const char*> cases[] = {
      {0, ""},
      {keyState::scrollLock, ""},
      {keyState::numLock, "Esc needs Num Lock off"},
      {keyState::capsLock, "Esc needs Caps Lock off"},
      {keyState::numLock | keyState::capsLock, "Esc needs Num Lock and Caps Lock off"},
      {keyState::leftShift, "Esc needs Shift released"},
      {keyState::rightShift | keyState::leftShift, "Esc needs Shift released"},
      {keyState::ctrl | keyState::alt, "Esc needs Ctrl and Alt released"},
      {keyState::leftShift | keyState::ctrl | keyState::alt, "Esc needs Shift, Ctrl and Alt released"},
      {keyState::numLock | keyState::ctrl, "Esc needs Num Lock off and Ctrl released"},
  };
  for (const auto& [state, hint] : cases)
    EXPECT_EQ(escHint(state), hint) << "state " << int{state};
}

}  // namespace
}  // namespace vexor
