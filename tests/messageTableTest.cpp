#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "messages/codePage437Text.hpp"
#include "messages/messageTable.hpp"
#include "messages/messageTicker.hpp"

namespace vexor {
namespace {

std::size_t shownLength(const std::string& line) {
  std::size_t shown = 0;
  for (const char c : line)
    shown += colourCodes.find(c) == std::string_view::npos;
  return shown;
}

// A line cut into its runs: each code (0 for the run before the first code) with the characters
// that follow it.
std::vector<std::pair<char, std::string>> colourRuns(const std::string& line) {
  std::vector<std::pair<char, std::string>> runs{{0, ""}};
  for (const char c : line) {
    if (colourCodes.find(c) != std::string_view::npos) {
      runs.emplace_back(c, "");
    } else {
      runs.back().second += c;
    }
  }
  return runs;
}

TEST(MessageTable, EveryLineHasItsLengthAndItsLengthWithoutCodes) {
  struct Lengths {
    std::size_t length;
    std::size_t shown;
  };
  const Lengths expected[24] = {{93, 64}, {66, 51}, {81, 64}, {52, 41}, {85, 67}, {71, 63},
                                {64, 50}, {91, 74}, {0, 0},   {0, 0},   {0, 0},   {33, 30},
                                {0, 0},   {27, 27}, {0, 0},   {35, 35}, {37, 35}, {35, 35},
                                {35, 35}, {35, 35}, {35, 35}, {35, 35}, {35, 35}, {37, 35}};
  const std::vector<std::string> table = messageTable();
  ASSERT_EQ(table.size(), 24u);
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(table[i].size(), expected[i].length) << "line " << i + 1;
    EXPECT_EQ(shownLength(table[i]), expected[i].shown) << "line " << i + 1;
  }
  EXPECT_EQ(table[7].substr(77), std::string(14, ' ')) << "line 8 ends in 14 blanks";
}

TEST(MessageTable, TheCreditsNameOneSixCharacterHandleInTheirColourStructure) {
  const std::vector<std::string> table = messageTable();
  const auto credits = colourRuns(table[5]);
  const std::pair<char, std::size_t> structure[] = {{0, 10},  {'>', 1},  {'\\', 16}, {'[', 4},  {'\\', 8},
                                                    {'~', 6}, {'\\', 5}, {']', 3},   {'\\', 10}};
  ASSERT_EQ(credits.size(), std::size(structure));
  for (std::size_t i = 0; i < credits.size(); ++i) {
    EXPECT_EQ(credits[i].first, structure[i].first) << "run " << i + 1;
    EXPECT_EQ(credits[i].second.size(), structure[i].second) << "run " << i + 1;
  }
  EXPECT_EQ(table[5].back(), ' ');
  const std::string& handle = credits[5].second;

  // The closing credit: "\", " ■ ", a phrase and a blank, the handle in dark grey, the year.
  const auto closing = colourRuns(table[11]);
  ASSERT_EQ(closing.size(), 4u);
  EXPECT_EQ(closing[1].first, '\\');
  EXPECT_EQ(closing[1].second.size(), 19u);
  EXPECT_EQ(closing[1].second.substr(0, 3), " \xFE ");
  EXPECT_EQ(closing[1].second.back(), ' ');
  EXPECT_EQ(closing[2], std::make_pair('{', handle));
  EXPECT_EQ(closing[3].first, '\\');
  EXPECT_EQ(closing[3].second.size(), 5u);
  EXPECT_EQ(closing[3].second.find_first_not_of("0123456789", 1), std::string::npos);

  // The telephone number: 15 characters in dark grey inside the box.
  const auto number = colourRuns(table[16]);
  ASSERT_EQ(number.size(), 3u);
  EXPECT_EQ(number[1].first, '{');
  EXPECT_EQ(number[1].second.size(), 15u);
  EXPECT_EQ(number[2], std::make_pair('\\', std::string(" \xB3")));
}

// The table's source is UTF-8; each character becomes the one byte that shows it in code page 437.
TEST(CodePage437Text, ConvertsEachCharacterToTheByteThatShowsIt) {
  static_assert(toCodePage437(u8"ε∩").text() == "\xEE\xEF", "the conversion runs while compiling");
  const CodePage437Line line = toCodePage437(u8"ÆεФ");
  EXPECT_EQ(line.failedAt, 3u) << "Cyrillic has no code-page-437 byte";
  const std::pair<std::u8string_view, std::string_view> cases[] = {
      {u8"Æε∩ßφ¡ƒ", "\x92\xEE\xEF\xE1\xED\xAD\x9F"},
      {u8"■∙·", "\xFE\xF9\xFA"},
      {u8"┌┐└┘├┤│─═", "\xDA\xBF\xC0\xD9\xC3\xB4\xB3\xC4\xCD"},
      {u8" a~\\", " a~\\"},
      {u8"", ""},
  };
  for (const auto& [utf8, bytes] : cases) {
    const CodePage437Line converted = toCodePage437(utf8);
    EXPECT_EQ(converted.failedAt, 0u);
    EXPECT_EQ(converted.text(), bytes);
  }
}

TEST(CodePage437Text, ReportsWhereATextCannotBeStored) {
  const std::u8string tooLong(CodePage437Line::capacityBytes + 1, u8'x');
  const std::pair<std::u8string_view, std::size_t> cases[] = {
      {u8"ab€", 3},      // no code-page-437 byte
      {u8"a\xC3", 2},    // a sequence cut short at the end
      {u8"ab\xC3(", 3},  // a lead byte without its continuation
      {u8"\x80", 1},     // a continuation byte without a lead
      {tooLong, CodePage437Line::capacityBytes + 1},
  };
  for (const auto& [utf8, failedAt] : cases)
    EXPECT_EQ(toCodePage437(utf8).failedAt, failedAt) << utf8.size() << " bytes";
}

}  // namespace
}  // namespace vexor
