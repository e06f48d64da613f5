#include "frame/screen.hpp"

#include <algorithm>
#include <atomic>

namespace vexor {
namespace {

// One count for every screen of the process, so that a stamp never comes back, whichever screen
// an output is given.
std::atomic<std::uint64_t> lastStamp{0};

}  // namespace

void Screen::stampRows(std::int64_t first, std::int64_t last) {
  first = std::max<std::int64_t>(first, 0);
  last = std::min<std::int64_t>(last, maxHeight - 1);
  if (first > last) return;
  const std::uint64_t stamp = lastStamp.fetch_add(1, std::memory_order_relaxed) + 1;
  std::fill(rowStamps.begin() + first, rowStamps.begin() + last + 1, stamp);
}

}  // namespace vexor
