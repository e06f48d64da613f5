#include "messages/messageTable.hpp"

#include <array>
#include <string_view>

#include "messages/codePage437Text.hpp"

namespace vexor {
namespace {

// Deliberately not constexpr: reaching it while the table is compiled stops the build, and the
// compiler's notes name the line that holds the character.
void messageCharacterHasNoCodePage437Byte() {}

constexpr CodePage437Line messageLine(std::u8string_view utf8) {
  const CodePage437Line line = toCodePage437(utf8);
  if (line.failedAt != 0) messageCharacterHasNoCodePage437Byte();
  return line;
}

// The lines as the screen shows them. Each is taken whole: every blank, comma and backslash
// between the parentheses belongs to it, and the colour codes "@$%^&[]{}*|~<>\" are part of the
// text. Lines 1-11 run in the ticker; lines 12-24 are the closing listing.
constexpr std::array<CodePage437Line, 24> lines = {
    messageLine(
        u8R"(\H0WDiε @D}ε@W}D@S\, WÆ∩∩ε $HÆ*Vε\ ÆLL THε L]Æ{T]ε\S]T {M]U\S]Æ{X]X\ FR0M ~K^i~P ^L~O^Z\ Æ∩D )"),
    messageLine(u8R"(<ZYN\, JUST KÆWL MÆ %ß|0%R|ε%D|.%.|.\Mε WiLL ß >YÆR\ SYSGφD! }:)\ )"),
    messageLine(u8R"(^ßTW~:\ i LiKε &C<H&Æ<T&T<i&∩<G\, S0 MÆYßε Y0U %Wi|LL\ ßεC0Mε MÆ ViCTiM, *HεHε\. )"),
    messageLine(u8R"(S0, KÆWL MÆ %ß|0%R|ε%D\...Æ∩D HÆVε SUM >PHU∩]!\!]!\ )"),
    messageLine(u8R"(εVεRY |FRi\/}SAT\/@SU∩\ FR0M <22.30\ - &07.00\, LiKε S0RT 0F ^P$R^i$V^Æ$T^ε\ ß0RεD...)"),
    // The credits: who wrote the show's code, with the author's handle in light red.
    messageLine(u8R"(THiS LiL' >Æ\DVεRT WÆS C0DεD [ÆLL \ßY L0RD ~GLiMZO\ F0R ]THε\ ßεST ßßS )"),
    messageLine(u8R"(ÆLL %SH}iT\ DU∩ i∩ TROMP>∙\GOLUX, WHiCH &R<U&L<ε&Z\, HεHε!]!{!\ )"),
    messageLine(
        u8R"(0KZ, @TiMε\ 2 }L00P\ DÆ THi∩GY, JUST *K$i*C$K\ 0∩ |εSC\ 2 ^Diε\ :)...&L<8&R<!              )"),
    messageLine(u8""),
    messageLine(u8""),
    messageLine(u8""),
    // The closing credit, with the same handle in dark grey.
    messageLine(u8R"(\ ■ Æ PR0DUCTi0N 0F {GLiMZO\ 2026)"),
    messageLine(u8""),
    messageLine(u8R"( ■ VEXOR'S LÆST MεSSiε iS: )"),
    messageLine(u8""),
    messageLine(u8R"( ┌───══════∙· RεMεMßÆH ·∙══════───┐)"),
    // The board's number, in dark grey, is made up: no telephone answers it.
    messageLine(u8R"( │■ CÆWL MÆ ßφRεD {+0 555 0100 742\ │)"),
    messageLine(u8R"( │■ HÆVε Æ CHÆT W¡TH Mε           │)"),
    messageLine(u8R"( │■ LεεCH ÆLL SH¡T ƒRφM ZYN       │)"),
    messageLine(u8R"( │■ Æ∩D ÆLL ƒRφM KiP LOZ/WO:εRT   │)"),
    messageLine(u8R"( │■ ZYN/RZε/KQ/Gε-RiX/QÆL RULεZ!! │)"),
    messageLine(u8R"( ├────────────────────────────────┤)"),
    messageLine(u8R"( │■ THÆ∩XX 4 YÆ ÆTTε∩T¡φ∩ - ZεεYÆ │)"),
    messageLine(u8R"( └───══════∙·{VEXOR-BBS\·∙══════────┘)"),
};

}  // namespace

std::vector<std::string> messageTable() {
  std::vector<std::string> table;
  table.reserve(lines.size());
  for (const CodePage437Line& line : lines)
    table.emplace_back(line.text());
  return table;
}

}  // namespace vexor
