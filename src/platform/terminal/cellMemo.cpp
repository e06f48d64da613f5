/*
 * A pair's hash picks one slot of a fixed table, and a miss overwrites the pair held there.
 */
#include "platform/terminal/cellMemo.hpp"

namespace vexor {
namespace {

// 2048 slots (some 40 KiB): enough for the pairs of a picture of 80 x 25 cells.
constexpr int slotBits = 11;

std::size_t slotOf(const PixelPair& pair) {
  const std::uint64_t key = std::uint64_t{pair.upper.red} | std::uint64_t{pair.upper.green} << 8 |
                            std::uint64_t{pair.upper.blue} << 16 | std::uint64_t{pair.lower.red} << 24 |
                            std::uint64_t{pair.lower.green} << 32 | std::uint64_t{pair.lower.blue} << 40;
  // The top 11 bits of the product mix in all six components and give 0 to 2047, within entries_.
  return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - slotBits));
}

}  // namespace

CellMemo::CellMemo(CellColours form) : form_(form), entries_(std::size_t{1} << slotBits) {}

const TerminalCell& CellMemo::cellOf(const PixelPair& pair) {
  Entry& entry = entries_[slotOf(pair)];
  if (!entry.used || !(entry.pair == pair)) {
    entry.pair = pair;
    entry.cell = terminalCell(pair, form_);
    entry.used = true;
  }
  // The reference shows this pair's cell only until a miss in the same slot overwrites it.
  return entry.cell;
}

}  // namespace vexor
