#include "timed/timedTerminal.hpp"

#include <cstdio>

namespace vexor {

TimedTerminal::TimedTerminal(Platform& inner, int outputDescriptor)
    : ForwardingPlatform(inner), output_(outputDescriptor) {}

void TimedTerminal::noteStart() {
  if (!started_) started_ = Clock::now();
}

void TimedTerminal::waitUntil(ShowTicks at) {
  noteStart();
  inner().waitUntil(at);
}

void TimedTerminal::present(const Screen& screen, ShowTicks at) {
  noteStart();
  const std::uint64_t before = output_.total();
  inner().present(screen, at);
  const std::uint64_t written = output_.total() - before;
  std::fprintf(stderr, "terminal-refresh %.6f %.6f %llu\n",
               std::chrono::duration<double>(Clock::now() - *started_).count(), showSeconds(at),
               static_cast<unsigned long long>(written));
}

}  // namespace vexor
