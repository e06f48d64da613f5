#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "frame/codePage437.hpp"

namespace vexor {

// One line of text as code-page-437 bytes, made from UTF-8 while the program is compiled, so that
// the source can show the characters as they look on the screen.
struct CodePage437Line {
  // Room for the longest message line, 93 characters, and a little more.
  static constexpr std::size_t capacityBytes = 96;

  std::array<char, capacityBytes> bytes{};
  std::size_t length = 0;
  // The position, from 1, of the first character that could not be stored: one without a
  // code-page-437 byte, a broken UTF-8 sequence, or one past the capacity. 0 when all were stored.
  std::size_t failedAt = 0;

  constexpr std::string_view text() const { return {bytes.data(), length}; }
};

// The code-page-437 byte that shows a Unicode character, or -1 if none does. Byte 0 is never
// chosen: it shows a blank like 0x20 but would end the text for anything that reads it as C text.
constexpr int codePage437Byte(char32_t character) {
  for (std::size_t byte = 1; byte < codePage437.size(); ++byte) {
    if (codePage437[byte] == character) return static_cast<int>(byte);
  }
  return -1;
}

// Converts UTF-8 text to code page 437, one byte per character.
constexpr CodePage437Line toCodePage437(std::u8string_view utf8) {
  CodePage437Line line;
  std::size_t at = 0;
  while (at < utf8.size()) {
    const std::size_t position = line.length + 1;
    const auto lead = static_cast<unsigned char>(utf8[at]);
    const std::size_t size = lead < 0x80           ? 1
                             : (lead >> 5) == 0x6  ? 2
                             : (lead >> 4) == 0xE  ? 3
                             : (lead >> 3) == 0x1E ? 4
                                                   : 0;
    if (size == 0 || at + size > utf8.size()) {
      line.failedAt = position;
      return line;
    }
    char32_t character = size == 1 ? lead : lead & (0x7F >> size);
    for (std::size_t i = 1; i < size; ++i) {
      const auto continuation = static_cast<unsigned char>(utf8[at + i]);
      if ((continuation >> 6) != 0x2) {
        line.failedAt = position;
        return line;
      }
      character = (character << 6) | (continuation & 0x3F);
    }
    const int byte = codePage437Byte(character);
    if (byte < 0 || line.length == CodePage437Line::capacityBytes) {
      line.failedAt = position;
      return line;
    }
    line.bytes[line.length++] = static_cast<char>(byte);
    at += size;
  }
  return line;
}

}  // namespace vexor
