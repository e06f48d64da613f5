#include <random>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "platform/terminal/telnetProtocol.hpp"

namespace vexor {
namespace {

using Opening = TelnetProtocol::Opening;

// Telnet's bytes by name, for readable cases.
const std::string iac = "\xff";
const std::string will = iac + "\xfb";
const std::string wont = iac + "\xfc";
const std::string doIt = iac + "\xfd";
const std::string dont = iac + "\xfe";
const std::string sb = iac + "\xfa";
const std::string se = iac + "\xf0";
const std::string naws = "\x1f";
const std::string ttype = "\x18";
const std::string echo = "\x01";
const std::string sga = "\x03";
const std::string binary = std::string(1, '\0');

std::string windowReport(int columns, int rows) {
  std::string out = sb + naws;
  for (const int side : {columns, rows}) {
    for (const int byte : {side >> 8 & 0xff, side & 0xff}) {
      out += static_cast<char>(byte);
      if (byte == 0xff) out += static_cast<char>(byte);
    }
  }
  return out + se;
}

struct Read {
  std::string data;
  std::string replies;
};

Read readAll(TelnetProtocol& telnet, const std::string& bytes) {
  Read read;
  telnet.read(bytes, read.data, read.replies);
  return read;
}

TEST(TelnetProtocol, opensWithTheOptionsACharacterAtATimeClientNeeds) {
  EXPECT_EQ(TelnetProtocol::opening(), will + echo + will + sga + will + binary + doIt + sga + doIt + binary +
                                           doIt + naws + doIt + ttype);
}

TEST(TelnetProtocol, takesTheCommandsOutOfTheDataAndLeavesEveryKeyAsItCame) {
  struct Case {
    std::string bytes;
    std::string data;
  };
  const Case cases[] = {
      {"\x1b", "\x1b"},                                           // Esc is Esc
      {"\x1b[A", "\x1b[A"},                                       // a key's sequence, whole
      {iac + iac, "\xff"},                                        // a 255 that is data
      {std::string("a") + iac + "\xf1" + "b", "ab"},              // no operation
      {std::string("a") + iac + "\xf9" + "b", "ab"},              // go-ahead
      {std::string("\r") + std::string(1, '\0') + "x", "\rx"},    // Enter as CR NUL
      {"\r\nx", "\rx"},                                           // Enter as CR LF
      {"\r\r", "\r\r"},                                           // two Enters
      {"\n", "\n"},                                               // a lone LF stays
      {iac + "\xf4", "\x03"},                                     // interrupt process: Ctrl+C
      {std::string("q") + sb + ttype + "\x01" + se + "w", "qw"},  // a subnegotiation
      {std::string("a") + iac, "a"},                              // a command cut off at the end
  };
  for (const Case& c : cases) {
    TelnetProtocol telnet(Opening::sent);
    EXPECT_EQ(readAll(telnet, c.bytes).data, c.data) << testing::PrintToString(c.bytes);
  }
}

TEST(TelnetProtocol, aCommandSplitAcrossReadsIsStillACommand) {
  TelnetProtocol telnet(Opening::sent);
  const std::string bytes = std::string("x") + windowReport(132, 43) + "\x1b";
  std::string data;
  for (const char c : bytes)
    data += readAll(telnet, std::string(1, c)).data;
  EXPECT_EQ(data, "x\x1b");
  ASSERT_TRUE(telnet.window().has_value());
  EXPECT_EQ(telnet.window()->columns, 132);
  EXPECT_EQ(telnet.window()->rows, 43);
}

TEST(TelnetProtocol, answersTheCallersOptionsWithoutALoop) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string replies;
  };
  const Case cases[] = {
      {"the answers to the opening need none", will + sga + will + binary + doIt + echo + doIt + sga, ""},
      {"the terminal type, once offered, is asked for", will + ttype, sb + ttype + "\x01" + se},
      {"an option the show does not use is refused", will + "\x27", dont + "\x27"},
      {"and refused once only", will + "\x27" + will + "\x27" + will + "\x27", dont + "\x27"},
      {"nor will the show do what it was not made for", doIt + "\x05", wont + "\x05"},
      {"a refusal of what was asked needs no answer", wont + naws + dont + echo, ""},
      {"an option that was on and goes off is answered", will + sga + wont + sga, dont + sga},
  };
  for (const Case& c : cases) {
    TelnetProtocol telnet(Opening::sent);
    EXPECT_EQ(readAll(telnet, c.bytes).replies, c.replies) << c.what;
  }
}

