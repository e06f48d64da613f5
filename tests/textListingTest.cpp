#include <gtest/gtest.h>

#include "frame/codePage437.hpp"
#include "picture/displayFile.hpp"
#include "picture/textListing.hpp"

namespace vexor {
namespace {

Screen textScreen() {
  Screen screen;
  screen.mode = ScreenMode::text;
  screen.columns = 80;
  return screen;
}

TEST(TextListing, MapsCodePage437ToUtf8AndTrimsTrailingBlanks) {
  Screen screen = textScreen();
  const unsigned char row[] = {' ',  0xDA, 0xC4, 0xCD, 0xF9, 0xFA, 'R',
                               0xEE, 0xE1, 0x92, 0xAD, 0x9F, 0xFE, ' '};
  for (std::size_t i = 0; i < sizeof row; ++i)
    screen.cell(1, static_cast<int>(i) + 1).character = row[i];
  screen.cell(3, 80).character = 0xB3;
  const std::string listing = textListing(screen, ListingColours::none);
  const std::string expected = " ┌─═∙·RεßÆ¡ƒ■\n\n" + std::string(79, ' ') + "│\n" + std::string(22, '\n');
  EXPECT_EQ(listing, expected);
}

TEST(TextListing, WithAnsiColoursMarksEachChangeOfColourAndResetsAtTheLineEnd) {
  Screen screen = textScreen();
  const TextCell cells[] = {{'A', 15, 0}, {'B', 15, 0}, {'C', 8, 0}, {'D', 1, 0}, {'E', 6, 0}};
  for (int i = 0; i < 5; ++i)
    screen.cell(1, i + 1) = cells[i];
  const std::string listing = textListing(screen, ListingColours::ansi);
  EXPECT_EQ(listing.substr(0, listing.find('\n') + 1), "\x1b[97mAB\x1b[90mC\x1b[34mD\x1b[33mE\x1b[0m\n");
}

// For a terminal: each line in full with both colours set, spaces taking the colours in force
// where only the background matters, and nothing after the last line that is not blank.
TEST(TextListing, ForATerminalCarriesBothColoursAndEndsAtItsLastLine) {
  Screen screen = textScreen();
  const TextCell cells[] = {{'A', 15, 0}, {' ', 3, 0}, {'B', 1, 0}, {' ', 7, 1}};
  for (int i = 0; i < 4; ++i)
    screen.cell(1, i + 1) = cells[i];
  screen.cell(3, 2) = {'C', 7, 0};
  const std::string listing = textListing(screen, ListingColours::screen);
  const std::string blanks(76, ' ');
  const std::string expected = "\x1b[97;40mA \x1b[34;40mB\x1b[34;44m \x1b[34;40m" + blanks + "\x1b[0m\n" +
                               "\x1b[37;40m" + std::string(80, ' ') + "\x1b[0m\n" + "\x1b[37;40m C" +
                               std::string(78, ' ') + "\x1b[0m\n";
  EXPECT_EQ(listing, expected);
}

// The display file: its lines in code page 437 with both colours, CR LF after each, none after
// the last that shows; then the end-of-file mark and the 128 bytes of the SAUCE record.
TEST(DisplayFile, holdsTheScreensLinesAndASauceRecordThatDescribesThem) {
  Screen screen = textScreen();
  screen.cell(1, 1) = {0xDA, 15, 0};
  screen.cell(1, 2) = {'A', 4, 1};
  screen.cell(3, 1) = {'b', 7, 0};
  const std::string file = displayFile(screen);
  const std::string text = "\x1b[0m\x1b[0;1;37;40m\xDA\x1b[0;31;44mA\r\n\r\n\x1b[0;37;40mb\r\n\x1b[0m";
  ASSERT_EQ(file.size(), text.size() + 1 + 128);
  EXPECT_EQ(file.substr(0, text.size()), text);
  EXPECT_EQ(file[text.size()], '\x1a');
  const std::string sauce = file.substr(text.size() + 1);
  EXPECT_EQ(sauce.substr(0, 7), "SAUCE00");
  EXPECT_EQ(sauce.substr(7, 9), "VEXOR-BBS");
  EXPECT_EQ(sauce.substr(62, 6), "GLiMZO");
  auto number = [&sauce](std::size_t at, int bytes) {
    unsigned value = 0;
    for (int i = bytes - 1; i >= 0; --i)
      value = value << 8 | static_cast<unsigned char>(sauce[at + static_cast<std::size_t>(i)]);
    return value;
  };
  EXPECT_EQ(number(90, 4), text.size());  // the file's size before the record
  EXPECT_EQ(number(94, 1), 1u);           // character data
  EXPECT_EQ(number(95, 1), 1u);           // ANSI
  EXPECT_EQ(number(96, 2), 80u);          // columns
  EXPECT_EQ(number(98, 2), 3u);           // lines
  EXPECT_EQ(number(105, 1), 2u);          // 8-pixel letters
  EXPECT_EQ(sauce.substr(106, 8), std::string("IBM VGA\0", 8));
}

TEST(CodePage437, MapsTheMessageTablesSpecialCharacters) {
  const std::pair<unsigned char, char32_t> pairs[] = {
      {0x92, U'Æ'}, {0xEE, U'ε'}, {0xEF, U'∩'}, {0xE1, U'ß'}, {0xED, U'φ'}, {0xAD, U'¡'}, {0x9F, U'ƒ'},
      {0xFE, U'■'}, {0xF9, U'∙'}, {0xFA, U'·'}, {0xDA, U'┌'}, {0xBF, U'┐'}, {0xC0, U'└'}, {0xD9, U'┘'},
      {0xC3, U'├'}, {0xB4, U'┤'}, {0xB3, U'│'}, {0xC4, U'─'}, {0xCD, U'═'}};
  for (const auto& [byte, unicode] : pairs)
    EXPECT_EQ(codePage437[byte], unicode) << int{byte};
  for (int c = 0x20; c < 0x7F; ++c)
    EXPECT_EQ(codePage437[static_cast<std::size_t>(c)], static_cast<char32_t>(c));
}

}  // namespace
}  // namespace vexor
