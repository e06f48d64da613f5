#include "base/oneLine.hpp"

#include <cstdint>
#include <cstdio>

namespace vexor {
namespace {

void appendEscape(std::string& out, const char* format, unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, format, value);
  out += text;
}

// A UTF-8 lead byte: the length of its sequence, the bits it gives the code point and the
// lowest code point a sequence of that length may hold (anything lower is overlong).
struct Lead {
  unsigned char first;
  unsigned char last;
  std::size_t length;
  unsigned bits;
  std::uint32_t lowest;
};
constexpr Lead leads[] = {
    {0xC2, 0xDF, 2, 0x1F, 0x80}, {0xE0, 0xEF, 3, 0x0F, 0x800}, {0xF0, 0xF4, 4, 0x07, 0x10000}};

// The length of the well-formed UTF-8 sequence at the start of `text` and its code point, or 0.
std::size_t utf8Sequence(std::string_view text, std::uint32_t& codePoint) {
  const auto byte = static_cast<unsigned char>(text[0]);
  for (const Lead& lead : leads) {
    if (byte < lead.first || byte > lead.last || text.size() < lead.length) continue;
    codePoint = byte & lead.bits;
    for (std::size_t i = 1; i < lead.length; ++i) {
      const auto next = static_cast<unsigned char>(text[i]);
      if ((next & 0xC0) != 0x80) return 0;
      codePoint = codePoint << 6 | (next & 0x3Fu);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    if (codePoint < lead.lowest || codePoint > 0x10FFFF || surrogate) return 0;
    return lead.length;
  }
  return 0;
}

}  // namespace

std::string oneLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const auto byte = static_cast<unsigned char>(text[0]);
    std::size_t used = 1;
    if (byte == '\n') {
      out += "\\n";
    } else if (byte == '\r') {
      out += "\\r";
    } else if (byte == '\t') {
      out += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      appendEscape(out, "\\x%02x", byte);
    } else if (byte < 0x80) {
      out += static_cast<char>(byte);
    } else {
      std::uint32_t codePoint = 0;
      used = utf8Sequence(text, codePoint);
      if (used == 0) {
        used = 1;
        appendEscape(out, "\\x%02x", byte);
      } else if (codePoint < 0xA0) {
        appendEscape(out, "\\u%04x", codePoint);
      } else {
        out.append(text.substr(0, used));
      }
    }
    text.remove_prefix(used);
  }
  return out;
}

}  // namespace vexor
