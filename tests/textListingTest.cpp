#include <gtest/gtest.h>

#include "frame/codePage437.hpp"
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