TEST(TelnetProtocol, takesTheWindowSizeAndItsChangesWithinBounds) {
  TelnetProtocol telnet(Opening::sent);
  readAll(telnet, windowReport(80, 25));
  EXPECT_TRUE(telnet.takeWindowChange());
  EXPECT_FALSE(telnet.takeWindowChange());
  // 0 x 0: the client does not know; the size known stays and nothing changed.
  readAll(telnet, windowReport(0, 0));
  EXPECT_FALSE(telnet.takeWindowChange());
  EXPECT_EQ(telnet.window()->columns, 80);
  // The same size again is no change.
  readAll(telnet, windowReport(80, 25));
  EXPECT_FALSE(telnet.takeWindowChange());
  // The largest a caller can claim is cut down; IAC doubled inside the report is data.
  readAll(telnet, windowReport(65535, 65535));
  EXPECT_TRUE(telnet.takeWindowChange());
  EXPECT_EQ(telnet.window()->columns, TelnetProtocol::largestSide);
  EXPECT_EQ(telnet.window()->rows, TelnetProtocol::largestSide);
  readAll(telnet, windowReport(255, 30));
  EXPECT_EQ(telnet.window()->columns, 255);
  // A report of the wrong length is none.
  readAll(telnet, sb + naws + "\x01" + se);
  EXPECT_EQ(telnet.window()->columns, 255);
}

TEST(TelnetProtocol, knowsWhenTheCallerHasAnsweredBothQuestions) {
  TelnetProtocol reports(Opening::sent);
  readAll(reports, will + naws + windowReport(100, 30) + will + ttype);
  EXPECT_FALSE(reports.answered());
  readAll(reports, sb + ttype + std::string(1, '\0') + "XTERM-256color" + se);
  EXPECT_TRUE(reports.answered());
  EXPECT_EQ(reports.terminalType().value_or(""), "xterm-256color");

  TelnetProtocol refuses(Opening::sent);
  readAll(refuses, wont + naws + wont + ttype);
  EXPECT_TRUE(refuses.answered());
  EXPECT_FALSE(refuses.terminalType().has_value());
}

TEST(TelnetProtocol, aSubnegotiationThatNeverEndsOrRunsLongCostsNothing) {
  TelnetProtocol telnet(Opening::sent);
  // An unterminated one swallows what follows, within its bound.
  const Read open = readAll(telnet, sb + naws + std::string(100000, 'x'));
  EXPECT_TRUE(open.data.empty());
  EXPECT_FALSE(telnet.window().has_value());
  // Its end, or any other command, closes it; a report too long to be one is dropped.
  const Read closed = readAll(telnet, se + "k");
  EXPECT_EQ(closed.data, "k");
  EXPECT_FALSE(telnet.window().has_value());
  // A terminal type with unprintable bytes keeps only its printable ones, and a short name.
  readAll(telnet, sb + ttype + std::string(1, '\0') + "an\x1b[2Jsi" + std::string(60, 'z') + se);
  EXPECT_FALSE(telnet.terminalType().has_value()) << "longer than a subnegotiation may be";
  readAll(telnet, sb + ttype + std::string(1, '\0') + "an\x1b[2Jsi" + se);
  EXPECT_EQ(telnet.terminalType().value_or(""), "an[2jsi");
}

TEST(TelnetProtocol, randomBytesGiveBoundedRepliesAndNeverCrash) {
  std::mt19937 random(22);
  for (int run = 0; run < 200; ++run) {
    TelnetProtocol telnet(Opening::sent);
    std::string bytes(4096, '\0');
    for (char& c : bytes)
      c = static_cast<char>(random() % 4 == 0 ? 0xff : random() % 256);
    std::string data;
    std::string replies;
    for (std::size_t at = 0; at < bytes.size(); at += 97)
      telnet.read(std::string_view(bytes).substr(at, 97), data, replies);
    EXPECT_LE(data.size(), bytes.size());
    // Each option is refused at most once on each side, plus the answers to on and off.
    EXPECT_LE(replies.size(), bytes.size() + 256u * 6u);
    if (telnet.window()) {
      EXPECT_GE(telnet.window()->columns, 1);
      EXPECT_LE(telnet.window()->columns, TelnetProtocol::largestSide);
    }
  }
}

TEST(TelnetProtocol, doublesEveryIacItSendsAsData) {
  const std::pair<std::string, std::string> cases[] = {
      {"a\xff\xff"
       "b",
       "a\xff\xff\xff\xff"
       "b"},
      {"\xff"
       "ab\xff",
       "\xff\xff"
       "ab\xff\xff"},
      {"plain", "plain"},
      {"", ""},
  };
  for (const auto& [data, sent] : cases) {
    std::string out = "before";
    TelnetProtocol::appendData(data, out);
    EXPECT_EQ(out, "before" + sent);
  }
}

}  // namespace
}  // namespace vexor
