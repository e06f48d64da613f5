/*
 * Feeds byte strings to the key decoder and checks the inputs it hands back. The decoder is told
 * the time on each feed and take, so the tests make up their instants from one fixed start and
 * need no sleeping. That matters for Esc, which is both a key and the first byte of longer
 * sequences: what comes out depends on how long after the byte the inputs are taken.
 */
#include <gtest/gtest.h>

#include "platform/terminal/keyDecoder.hpp"

namespace vexor {
namespace {

using Clock = KeyDecoder::Clock;
using Kind = TerminalInput::Kind;

const Clock::time_point start{};
const auto later = KeyDecoder::loneEscWait;

// The bytes arrive together at the start. A wait of {} takes at that same instant and so gives
// just what is already complete; a wait of loneEscWait also lets a trailing Esc count as the key.
std::vector<TerminalInput> decode(const std::string& bytes, Clock::duration wait) {
  KeyDecoder decoder;
  decoder.feed(bytes.data(), bytes.size(), start);
  return decoder.take(start + wait);
}

TEST(KeyDecoder, turnsBytesIntoKeysWithTheirStates) {
  struct Case {
    const char* bytes;
    int scanCode;
    std::uint8_t state;
  };
  const Case cases[] = {
      {"q", 0x10, 0},
      {"Q", 0x10, keyState::leftShift},
      {"1", 0x02, 0},
      {"!", 0x02, keyState::leftShift},
      {"\r", 0x1C, 0},
      {"\t", 0x0F, 0},
      {"\x7f", 0x0E, 0},
      {" ", 0x39, 0},
      {"\x01", 0x1E, keyState::ctrl},
      {"\x1b[A", 0xE048, 0},
      {"\x1bOD", 0xE04B, 0},
      {"\x1b[5~", 0xE049, 0},
      {"\x1b[15~", 0x3F, 0},
      {"\x1bOP", 0x3B, 0},
      {"\x1bx", 0x2D, keyState::alt},
      {"\xc3\xa9", 0xFF, 0},
  };
  // Asking for exactly one input also shows that several bytes make one key: Esc and x are x with
  // Alt, and the two bytes of a UTF-8 letter come out as a single 0xFF.
  for (const Case& c : cases) {
    const std::vector<TerminalInput> inputs = decode(c.bytes, later);
    ASSERT_EQ(inputs.size(), 1u) << c.bytes;
    EXPECT_EQ(inputs[0].kind, Kind::key) << c.bytes;
    EXPECT_EQ(inputs[0].key.scanCode, c.scanCode) << c.bytes;
    EXPECT_EQ(inputs[0].key.state, c.state) << c.bytes;
  }
}

TEST(KeyDecoder, aLoneEscIsAPlainEscOnlyOnceItsWaitIsOver) {
  KeyDecoder decoder;
  decoder.feed("\x1b", 1, start);
  ASSERT_TRUE(decoder.escDeadline().has_value());
  EXPECT_EQ(*decoder.escDeadline(), start + later);
  // A millisecond early nothing comes out and the Esc stays pending; the wait counts as over at
  // the deadline itself.
  EXPECT_TRUE(decoder.take(start + later - std::chrono::milliseconds(1)).empty());
  const std::vector<TerminalInput> inputs = decoder.take(start + later);
  ASSERT_EQ(inputs.size(), 1u);
  EXPECT_EQ(inputs[0].key.scanCode, scanCode::escape);
  EXPECT_EQ(inputs[0].key.state, 0);
  EXPECT_FALSE(decoder.escDeadline().has_value());
}

// On a caller's line the wait is shorter; at the end of the input a pending Esc is the key at
// once, and a sequence cut off there is nothing.
TEST(KeyDecoder, theCallersShorterWaitAndTheEndOfTheInput) {
  KeyDecoder caller(KeyDecoder::callerLoneEscWait);
  caller.feed("\x1b", 1, start);
  EXPECT_EQ(caller.escDeadline(), start + KeyDecoder::callerLoneEscWait);
  ASSERT_EQ(caller.take(start + KeyDecoder::callerLoneEscWait).size(), 1u);
  caller.feed("\x1b[A", 3, start);
  ASSERT_EQ(caller.take(start + later).size(), 1u) << "a whole sequence is still one key";

  KeyDecoder ended;
  ended.feed("\x1b", 1, start);
  ended.endOfInput();
  // Taken at the instant of the feed, so it is the end of the input and not the wait that releases
  // the Esc.
  const std::vector<TerminalInput> inputs = ended.take(start);
  ASSERT_EQ(inputs.size(), 1u);
  EXPECT_EQ(inputs[0].key.scanCode, scanCode::escape);
  KeyDecoder cutOff;
  cutOff.feed("\x1b[1", 3, start);
  cutOff.endOfInput();
  EXPECT_TRUE(cutOff.take(start + later).empty());
  EXPECT_FALSE(cutOff.escDeadline().has_value());
}

TEST(KeyDecoder, anEscapeSequenceSplitWithinTheWaitIsOneKey) {
  KeyDecoder decoder;
  decoder.feed("\x1b", 1, start);
  decoder.feed("[B", 2, start + later / 2);
  // The take comes after the first byte's deadline, yet the [B fed at half the wait has already
  // joined it.
  const std::vector<TerminalInput> inputs = decoder.take(start + later * 2);
  ASSERT_EQ(inputs.size(), 1u);
  EXPECT_EQ(inputs[0].key.scanCode, 0xE050);
}

TEST(KeyDecoder, escTwiceGivesTwoEscs) {
  // Unlike an Esc before a letter, the first Esc doesn't become Alt on the second.
  const std::vector<TerminalInput> inputs = decode("\x1b\x1b", later);
  ASSERT_EQ(inputs.size(), 2u);
  EXPECT_EQ(inputs[0].key.scanCode, scanCode::escape);
  EXPECT_EQ(inputs[1].key.scanCode, scanCode::escape);
}

TEST(KeyDecoder, ctrlCIsAnInterrupt) {
  const std::vector<TerminalInput> inputs = decode("a\x03", {});
  ASSERT_EQ(inputs.size(), 2u);
  EXPECT_EQ(inputs[1].kind, Kind::interrupt);
}

TEST(KeyDecoder, repliesToTheQuestionsAreNoKeys) {
  // Six replies give four inputs: the one ending in $y and the last one give none. In the size
  // replies the leading numbers are dropped, so 6;20;10 leaves 20 and 10.
  const std::vector<TerminalInput> inputs = decode(
      "\x1b[6;20;10t\x1b[4;1200;1600t\x1b[?63;1;2;4;6c\x1b[?1;2$y\x1b[?2;0;1000;1000S\x1b[?2;3;0S", {});
  ASSERT_EQ(inputs.size(), 4u);
  EXPECT_EQ(inputs[0].kind, Kind::cellSize);
  EXPECT_EQ(inputs[0].values, (std::vector<int>{20, 10}));
  EXPECT_EQ(inputs[1].kind, Kind::windowSize);
  EXPECT_EQ(inputs[1].values, (std::vector<int>{1200, 1600}));
  EXPECT_EQ(inputs[2].kind, Kind::deviceAttributes);
  EXPECT_EQ(inputs[2].values, (std::vector<int>{63, 1, 2, 4, 6}));
  // The largest sixel picture; a failed answer (status 3) tells nothing.
  EXPECT_EQ(inputs[3].kind, Kind::graphicsSize);
  EXPECT_EQ(inputs[3].values, (std::vector<int>{1000, 1000}));
}

}  // namespace
}  // namespace vexor
