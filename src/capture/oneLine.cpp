/*
 * Rewrites text so that control characters and bytes outside well-formed UTF-8 show as escapes,
 * while other characters pass unchanged. The loop consumes one character at a time from the front,
 * sized by the UTF-8 check.
 */
#include "capture/oneLine.hpp"

#include <cstdint>
#include <cstdio>

namespace vexor {
namespace {

void appendEscape(std::string& out, const char* format, unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, format, value);
  out += text;
}

// The length of the well-formed UTF-8 sequence at the start of `text` and its code point, or 0.
std::size_t utf8Sequence(std::string_view text, std::uint32_t& codePoint) {
  // Needs non-empty text; codePoint may be overwritten even when the result is 0.
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  std::uint32_t lowest = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, lowest = 0x80, codePoint = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, lowest = 0x800, codePoint = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, lowest = 0x10000, codePoint = lead & 0x07u;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return 0;
    // E2 82 AC gives 0x2, then 0x82, then 0x20AC.
    codePoint = codePoint << 6 | (next & 0x3Fu);
  }
  const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
  // Overlong forms fail here: E0 80 80 decodes to 0, below 0x800.
  if (codePoint < lowest || codePoint > 0x10FFFF || surrogate) return 0;
  return length;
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
        // Only the lead byte is dropped, so E2 41 becomes \xe2A; leaving 0 would loop forever.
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
