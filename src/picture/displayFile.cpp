#include "picture/displayFile.hpp"

#include <cstdint>

namespace vexor {
namespace {

// The ANSI colour number of each of the 8 text colours (whose order puts blue first).
constexpr int ansiOfText[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// What the SAUCE record says of the file.
constexpr const char* sauceTitle = "VEXOR-BBS";
constexpr const char* sauceAuthor = "";
constexpr const char* sauceGroup = "GLiMZO";
// The listing's own year: a fixed date keeps the file the same on every run.
constexpr const char* sauceDate = "20260101";
constexpr const char* sauceFont = "IBM VGA";
constexpr std::uint8_t characterData = 1;
constexpr std::uint8_t ansiFile = 1;
// Letters 8 pixels wide (bits 1-2 = 01), blinking rather than bright backgrounds.
constexpr std::uint8_t eightPixelLetters = 0x02;
constexpr char endOfFile = 0x1A;

bool showsSomething(const TextCell& cell) {
  return cell.character != ' ' || (cell.background & 7) != 0;
}

int lastShownColumn(const Screen& screen, int row) {
  int last = screen.columns;
  while (last >= 1 && !showsSomething(screen.cell(row, last)))
    --last;
  return last;
}

std::string colourCode(int foreground, int background) {
  std::string code = "\x1b[0;";
  if (foreground & 8) code += "1;";
  code += std::to_string(30 + ansiOfText[foreground & 7]) + ";" +
          std::to_string(40 + ansiOfText[background & 7]) + "m";
  return code;
}

// A control code would move the cursor or end the file rather than show its picture.
char shownByte(std::uint8_t character) {
  if (character == 0) return ' ';
  return character < 0x20 ? '?' : static_cast<char>(character);
}

void appendField(std::string& out, const std::string& text, std::size_t width, char pad) {
  out += text.substr(0, width);
  out.append(width - std::min(width, text.size()), pad);
}

void appendLittleEndian(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out += static_cast<char>(value >> (8 * i) & 0xFF);
}

std::string sauce(std::size_t fileSize, int columns, int lines) {
  std::string record = "SAUCE00";
  appendField(record, sauceTitle, 35, ' ');
  appendField(record, sauceAuthor, 20, ' ');
  appendField(record, sauceGroup, 20, ' ');
  appendField(record, sauceDate, 8, ' ');
  appendLittleEndian(record, static_cast<std::uint32_t>(fileSize), 4);
  record += static_cast<char>(characterData);
  record += static_cast<char>(ansiFile);
  appendLittleEndian(record, static_cast<std::uint32_t>(columns), 2);
  appendLittleEndian(record, static_cast<std::uint32_t>(lines), 2);
  appendLittleEndian(record, 0, 4);  // TInfo3, TInfo4
  record += '\0';                    // no comment lines
  record += static_cast<char>(eightPixelLetters);
  appendField(record, sauceFont, 22, '\0');
  return record;
}

}  // namespace

std::string displayLines(const Screen& screen, int& lines) {
  lines = Screen::rows;
  while (lines >= 1 && lastShownColumn(screen, lines) == 0)
    --lines;
  std::string out = "\x1b[0m";
  int shown = -1;
  for (int row = 1; row <= lines; ++row) {
    const int last = lastShownColumn(screen, row);
    for (int column = 1; column <= last; ++column) {
      const TextCell& cell = screen.cell(row, column);
      // A space shows only its background, so it needs no change of foreground.
      const int foreground = cell.character == ' ' && shown >= 0 ? shown & 15 : cell.foreground & 15;
      const int colours = foreground | (cell.background & 7) << 4;
      if (colours != shown) {
        shown = colours;
        out += colourCode(colours & 15, colours >> 4);
      }
      out += shownByte(cell.character);
    }
    // A line of all the columns has wrapped to the next already.
    if (last < screen.columns) out += "\r\n";
  }
  out += "\x1b[0m";
  return out;
}

std::string displayFileEnd(const std::string& body, int columns, int lines) {
  std::string out = body;
  out += endOfFile;
  out += sauce(body.size(), columns, lines);
  return out;
}

std::string displayFile(const Screen& screen) {
  int lines = 0;
  const std::string body = displayLines(screen, lines);
  return displayFileEnd(body, screen.columns, lines);
}

}  // namespace vexor
