/*
 * Pairs key names with scan codes, finds the code for a name and lists the names for help texts.
 * Lookup scans the table from the front and does not depend on its order. The listing does: it
 * writes the leading entries as fixed ranges and spells out only the rest.
 */
#include "frame/keyNames.hpp"

#include <cctype>
#include <cstddef>

namespace vexor {

// Names must be in lower case, because the lookup lowers only its argument. The size is repeated
// in the header; if it exceeded the entries given, the spare ones would have empty names and code
// 0, and an empty name would match them.
const std::array<KeyName, 68> keyNames = {{
    {"a", scanCode::a},
    {"b", scanCode::b},
    {"c", scanCode::c},
    {"d", scanCode::d},
    {"e", scanCode::e},
    {"f", scanCode::f},
    {"g", scanCode::g},
    {"h", scanCode::h},
    {"i", scanCode::i},
    {"j", scanCode::j},
    {"k", scanCode::k},
    {"l", scanCode::l},
    {"m", scanCode::m},
    {"n", scanCode::n},
    {"o", scanCode::o},
    {"p", scanCode::p},
    {"q", scanCode::q},
    {"r", scanCode::r},
    {"s", scanCode::s},
    {"t", scanCode::t},
    {"u", scanCode::u},
    {"v", scanCode::v},
    {"w", scanCode::w},
    {"x", scanCode::x},
    {"y", scanCode::y},
    {"z", scanCode::z},
    {"0", scanCode::digit0},
    {"1", scanCode::digit1},
    {"2", scanCode::digit2},
    {"3", scanCode::digit3},
    {"4", scanCode::digit4},
    {"5", scanCode::digit5},
    {"6", scanCode::digit6},
    {"7", scanCode::digit7},
    {"8", scanCode::digit8},
    {"9", scanCode::digit9},
    {"f1", scanCode::f1},
    {"f2", scanCode::f2},
    {"f3", scanCode::f3},
    {"f4", scanCode::f4},
    {"f5", scanCode::f5},
    {"f6", scanCode::f6},
    {"f7", scanCode::f7},
    {"f8", scanCode::f8},
    {"f9", scanCode::f9},
    {"f10", scanCode::f10},
    {"f11", scanCode::f11},
    {"f12", scanCode::f12},
    {"esc", scanCode::escape},
    {"minus", scanCode::minus},
    {"equals", scanCode::equals},
    {"backspace", scanCode::backspace},
    {"tab", scanCode::tab},
    {"enter", scanCode::enter},
    {"space", scanCode::space},
    {"home", scanCode::home},
    {"up", scanCode::up},
    {"pageup", scanCode::pageUp},
    {"left", scanCode::left},
    {"right", scanCode::right},
    {"end", scanCode::end},
    {"down", scanCode::down},
    {"pagedown", scanCode::pageDown},
    {"insert", scanCode::insert},
    {"delete", scanCode::del},
    {"comma", scanCode::comma},
    {"period", scanCode::period},
    {"slash", scanCode::slash},
}};

namespace {

// The letters, digits and function keys come first; help texts give them as ranges.
constexpr std::size_t firstWordName = 48;

}  // namespace

std::optional<int> scanCodeOfKey(std::string_view name) {
  std::string lower(name);
  for (char& character : lower)
    character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
  for (const KeyName& key : keyNames) {
    if (key.name == lower) return key.scanCode;
  }
  return std::nullopt;
}

std::string knownKeyNames() {
  std::string names = "a-z, 0-9, f1-f12";
  // The ranges above cover 26 letters, 10 digits and 12 function keys, indices 0 to 47, so the
  // loop starts at "esc". A key added among those must also change firstWordName and the range
  // text.
  for (std::size_t at = firstWordName; at < keyNames.size(); ++at) {
    names += ", ";
    names += keyNames[at].name;
  }
  return names;
}

}  // namespace vexor
